#pragma once
// An array of 32-bit whole numbers kept in as few bytes a value as its widest value needs
// (1, 2 or 4): a year of event lists and frag cells mostly holds small numbers, and a quarter
// of the room is a quarter of the memory. A value that does not fit widens the whole array
// once; nothing narrows it again. Equality compares the values, not the width.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kordex {

class PackedInts {
 public:
  PackedInts() = default;
  // n zeros.
  explicit PackedInts(size_t n) : bytes_(n) {}

  size_t size() const { return bytes_.size() / width_; }
  bool empty() const { return bytes_.empty(); }

  int32_t operator[](size_t i) const {
    const std::byte* at = bytes_.data() + i * width_;
    switch (width_) {
      case 1: return static_cast<int8_t>(*at);
      case 2: {
        int16_t v;
        std::memcpy(&v, at, 2);
        return v;
      }
      default: {
        int32_t v;
        std::memcpy(&v, at, 4);
        return v;
      }
    }
  }

  void Set(size_t i, int32_t value) {
    Widen(WidthOf(value));
    Store(bytes_.data() + i * width_, value, width_);
  }

  // Cells from size() on are zeros.
  void Resize(size_t n) { bytes_.resize(n * width_); }
  void Reserve(size_t n) { bytes_.reserve(n * width_); }
  void Clear() {
    bytes_.clear();
    width_ = 1;
  }

  // n cells, cell k holding at(k); the width is that of the widest.
  template <typename At>
  void Assign(size_t n, const At& at) {
    // The range first, in a loop without branches.
    int32_t lowest = 0, highest = 0;
    for (size_t k = 0; k < n; ++k) {
      lowest = std::min(lowest, at(k));
      highest = std::max(highest, at(k));
    }
    const size_t widest = std::max(WidthOf(lowest), WidthOf(highest));
    width_ = static_cast<uint8_t>(widest);
    bytes_.resize(n * widest);
    std::byte* to = bytes_.data();
    switch (width_) {
      case 1:
        for (size_t k = 0; k < n; ++k) to[k] = static_cast<std::byte>(at(k));
        break;
      case 2:
        for (size_t k = 0; k < n; ++k) Store(to + 2 * k, at(k), 2);
        break;
      default:
        for (size_t k = 0; k < n; ++k) Store(to + 4 * k, at(k), 4);
    }
  }

  // values[0..n-1] into cells first..first+n-1, which exist.
  void SetRange(size_t first, const int32_t* values, size_t n) {
    size_t widest = 1;
    for (size_t k = 0; k < n; ++k) widest = std::max(widest, WidthOf(values[k]));
    Widen(widest);
    std::byte* at = bytes_.data() + first * width_;
    switch (width_) {
      case 1:
        for (size_t k = 0; k < n; ++k) at[k] = static_cast<std::byte>(values[k]);
        break;
      case 2:
        for (size_t k = 0; k < n; ++k) Store(at + 2 * k, values[k], 2);
        break;
      default: std::memcpy(at, values, 4 * n);
    }
  }

  // Cells first..first+n-1 into out[0..n-1].
  void GetRange(size_t first, int32_t* out, size_t n) const {
    const std::byte* at = bytes_.data() + first * width_;
    switch (width_) {
      case 1:
        for (size_t k = 0; k < n; ++k) out[k] = static_cast<int8_t>(at[k]);
        break;
      case 2:
        for (size_t k = 0; k < n; ++k) {
          int16_t v;
          std::memcpy(&v, at + 2 * k, 2);
          out[k] = v;
        }
        break;
      default: std::memcpy(out, at, 4 * n);
    }
  }

  void Zero(size_t first, size_t n) {
    std::fill_n(bytes_.begin() + static_cast<long>(first * width_), n * width_, std::byte{0});
  }

  bool operator==(const PackedInts& other) const {
    if (width_ == other.width_) return bytes_ == other.bytes_;
    if (size() != other.size()) return false;
    for (size_t i = 0; i < size(); ++i)
      if ((*this)[i] != other[i]) return false;
    return true;
  }

 private:
  static size_t WidthOf(int32_t v) {
    if (v >= INT8_MIN && v <= INT8_MAX) return 1;
    return v >= INT16_MIN && v <= INT16_MAX ? 2 : 4;
  }
  static void Store(std::byte* at, int32_t value, size_t width) {
    if (width == 1) {
      *at = static_cast<std::byte>(value);
    } else if (width == 2) {
      const auto v = static_cast<int16_t>(value);
      std::memcpy(at, &v, 2);
    } else {
      std::memcpy(at, &value, 4);
    }
  }

  // Each of n values of type From at from into type To at to.
  template <typename From, typename To>
  static void Convert(const std::byte* from, std::byte* to, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      From v;
      std::memcpy(&v, from + i * sizeof(From), sizeof(From));
      const To w = v;
      std::memcpy(to + i * sizeof(To), &w, sizeof(To));
    }
  }

  void Widen(size_t width) {
    if (width <= width_) return;
    const size_t n = size();
    std::vector<std::byte> wider(n * width);
    if (width_ == 2)
      Convert<int16_t, int32_t>(bytes_.data(), wider.data(), n);
    else if (width == 2)
      Convert<int8_t, int16_t>(bytes_.data(), wider.data(), n);
    else
      Convert<int8_t, int32_t>(bytes_.data(), wider.data(), n);
    bytes_.swap(wider);
    width_ = static_cast<uint8_t>(width);
  }

  std::vector<std::byte> bytes_;
  uint8_t width_ = 1;
};

}  // namespace kordex
