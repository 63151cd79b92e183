#pragma once
// Player names matched against a pattern in which "*" stands for any run of characters,
// without regard to case as every comparison of names ("blade*" matches "Blade2").

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kordex {

// pattern and name as LowerName gives them.
bool LowerNameMatches(std::string_view pattern, std::string_view name);

// Many patterns at once: which one, first in the order they were added, matches a name. A
// look-up costs what the name's length costs, however many patterns there are: names without
// "*" are kept in a hash map, the others in one tree of their characters that a name walks
// once.
class NamePatternSet {
 public:
  NamePatternSet() = default;
  explicit NamePatternSet(const std::vector<std::string>& lowerPatterns);

  // Adds a pattern (as LowerName gives it) as the next in order.
  void Add(std::string_view lowerPattern);
  // The index (from 0, in the order added) of the first pattern that matches the lower-case
  // name, or -1.
  int FirstMatch(std::string_view lowerName) const;
  bool Empty() const { return count_ == 0; }

  bool operator==(const NamePatternSet&) const = default;

 private:
  // A character of a pattern after those of its parent; the children of a node are a list
  // through next, its "*" child is kept apart.
  struct Node {
    int32_t child = -1, next = -1, star = -1;
    int32_t first = -1;  // the first pattern that ends here
    char label = 0;
    bool operator==(const Node&) const = default;
  };
  int32_t Child(int32_t node, char label) const;

  int count_ = 0;
  std::unordered_map<std::string, int> literals_;   // the first pattern of each name
  std::vector<Node> nodes_ = std::vector<Node>(1);  // nodes_[0] is the root
};

}  // namespace kordex
