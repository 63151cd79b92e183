#pragma once
// Number texts as the windows show them, and the lenient text-to-number reading of the
// option fields.

#include <string>

namespace kordex {

// A single-precision number in its shortest decimal text ("5", "-2", "66.667").
std::string SingleText(float value);
// The same text appended to out, for texts of millions of numbers.
void AppendSingleText(std::string& out, float value);
// A number with exactly three decimals ("2.667", "50.000"), the "0.000" pattern.
std::string Fixed3Text(double value);
// The general number-to-text form: a blank before a non-negative number (" 12", "-3").
std::string SignedText(long value);
// The leading number of a text, 0 when it starts with none ("1200 twips" gives 1200).
double TextValue(const std::string& text);

}  // namespace kordex
