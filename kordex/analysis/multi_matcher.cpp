#include "kordex/analysis/multi_matcher.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kordex {

namespace {
constexpr int kBuckets = 8;
}  // namespace

int MultiMatcher::Add(std::string_view needle) {
  for (size_t i = 0; i < needles_.size(); ++i)
    if (needles_[i] == needle) return static_cast<int>(i);
  needles_.emplace_back(needle);
  return static_cast<int>(needles_.size()) - 1;
}

void MultiMatcher::Build() {
  // Bytes that occur in no needle share class 0, which has no child anywhere.
  std::fill(std::begin(classOf_), std::end(classOf_), 0);
  classCount_ = 1;
  for (const std::string& n : needles_) {
    for (char ch : n) {
      uint8_t& cls = classOf_[static_cast<unsigned char>(ch)];
      if (cls == 0) cls = static_cast<uint8_t>(classCount_++);
    }
  }
  const auto classes = static_cast<size_t>(classCount_);

  // The trie holds the first kTrieDepth bytes of each needle; the rest is compared where
  // such a beginning ends. Children are stored premultiplied by the class count.
  child_.assign(classes, 0);
  std::vector<std::vector<int>> ends(1);
  for (size_t id = 0; id < needles_.size(); ++id) {
    size_t node = 0;
    for (char ch : std::string_view(needles_[id]).substr(0, kTrieDepth)) {
      const size_t slot = node * classes + classOf_[static_cast<unsigned char>(ch)];
      if (child_[slot] == 0) {
        if ((ends.size() + 1) * classes * 2 > UINT16_MAX)
          throw std::length_error("pattern texts too many for the matcher");
        child_[slot] = static_cast<uint16_t>(ends.size() * classes << 1);
        ends.emplace_back();
        child_.resize(ends.size() * classes, 0);
      }
      node = (child_[slot] >> 1) / classes;
    }
    ends[node].push_back(static_cast<int>(id));
  }
  // Bit 0 of a child marks a node where beginnings end, so the walk looks them up only there.
  for (uint16_t& c : child_)
    if (c != 0 && !ends[(c >> 1) / classes].empty()) c |= 1;
  endStart_.assign((ends.size() + 1) * classes, 0);
  endIds_.clear();
  for (size_t n = 0; n < ends.size(); ++n) {
    endStart_[n * classes] = static_cast<uint32_t>(endIds_.size());
    endIds_.insert(endIds_.end(), ends[n].begin(), ends[n].end());
  }
  endStart_[ends.size() * classes] = static_cast<uint32_t>(endIds_.size());

  // Needles with like beginnings share a bucket, which keeps each bucket's nibble sets small
  // and false candidates rare.
  std::vector<size_t> order(needles_.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return needles_[a] < needles_[b]; });
  std::memset(low_, 0, sizeof low_);
  std::memset(high_, 0, sizeof high_);
  for (size_t rank = 0; rank < order.size(); ++rank) {
    const std::string& n = needles_[order[rank]];
    const auto bit = static_cast<uint8_t>(1u << (rank * kBuckets / order.size()));
    for (int k = 0; k < kFingerprint; ++k) {
      if (static_cast<size_t>(k) < n.size()) {
        const auto c = static_cast<unsigned char>(n[static_cast<size_t>(k)]);
        low_[k][c & 15] |= bit;
        high_[k][c >> 4] |= bit;
      } else {
        for (int v = 0; v < 16; ++v) low_[k][v] |= bit, high_[k][v] |= bit;  // any byte
      }
    }
  }
}

__attribute__((always_inline)) inline void MultiMatcher::Report(const unsigned char* bytes, size_t size, size_t start,
                                                                Hits& hits) const {
  const auto classes = static_cast<size_t>(classCount_);
  const size_t depthEnd = std::min(size, start + kTrieDepth);
  size_t row = 0;
  for (size_t i = start; i < depthEnd; ++i) {
    const uint16_t c = child_[row + classOf_[bytes[i]]];
    if (c == 0) return;
    row = c >> 1;
    if (!(c & 1)) continue;
    for (uint32_t e = endStart_[row]; e < endStart_[row + classes]; ++e) {
      const int id = endIds_[e];
      uint64_t& word = hits.words_[static_cast<size_t>(id) >> 6];
      const uint64_t bit = uint64_t{1} << (id & 63);
      if (word & bit) continue;
      const std::string& needle = needles_[static_cast<size_t>(id)];
      const size_t seen = i + 1 - start;
      if (needle.size() > seen && (size - (i + 1) < needle.size() - seen ||
                                   std::memcmp(bytes + i + 1, needle.data() + seen, needle.size() - seen) != 0))
        continue;
      word |= bit;
      hits.first_[static_cast<size_t>(id)] = start;
      hits.any_ = true;
    }
  }
}

__attribute__((always_inline)) inline void MultiMatcher::ClearHits(Hits& hits) const {
  const size_t words = (needles_.size() + 63) / 64;
  if (hits.words_.size() != words) {
    hits.words_.resize(words);
    hits.first_.resize(needles_.size());
  }
  std::fill(hits.words_.begin(), hits.words_.end(), 0);
  hits.any_ = false;
}

#if defined(__x86_64__)

namespace {

// Bucket bits of the sixteen starts at p whose three bytes fit some bucket's fingerprint.
__attribute__((target("ssse3"))) inline unsigned Candidates(const unsigned char* p, const uint8_t (*low)[16],
                                                            const uint8_t (*high)[16]) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  __m128i all = _mm_set1_epi8(static_cast<char>(0xFF));
  for (int k = 0; k < 3; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const __m128i lo =
        _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(low[k])), _mm_and_si128(v, nibble));
    const __m128i hi = _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(high[k])),
                                        _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    all = _mm_and_si128(all, _mm_and_si128(lo, hi));
  }
  return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_setzero_si128()))) & 0xFFFFu;
}

}  // namespace

__attribute__((target("ssse3"))) void MultiMatcher::Scan(std::string_view text, Hits& hits, size_t readable) const {
  ClearHits(hits);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  // Whole blocks while three loads of sixteen stay inside what may be read, without the
  // starts beyond the text; the rest from a padded copy.
  const size_t end = size + std::min(readable, kReadAhead);
  size_t block = 0;
  for (; block < size && block + 16 + kFingerprint - 1 <= end; block += 16) {
    unsigned bits = Candidates(bytes + block, low_, high_);
    if (size - block < 16) bits &= (1u << (size - block)) - 1;
    for (; bits != 0; bits &= bits - 1) Report(bytes, size, block + static_cast<size_t>(__builtin_ctz(bits)), hits);
  }
  if (block < size) {
    alignas(16) unsigned char tail[2 * 16 + kFingerprint] = {};
    std::memcpy(tail, bytes + block, size - block);
    for (size_t part = 0; block + part < size; part += 16)
      for (unsigned bits = Candidates(tail + part, low_, high_); bits != 0; bits &= bits - 1) {
        const size_t start = block + part + static_cast<size_t>(__builtin_ctz(bits));
        if (start < size) Report(bytes, size, start, hits);
      }
  }
}

#else

void MultiMatcher::Scan(std::string_view text, Hits& hits, size_t /*readable*/) const {
  ClearHits(hits);
  // Without the vector filter every position is a candidate; the walk ends at once where
  // no text starts.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size(); ++i) Report(bytes, text.size(), i, hits);
}

#endif

}  // namespace kordex
