/*
 * Converts into the fixed 12-character buffer without allocating; no result exceeds 11 characters,
 * the length of -2147483648.
 */
#include "state/number_text.h"

#include <charconv>

NumberText number_text(int32 value) {
    NumberText number{};
    char* first = number.text;
    if (value >= 0) *first++ = ' ';
    auto result = std::to_chars(first, number.text + sizeof number.text, value);
    number.length = static_cast<int16>(result.ptr - number.text);
    return number;
}
