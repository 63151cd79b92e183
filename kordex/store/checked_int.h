#pragma once
// 32-bit counts of the model: arithmetic that leaves the int32 range is an error
// ("Overflow"), never a silent wrap.

#include <cstdint>

#include "kordex/store/kordex_error.h"

namespace kordex {

inline int32_t ToInt32(int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) throw KordexError(ErrorCode::Overflow);
  return static_cast<int32_t>(value);
}

inline int32_t CheckedAdd32(int32_t a, int64_t b) { return ToInt32(static_cast<int64_t>(a) + b); }

}  // namespace kordex
