#pragma once
// The one hash of the three programs: 64-bit FNV-1a. The digests kordex stores (the web site's
// manifest, follow.state, the list of added logs, the SQL rows' level digests) are made with
// it and keep their values, so the way each mixes its input stays as it is: Mix takes one unit
// of any width whole (xor, then one multiply), Bytes byte by byte, Words eight bytes at a time
// (about eight times faster, for whole files).

#include <cstdint>
#include <cstring>
#include <string_view>

namespace common {

class Fnv1a {
 public:
  void Mix(uint64_t unit) { hash_ = (hash_ ^ unit) * kPrime; }
  void Bytes(std::string_view bytes) {
    for (const char c : bytes) Mix(static_cast<unsigned char>(c));
  }
  // Each eight bytes as one unit, in the machine's byte order, the last ones filled up with
  // zero bytes.
  void Words(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); i += 8) {
      uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i, bytes.size() - i < 8 ? bytes.size() - i : 8);
      Mix(word);
    }
  }
  uint64_t Value() const { return hash_; }

 private:
  static constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t hash_ = 14695981039346656037ull;
};

// FNV-1a of bytes, byte by byte.
inline uint64_t Fnv1a64(std::string_view bytes) {
  Fnv1a hash;
  hash.Bytes(bytes);
  return hash.Value();
}

}  // namespace common
