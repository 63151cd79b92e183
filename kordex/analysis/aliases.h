#pragma once
// aliases.txt in the data directory: names that are one player, and players to keep out of
// the tables. One rule a line; blank lines and lines starting with "#" are comments:
//
//   blade2 = [OX]Blade        the name blade2 is read as [OX]Blade
//   blade* = [OX]Blade        so is every name starting with "blade"
//   hide: *[bot]*             players whose names match are hidden from tables and graphs
//
// Names compare without regard to case; "*" in an alias or a hide pattern stands for any run
// of characters. The rules apply while a log is read, so an alias never reaches the roster.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kordex/store/data_dir_files.h"
#include "kordex/store/name_pattern.h"

namespace kordex {

class AliasRules {
 public:
  struct Rule {
    int line = 0;
    std::string alias;      // as written; a pattern when it holds "*"
    std::string canonical;  // the name it becomes, after any chain of rules
  };
  struct Hide {
    int line = 0;
    std::string pattern;
  };

  // Parses the text of an alias file. Raises AliasFileError for a line that is not a rule,
  // a rule that maps a name onto itself, and rules that form a cycle.
  static AliasRules Parse(std::string_view text);
  // Parses more lines, as if text followed the text parsed so far (which ends with a line end).
  void Append(std::string_view text);
  // The rules of dataDir + "aliases.txt"; none when there is no such file.
  static AliasRules Load(const std::string& dataDir);

  // The name a log's name stands for: the canonical name of the first rule whose alias
  // matches, or std::nullopt when none does.
  std::optional<std::string_view> Canonical(std::string_view name) const;
  // The hide pattern that matches name, if any.
  const Hide* HiddenBy(std::string_view name) const;

  const std::vector<Rule>& Rules() const { return rules_; }
  const std::vector<Hide>& Hides() const { return hides_; }
  // The hide patterns in lower case, for StatisticsModel::SetHidePatterns.
  const std::vector<std::string>& LowerHidePatterns() const { return lowerHides_; }
  bool Empty() const { return rules_.empty() && hides_.empty(); }

 private:
  // The rule index that renames lower-case name, or -1.
  int RuleFor(const std::string& lower) const { return aliases_.FirstMatch(lower); }
  // Follows each rule's name through the rules whose alias it is, to the name it ends at.
  void ResolveChains();

  int lines_ = 0;
  std::vector<Rule> rules_;
  std::vector<std::string> written_;  // each rule's name as the file gives it
  std::vector<Hide> hides_;
  NamePatternSet aliases_;               // per rule, its lower-case alias
  NamePatternSet hidden_;                // per hide
  std::vector<std::string> lowerHides_;  // per hide
};

// A fault of the alias file: what() says which line and why, for example
// "aliases.txt, line 3: \"blade\" = \"Blade\" maps a name onto itself".
class AliasFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kordex
