#pragma once
// Finds many fixed texts in a line in one pass, so a log line is read once however many
// patterns the table holds. Candidate starts are found sixteen bytes at a time from the first
// three bytes of every text (eight buckets of nibble tables, as the vector shuffle allows);
// from each candidate a walk through the trie of all texts reports the texts that start there.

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

  static constexpr int kFingerprint = 3;  // bytes of each text the filter looks at
  // Bytes after a text that Scan reads where the caller allows it: the end of the text is then
  // filtered in place instead of from a copy.
  static constexpr size_t kReadAhead = 16 + kFingerprint - 2;
  // readable: how many bytes after the text are the caller's and may be read.
  void Scan(std::string_view text, Hits& hits, size_t readable = 0) const;

 private:
  static constexpr size_t kTrieDepth = 8;  // bytes of each text in the trie; the rest is compared

  void Report(const unsigned char* bytes, size_t size, size_t start, Hits& hits) const;
  void ClearHits(Hits& hits) const;

  std::vector<std::string> needles_;
  int classCount_ = 1;
  uint8_t classOf_[256] = {};
  // The trie of the texts' beginnings: child_[row + class] is the row (node x classCount_)
  // of the child shifted left by one, bit 0 set when beginnings end there; 0 where there is
  // no child (the root is never a child). The node of row r ends the beginnings of the texts
  // endIds_[endStart_[r], endStart_[r + classCount_]): indexed by row, the walk needs no
  // division.
  std::vector<uint16_t> child_;
  std::vector<uint32_t> endStart_;
  std::vector<int> endIds_;
  // The filter: for fingerprint byte k, bucket bits by low and by high nibble.
  alignas(16) uint8_t low_[kFingerprint][16] = {};
  alignas(16) uint8_t high_[kFingerprint][16] = {};
};

}  // namespace kordex
