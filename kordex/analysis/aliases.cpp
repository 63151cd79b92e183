/*
 * Turns the text of an alias file into rename rules and hide patterns, then answers lookups by
 * name. Parsing resolves chains of renames up front, so a later lookup needs one step and cannot
 * loop. Names and patterns are lowered before they are compared, while the spelling as written is
 * kept for results and messages. Rule indices tie the exact table, the pattern list and the
 * lowered aliases together.
 */
#include "kordex/analysis/aliases.h"

#include "kordex/store/name_pattern.h"
#include "kordex/store/safe_file.h"
#include "kordex/store/statistics_model.h"

namespace kordex {

namespace {

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

[[noreturn]] void Fail(int line, const std::string& why) {
  throw AliasFileError(std::string(kAliasFile) + ", line " + std::to_string(line) + ": " + why);
}

bool IsPattern(std::string_view text) { return text.find('*') != std::string_view::npos; }

}  // namespace

AliasRules AliasRules::Parse(std::string_view text) {
  AliasRules rules;
  int line = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = Trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    // Counted before blank lines and comments are skipped, so messages give the line's real place
    // in the file.
    ++line;
    if (content.empty() || content.front() == '#') continue;
    // Tested before the search for "=", so a hide pattern may itself hold that sign.
    if (content.starts_with("hide:")) {
      const std::string_view pattern = Trimmed(content.substr(5));
      if (pattern.empty()) Fail(line, "\"hide:\" needs a name or a pattern after it");
      rules.hides_.push_back({line, std::string(pattern)});
      rules.lowerHides_.push_back(LowerName(std::string(pattern)));
      continue;
    }
    const size_t equals = content.find('=');
    const std::string_view alias = Trimmed(content.substr(0, equals));
    const std::string_view canonical = equals == std::string_view::npos ? "" : Trimmed(content.substr(equals + 1));
    if (equals == std::string_view::npos || alias.empty() || canonical.empty())
      Fail(line, "\"" + std::string(content) + "\" is not a rule (alias = name, or hide: pattern)");
    if (IsPattern(canonical)) Fail(line, "the name a rule gives may not hold \"*\"");
    const std::string lowerAlias = LowerName(std::string(alias));
    // The alias is matched as a pattern, so "blade* = Blade2" is refused too: its result would
    // match the rule again.
    if (LowerNameMatches(lowerAlias, LowerName(std::string(canonical))))
      Fail(line, "\"" + std::string(alias) + " = " + std::string(canonical) + "\" maps a name onto itself");
    const int index = static_cast<int>(rules.rules_.size());
    rules.rules_.push_back({line, std::string(alias), std::string(canonical)});
    rules.lowerAliases_.push_back(lowerAlias);
    if (IsPattern(alias))
      rules.patterns_.push_back(index);
    else
      rules.exact_.emplace(lowerAlias, index);
  }
  // A rule whose name is itself an alias continues there; coming back to a rule is a cycle.
  for (Rule& rule : rules.rules_) {
    // Kept now because the loop below overwrites rule.canonical, and the message must show the
    // rule as written.
    const std::string written = rule.alias + " = " + rule.canonical;
    std::vector<char> seen(rules.rules_.size(), 0);
    int via = 0;  // the line of the first rule the chain goes on to
    // With "a = b" and "b = c", the first rule moves on from b to c and stops there, as no rule
    // matches c. Each rule can be marked only once, so the walk either ends or fails, even for a
    // rule that merely leads into a cycle.
    for (int next = rules.RuleFor(LowerName(rule.canonical)); next >= 0;
         next = rules.RuleFor(LowerName(rule.canonical))) {
      const Rule& further = rules.rules_[static_cast<size_t>(next)];
      if (via == 0) via = further.line;
      if (seen[static_cast<size_t>(next)])
        Fail(rule.line, "\"" + written + "\" and the rule on line " + std::to_string(via) + " form a cycle");
      seen[static_cast<size_t>(next)] = 1;
      rule.canonical = further.canonical;
    }
  }
  return rules;
}

// The path is joined without a separator, so dataDir must bring its own.
AliasRules AliasRules::Load(const std::string& dataDir) {
  const std::optional<std::string> text = ReadWholeFile(dataDir + kAliasFile);
  return text ? Parse(*text) : AliasRules();
}

// The earliest rule in the file wins, exact or pattern. The hash lookup gives a candidate, and
// only patterns before it can beat it: with "blade*" as rule 0 and "blade2" as rule 1, blade2 gets
// rule 0; in the other order the loop breaks at once.
int AliasRules::RuleFor(const std::string& lower) const {
  int found = -1;
  if (const auto it = exact_.find(lower); it != exact_.end()) found = it->second;
  for (const int p : patterns_) {
    if (found >= 0 && p > found) break;
    if (LowerNameMatches(lowerAliases_[static_cast<size_t>(p)], lower)) return p;
  }
  return found;
}

// The view points into rules_, so it must not outlive this object.
std::optional<std::string_view> AliasRules::Canonical(std::string_view name) const {
  if (rules_.empty()) return std::nullopt;
  const int rule = RuleFor(LowerName(std::string(name)));
  if (rule < 0) return std::nullopt;
  return rules_[static_cast<size_t>(rule)].canonical;
}

const AliasRules::Hide* AliasRules::HiddenBy(std::string_view name) const {
  if (hides_.empty()) return nullptr;
  const std::string lower = LowerName(std::string(name));
  for (size_t h = 0; h < hides_.size(); ++h)
    if (LowerNameMatches(lowerHides_[h], lower)) return &hides_[h];
  return nullptr;
}

}  // namespace kordex
