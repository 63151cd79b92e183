// The number conversions of the entity text and the command line.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

// The leading decimal real of a text (leading blanks skipped), 0 when it starts with none.
// Hexadecimal and named values such as "inf" are not numbers here.
double LeadingReal(const std::string& text);
// Leading decimal digits with an optional sign (leading blanks skipped), 0 when there are
// none; saturates at the limits of int32.
int32_t LeadingInteger(const std::string& text);
// Reads count decimal reals that make up the whole text, separated and surrounded by blanks;
// false (values untouched) when the text is anything else.
bool ReadReals(const std::string& text, double* values, int count);
// Truncation toward zero that saturates instead of overflowing; NaN gives 0.
int32_t TruncateToInt32(double value);

}  // namespace lumora
