/*
 * Changes the alias file as text instead of writing it out from parsed rules, so the comments,
 * order and spacing of the other lines survive an edit. Adding and removing rules follow one path:
 * read the whole file, parse it with AliasRules to see what is needed, edit the text, then replace
 * the file. Parsing comes before writing, so a file the parser rejects raises its error and stays
 * as it was. The functions that take Dialogs turn such errors into messages.
 */
#include "kordex/views/alias_file.h"

#include <algorithm>

#include "kordex/analysis/aliases.h"
#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"
#include "kordex/store/statistics_model.h"

namespace kordex {

namespace {

constexpr const char* kExplanation =
    "# Names that are one player, and players kept out of the tables. One rule a line:\n"
    "#   blade2 = [OX]Blade      the name blade2 is read as [OX]Blade\n"
    "#   blade* = [OX]Blade      so is every name that starts with blade\n"
    "#   hide: *[bot]*           players whose names match are not shown in tables and graphs\n"
    "# Names compare without regard to case; the rules apply to logs added from now on.\n";

// When there is no file the text is empty, so callers start with no rules and their first write
// creates the file.
std::string FileText(const KordexSettings& settings) { return ReadWholeFile(AliasFilePath(settings)).value_or(""); }

// The text with its lines, each with its line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find('\n', pos);
    // Each piece keeps its line end, so joining the pieces gives the text back unchanged: "a\nb"
    // becomes "a\n" and "b", and an empty text has no lines.
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(pos, next - pos));
    pos = next;
  }
  return lines;
}

// Whether the line reads back as the rule from = into itself: no pattern, no comment, no
// blanks cut off.
bool ReadsBackAsRule(const std::string& line, const std::string& from, const std::string& into) {
  // Tested apart from the parse below, because a name with a star could come back unchanged and
  // still act as a pattern that catches other names.
  if (from.find('*') != std::string::npos) return false;
  try {
    const AliasRules alone = AliasRules::Parse(line);
    return alone.Rules().size() == 1 && alone.Rules()[0].alias == from && alone.Rules()[0].canonical == into;
  } catch (const AliasFileError&) {
    return false;
  }
}

}  // namespace

std::string AliasFilePath(const KordexSettings& settings) { return settings.DataDir + kAliasFile; }

void AddHideRules(const KordexSettings& settings, const std::vector<std::string>& names) {
  std::string text = FileText(settings);
  AliasRules rules = AliasRules::Parse(text);
  for (const std::string& name : names) {
    // Asks the rules, not the text, so a name already covered by a pattern gets no rule of its
    // own.
    if (rules.HiddenBy(name)) continue;
    // Without this a last line that lacks its line end would run together with the new rule.
    if (!text.empty() && text.back() != '\n') text += '\n';
    const std::string line = "hide: " + name + "\n";
    text += line;
    // Keeps the rules in step with the text, so a name that appears twice in names is found hidden
    // the second time and gets one rule.
    rules.Append(line);
  }
  WriteFileReplacing(AliasFilePath(settings), text);
}

std::vector<std::string> RemoveHideRules(const KordexSettings& settings, const std::vector<std::string>& names) {
  const std::string old = FileText(settings);
  const AliasRules rules = AliasRules::Parse(old);
  // Names that differ only in case can list the same line twice; the numbers still never fall,
  // which binary_search below depends on.
  std::vector<int> dropped;  // in line order, as the hides are
  for (const AliasRules::Hide& hide : rules.Hides())
    for (const std::string& name : names)
      if (SameName(hide.pattern, name)) dropped.push_back(hide.line);
  std::string text;
  // Raised before each search, so the first line is 1, as in the line numbers of the hides: with 2
  // in dropped, the second line is left out.
  int line = 0;
  for (const std::string& l : Lines(old))
    if (!std::binary_search(dropped.begin(), dropped.end(), ++line)) text += l;
  if (text != old) WriteFileReplacing(AliasFilePath(settings), text);

  std::vector<std::string> still;
  // Parsed again from the shortened text, since the old rules would still report the hides just
  // removed and the old line numbers.
  const AliasRules left = AliasRules::Parse(text);
  for (const std::string& name : names)
    if (const AliasRules::Hide* hide = left.HiddenBy(name))
      still.push_back(name + " stays hidden by line " + std::to_string(hide->line) + " (hide: " + hide->pattern + ").");
  return still;
}

std::string AddMergeAlias(const KordexSettings& settings, const std::string& from, const std::string& into) {
  std::string text = FileText(settings);
  AliasRules rules = AliasRules::Parse(text);
  const std::string path = AliasFilePath(settings);
  // Canonical also answers for a pattern that covers the name, so no second rule is added when one
  // already leads to the same player.
  if (const auto now = rules.Canonical(from); now && SameName(std::string(*now), into))
    return path + " already reads " + from + " as " + into + ".";
  const std::string line = from + " = " + into + "\n";
  if (!ReadsBackAsRule(line, from, into))
    return "No rule was written into " + path + ": the name " + from + " cannot stand in it as it is.";
  if (!text.empty() && text.back() != '\n') text += '\n';
  // Done before the write, so if the new line raises an error beside the existing rules, the file
  // has not been touched.
  rules.Append(line);
  WriteFileReplacing(path, text + line);
  return "Wrote \"" + from + " = " + into + "\" into " + path + ": later logs give " + from + "'s levels to " + into +
         ".";
}

void OfferMergeAlias(const KordexSettings& settings, const std::string& from, const std::string& into,
                     Dialogs& dialogs) {
  if (!dialogs.AskYesNo("Write the rule \"" + from + " = " + into +
                        "\" into the alias file, so that logs added from now on give " + from + "'s levels to " + into +
                        " too?"))
    return;
  try {
    dialogs.Message(AddMergeAlias(settings, from, into));
  } catch (const AliasFileError& e) {
    dialogs.Message(e.what());
  } catch (const KordexError& e) {
    dialogs.Message("The alias file " + AliasFilePath(settings) + " could not be written: " + GeneralErrorMessage(e));
  }
}

void OpenAliasFile(const KordexSettings& settings, Desktop& desktop, Dialogs& dialogs) {
  const std::string path = AliasFilePath(settings);
  try {
    // Only a file that is not there gets the explanation; an empty one counts as present and is
    // left alone.
    if (!ReadWholeFile(path)) WriteFileReplacing(path, kExplanation);
  } catch (const KordexError& e) {
    dialogs.Message("The alias file " + path + " could not be made: " + GeneralErrorMessage(e));
    return;
  }
  if (!desktop.OpenWithDefaultHandler(path)) dialogs.Message("No program was found to open " + path + ".");
}

}  // namespace kordex
