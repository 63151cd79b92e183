#include "kordex/analysis/multi_matcher.h"

#include <algorithm>
#include <queue>

namespace kordex {

int MultiMatcher::Add(std::string_view needle) {
  for (size_t i = 0; i < needles_.size(); ++i)
    if (needles_[i] == needle) return static_cast<int>(i);
  needles_.emplace_back(needle);
  return static_cast<int>(needles_.size()) - 1;
}

void MultiMatcher::Build() {
  // Bytes that occur in no needle share class 0: they always lead back to the root.
  std::fill(std::begin(classOf_), std::end(classOf_), 0);
  classCount_ = 1;
  for (const std::string& n : needles_)
    for (char ch : n) {
      uint8_t& cls = classOf_[static_cast<unsigned char>(ch)];
      if (cls == 0) cls = static_cast<uint8_t>(classCount_++);
    }
  const size_t classes = static_cast<size_t>(classCount_);

  // The trie; -1 marks a missing edge until the failure links fill it in.
  std::vector<std::vector<int>> next(1, std::vector<int>(classes, -1));
  std::vector<std::vector<int>> ends(1);
  for (size_t id = 0; id < needles_.size(); ++id) {
    int state = 0;
    for (char ch : needles_[id]) {
      const uint8_t cls = classOf_[static_cast<unsigned char>(ch)];
      if (next[static_cast<size_t>(state)][cls] < 0) {
        next[static_cast<size_t>(state)][cls] = static_cast<int>(next.size());
        next.emplace_back(classes, -1);
        ends.emplace_back();
      }
      state = next[static_cast<size_t>(state)][cls];
    }
    ends[static_cast<size_t>(state)].push_back(static_cast<int>(id));
  }

  // Breadth first: each state inherits the outputs of its failure state, and a missing
  // edge goes where the failure state's edge goes.
  std::vector<int> fail(next.size(), 0);
  std::queue<int> order;
  for (size_t c = 0; c < classes; ++c) {
    int& child = next[0][c];
    if (child < 0) {
      child = 0;
    } else {
      order.push(child);
    }
  }
  while (!order.empty()) {
    const int state = order.front();
    order.pop();
    auto& own = ends[static_cast<size_t>(state)];
    const auto& inherited = ends[static_cast<size_t>(fail[static_cast<size_t>(state)])];
    own.insert(own.end(), inherited.begin(), inherited.end());
    for (size_t c = 0; c < classes; ++c) {
      int& child = next[static_cast<size_t>(state)][c];
      const int viaFail = next[static_cast<size_t>(fail[static_cast<size_t>(state)])][c];
      if (child < 0) {
        child = viaFail;
      } else {
        fail[static_cast<size_t>(child)] = viaFail;
        order.push(child);
      }
    }
  }

  delta_.assign(next.size() * classes, 0);
  outStart_.assign(next.size() + 1, 0);
  outIds_.clear();
  for (size_t s = 0; s < next.size(); ++s) {
    outStart_[s] = static_cast<uint32_t>(outIds_.size());
    outIds_.insert(outIds_.end(), ends[s].begin(), ends[s].end());
    for (size_t c = 0; c < classes; ++c) {
      const auto to = static_cast<size_t>(next[s][c]);
      delta_[s * classes + c] = static_cast<uint32_t>(to * classes) << 1 | (ends[to].empty() ? 0u : 1u);
    }
  }
  outStart_[next.size()] = static_cast<uint32_t>(outIds_.size());
}

void MultiMatcher::Scan(std::string_view text, Hits& hits) const {
  const size_t words = (needles_.size() + 63) / 64;
  hits.words_.assign(words, 0);
  hits.first_.resize(needles_.size());
  hits.any_ = false;
  const uint32_t* delta = delta_.data();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  uint32_t row = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint32_t e = delta[row + classOf_[bytes[i]]];
    row = e >> 1;
    if (e & 1) {
      hits.any_ = true;
      const size_t state = row / static_cast<uint32_t>(classCount_);
      for (uint32_t o = outStart_[state]; o < outStart_[state + 1]; ++o) {
        const int id = outIds_[o];
        uint64_t& word = hits.words_[static_cast<size_t>(id) >> 6];
        const uint64_t bit = uint64_t{1} << (id & 63);
        if (!(word & bit)) {
          word |= bit;
          hits.first_[static_cast<size_t>(id)] = i + 1 - needles_[static_cast<size_t>(id)].size();
        }
      }
    }
  }
}

}  // namespace kordex
