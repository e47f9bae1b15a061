// Floating values as the shortest decimal text that reads back as the same value, in the forms
// std::to_chars writes. Standard libraries without floating to_chars (the web build's) get the
// same text from printf and strtod.
#pragma once
#include <charconv>

namespace engine {

enum class FloatForm { Plain, Fixed, General };

std::to_chars_result FloatToChars(char* first, char* last, double value, FloatForm form = FloatForm::Plain);
std::to_chars_result FloatToChars(char* first, char* last, float value, FloatForm form = FloatForm::Plain);
// Reads a decimal in fixed notation (no exponent), as from_chars with chars_format::fixed.
std::from_chars_result FixedFromChars(const char* first, const char* last, double& value);

// The printf-based forms, used where the library has no floating to_chars; kept callable everywhere
// so tests hold them to to_chars' text.
std::to_chars_result FloatToCharsByPrintf(char* first, char* last, double value, FloatForm form);
std::to_chars_result FloatToCharsByPrintf(char* first, char* last, float value, FloatForm form);

}  // namespace engine
