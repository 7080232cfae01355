#pragma once

// Numbers and dates as expression text, written into caller-owned buffers so that evaluation
// allocates nothing.

#include <cstdint>
#include <string_view>

#include "ostrad/Date.h"

namespace velk::ostrad {

// Rounds half away from zero at `decimals` digits after the point (negative: before it). A
// value a hair below the half, as binary fractions leave 1.005, rounds as the decimal reads.
double RoundHalfAwayFromZero(double value, int decimals);

// Writes `value` right-aligned into exactly `width` characters with `decimals` digits after
// the point, as STR does: when it does not fit, fewer decimals are tried before the whole
// width becomes asterisks (also for infinite and undefined values). Returns `width`.
int FormatNumberInto(char* out, int width, double value, int decimals);

// As FormatNumberInto, with zeros instead of leading blanks (after a minus sign).
int FormatNumberWithZerosInto(char* out, int width, double value, int decimals);

// VAL: the leading numeric part of a text (blanks, a sign, digits, a point, digits); 0
// when there is none.
double LeadingNumber(std::string_view text);

// The number a numeric field holds; 0 when it is blank or not a number.
double StoredNumber(std::string_view stored);

// Clamps a number to [low, high] as an integer; an undefined value gives `low`.
std::int64_t ClampToInteger(double value, std::int64_t low, std::int64_t high);

// CCYYMMDD, or eight blanks for the blank date.
void FormatStoredDateInto(char* out, const Date& date);
// MM/DD/YY, or "  /  /  " for the blank date.
void FormatAmericanDateInto(char* out, const Date& date);
// CTOD: MM/DD/YY or MM/DD/YYYY (separators '/', '-' or '.'); two-digit years are 19YY. The
// blank date for blank text and for anything that is not a real date.
Date ParseAmericanDate(std::string_view text);

} // namespace velk::ostrad
