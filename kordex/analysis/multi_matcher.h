#pragma once
// Finds many fixed texts in a line in one pass (an Aho-Corasick automaton over byte
// classes), so a log line is read once however many patterns the table holds.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kordex {

class MultiMatcher {
 public:
  // Which needles occurred in the last scanned text, and where each first began. Kept by
  // the caller and reused, so scanning allocates nothing.
  class Hits {
   public:
    bool Has(int id) const { return (words_[static_cast<size_t>(id) >> 6] >> (id & 63)) & 1; }
    // Start of the first occurrence; only meaningful when Has(id).
    size_t FirstPos(int id) const { return first_[static_cast<size_t>(id)]; }
    bool Any() const { return any_; }
    // Calls f(id) for every needle found, in id order.
    template <typename F>
    void ForEach(F f) const {
      for (size_t w = 0; w < words_.size(); ++w)
        for (uint64_t bits = words_[w]; bits != 0; bits &= bits - 1)
          f(static_cast<int>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits))));
    }

   private:
    friend class MultiMatcher;
    std::vector<uint64_t> words_;
    std::vector<size_t> first_;
    bool any_ = false;
  };

  // Adds a needle (not empty) and returns its id; the same text twice gets the same id.
  // Needles added after Build need another Build.
  int Add(std::string_view needle);
  void Build();
  int NeedleCount() const { return static_cast<int>(needles_.size()); }
  const std::string& Needle(int id) const { return needles_[static_cast<size_t>(id)]; }

  void Scan(std::string_view text, Hits& hits) const;

 private:
  std::vector<std::string> needles_;
  int classCount_ = 1;
  uint8_t classOf_[256] = {};
  // delta_[row + class]: (row of the next state) << 1, bit 0 set when that state ends needles.
  std::vector<uint32_t> delta_;
  std::vector<uint32_t> outStart_;  // per state: its needle ids in outIds_[start, start of next)
  std::vector<int> outIds_;
};

}  // namespace kordex
