/*
 * Turns the text of an alias file into two ordered lists, renames and hide patterns, and answers
 * lookups by first match. Append fills the lists line by line, then ResolveChains replaces each
 * rule's name with the end of its chain, so Canonical needs a single lookup. An index means the
 * same rule in rules_, written_ and aliases_, and the same pattern in hides_, lowerHides_ and
 * hidden_; whatever adds to one must add to its companions.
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
  rules.Append(text);
  return rules;
}

void AliasRules::Append(std::string_view text) {
  const size_t before = rules_.size();
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = Trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    // Counted in the object and not per call, so messages for appended text continue the numbering
    // of the text before it. Blank and comment lines count too.
    const int line = ++lines_;
    if (content.empty() || content.front() == '#') continue;
    // Tested before the search for "=", so "hide: a=b" hides the name a=b and is not taken as an
    // alias.
    if (content.starts_with("hide:")) {
      const std::string_view pattern = Trimmed(content.substr(5));
      if (pattern.empty()) Fail(line, "\"hide:\" needs a name or a pattern after it");
      hides_.push_back({line, std::string(pattern)});
      lowerHides_.push_back(LowerName(std::string(pattern)));
      hidden_.Add(lowerHides_.back());
      continue;
    }
    const size_t equals = content.find('=');
    // The first "=" splits the line: "a = b = c" gives the alias a and the name "b = c". With no
    // "=" at all, the whole line becomes the alias and the name is empty, which the next test
    // refuses.
    const std::string_view alias = Trimmed(content.substr(0, equals));
    const std::string_view canonical = equals == std::string_view::npos ? "" : Trimmed(content.substr(equals + 1));
    if (equals == std::string_view::npos || alias.empty() || canonical.empty())
      Fail(line, "\"" + std::string(content) + "\" is not a rule (alias = name, or hide: pattern)");
    if (IsPattern(canonical)) Fail(line, "the name a rule gives may not hold \"*\"");
    const std::string lowerAlias = LowerName(std::string(alias));
    // The alias is matched as a pattern, so "blade* = Blade2" is refused as well: blade* covers
    // blade2, and the rule would lead back to itself.
    if (LowerNameMatches(lowerAlias, LowerName(std::string(canonical))))
      Fail(line, "\"" + std::string(alias) + " = " + std::string(canonical) + "\" maps a name onto itself");
    rules_.push_back({line, std::string(alias), std::string(canonical)});
    written_.emplace_back(canonical);
    aliases_.Add(lowerAlias);
  }
  // A new rule can lengthen the chain of an old one, so all rules are resolved again, starting
  // from written_ because canonical may already hold the end of a shorter chain. Hide patterns
  // play no part in chains.
  if (rules_.size() > before) ResolveChains();
}

void AliasRules::ResolveChains() {
  // Each rule leads to at most one other, so every chain is walked once: a rule reached again
  // on the walk closes a cycle, and the rules on the walk share the end it reaches.
  constexpr int kUnknown = -1, kWalking = -2, kCycle = -3;
  const size_t count = rules_.size();
  std::vector<int> next(count), end(count, kUnknown), walk;
  // With the rules "a = b" and "b = c", next is {1, -1}. The walk from rule 0 visits 0 and 1 and
  // then leaves the rules, so both end at rule 1 and both give c.
  for (size_t i = 0; i < count; ++i) next[i] = RuleFor(LowerName(written_[i]));
  for (size_t i = 0; i < count; ++i) {
    walk.clear();
    int at = static_cast<int>(i);
    for (; at >= 0 && end[static_cast<size_t>(at)] == kUnknown; at = next[static_cast<size_t>(at)]) {
      end[static_cast<size_t>(at)] = kWalking;
      walk.push_back(at);
    }
    // A negative index means the walk ran off the last rule; it has then visited at least one, so
    // walk.back() is valid. A kWalking mark can only come from this walk, since each earlier walk
    // replaced its marks with an end.
    const int last = at < 0                                     ? walk.back()
                     : end[static_cast<size_t>(at)] == kWalking ? kCycle
                                                                : end[static_cast<size_t>(at)];
    for (const int w : walk) end[static_cast<size_t>(w)] = last;
    Rule& rule = rules_[i];
    // The first rule in the file whose chain comes back is the one named.
    if (end[i] == kCycle)
      Fail(rule.line, "\"" + rule.alias + " = " + written_[i] + "\" and the rule on line " +
                          std::to_string(rules_[static_cast<size_t>(next[i])].line) + " form a cycle");
    rule.canonical = written_[static_cast<size_t>(end[i])];
  }
}

AliasRules AliasRules::Load(const std::string& dataDir) {
  const std::optional<std::string> text = ReadWholeFile(dataDir + kAliasFile);
  // A missing file is not an error here: ReadWholeFile gives no text and the result has no rules.
  return text ? Parse(*text) : AliasRules();
}

std::optional<std::string_view> AliasRules::Canonical(std::string_view name) const {
  if (rules_.empty()) return std::nullopt;
  const int rule = RuleFor(LowerName(std::string(name)));
  if (rule < 0) return std::nullopt;
  // The view points into rules_, so it lasts only until rules are appended or the object goes
  // away.
  return rules_[static_cast<size_t>(rule)].canonical;
}

const AliasRules::Hide* AliasRules::HiddenBy(std::string_view name) const {
  if (hides_.empty()) return nullptr;
  const int h = hidden_.FirstMatch(LowerName(std::string(name)));
  // Points into hides_, so a later Append that adds a hide pattern can leave it dangling.
  return h < 0 ? nullptr : &hides_[static_cast<size_t>(h)];
}

}  // namespace kordex
