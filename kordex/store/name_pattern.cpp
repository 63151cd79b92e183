/*
 * Matches names against "*" patterns, either one pair at a time or a whole set at once. Add files
 * each pattern in a hash map or a character tree, numbering both from one counter, so FirstMatch
 * can search both and return the lowest index. Nothing here changes case, so patterns and names
 * must arrive lowered.
 */
#include "kordex/store/name_pattern.h"

#include <algorithm>
#include <climits>

namespace kordex {

bool LowerNameMatches(std::string_view pattern, std::string_view name) {
  // Greedy with one point to return to: the last "*" and where its run would end next.
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // The last "*" takes one more character and the rest is tried again. For "a*bc" and "abbc",
      // "c" fails on the second "b", so the run becomes "b" and "bc" then fits.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars may stand for nothing, so "a*" matches "a"; any other character left over means
  // the name was too short.
  return p == pattern.size();
}

NamePatternSet::NamePatternSet(const std::vector<std::string>& lowerPatterns) {
  for (const std::string& pattern : lowerPatterns) Add(pattern);
}

int32_t NamePatternSet::Child(int32_t node, char label) const {
  for (int32_t c = nodes_[static_cast<size_t>(node)].child; c >= 0; c = nodes_[static_cast<size_t>(c)].next)
    if (nodes_[static_cast<size_t>(c)].label == label) return c;
  return -1;
}

void NamePatternSet::Add(std::string_view lowerPattern) {
  // A repeated pattern uses up an index too, so indices stay equal to positions in the caller's
  // list.
  const int index = count_++;
  if (lowerPattern.find('*') == std::string_view::npos) {
    // emplace leaves an existing entry alone, so the earliest index wins.
    literals_.emplace(std::string(lowerPattern), index);
    return;
  }
  int32_t node = 0;
  for (size_t i = 0; i < lowerPattern.size(); ++i) {
    const char c = lowerPattern[i];
    if (c == '*' && i > 0 && lowerPattern[i - 1] == '*') continue;  // "**" is "*"
    int32_t next = c == '*' ? nodes_[static_cast<size_t>(node)].star : Child(node, c);
    if (next < 0) {
      // Nodes refer to each other by index because push_back may move the vector's storage.
      next = static_cast<int32_t>(nodes_.size());
      Node added;
      added.label = c;
      if (c == '*') {
        nodes_[static_cast<size_t>(node)].star = next;
      } else {
        added.next = nodes_[static_cast<size_t>(node)].child;
        nodes_[static_cast<size_t>(node)].child = next;
      }
      nodes_.push_back(added);
    }
    node = next;
  }
  if (nodes_[static_cast<size_t>(node)].first < 0) nodes_[static_cast<size_t>(node)].first = index;
}

int NamePatternSet::FirstMatch(std::string_view lowerName) const {
  int best = INT_MAX;
  if (const auto it = literals_.find(std::string(lowerName)); it != literals_.end()) best = it->second;
  if (nodes_.size() == 1) return best == INT_MAX ? -1 : best;
  // The nodes the name's characters so far reach, each with the "*" after it (a run may be
  // empty); a "*" node stays reached by every further character.
  std::vector<int32_t> at, next;
  const auto reach = [&](std::vector<int32_t>& nodes, int32_t node) {
    nodes.push_back(node);
    // One step is enough: Add folds "**", so a "*" node has no "*" of its own.
    if (const int32_t star = nodes_[static_cast<size_t>(node)].star; star >= 0) nodes.push_back(star);
  };
  reach(at, 0);
  for (const char c : lowerName) {
    next.clear();
    for (const int32_t node : at) {
      if (nodes_[static_cast<size_t>(node)].label == '*') next.push_back(node);
      if (const int32_t child = Child(node, c); child >= 0) reach(next, child);
    }
    // A node can be reached twice, as the last star of "*a*" is on the second "a" of "aa"; repeats
    // would pile up with each character.
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    at.swap(next);
    if (at.empty()) break;
  }
  // Only patterns ending at a node still reached match the whole name. With "b*" added before
  // "blade", the name "blade" gets 1 from the map and 0 here, so 0 is returned.
  for (const int32_t node : at)
    if (const int32_t first = nodes_[static_cast<size_t>(node)].first; first >= 0) best = std::min(best, first);
  return best == INT_MAX ? -1 : best;
}

}  // namespace kordex
