// Numbers and dates as expression text, written into caller-owned buffers so that evaluation
// allocates nothing.

#include "ostrad/expression/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace velk::ostrad {
namespace {

// Each entry is exact as a double, so scaling adds no error from the factor itself. The index must
// stay within 0 to 18, which is why callers clamp `decimals`.
constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// Values whose scaled form stays below this are whole numbers a double holds exactly.
constexpr double ExactLimit = 4.5e15;

// One part in 10^12 lifts values that the binary fraction left just below the half.
double RoundScaled(double scaled) { return std::round(scaled + std::copysign(std::fabs(scaled) * 1e-12, scaled)); }

// The digits of `value` rounded to `decimals` (0 to 18) by integer arithmetic, the common
// case; -1 when the scaled value is too large for it.
int FastDigits(char* digits, double value, int decimals)
{
    // With 1.005 and 2 decimals, scaled is a hair under 100.5; RoundScaled lifts it past the half
    // to 101, and the digits come out as "1.01".
    double scaled = value * powersOfTen[decimals];
    // Written as a negated "less than" so that NaN fails the test too. Passing it also guarantees
    // that the cast to a 64-bit integer is in range.
    if (!(std::fabs(scaled) < ExactLimit))
        return -1;
    auto whole = static_cast<std::int64_t>(RoundScaled(scaled));
    // The sign is taken after rounding, so -0.001 with 2 decimals becomes 0 and prints as "0.00".
    bool negative = whole < 0;
    std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-whole) : static_cast<std::uint64_t>(whole);
    char reversed[24];
    int count = 0;
    // Digits come out last first. Running until count exceeds `decimals` guarantees a digit before
    // the point: 0.05 with 2 decimals gives 5, 0, 0 and so "0.05".
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 || count <= decimals);
    int length = 0;
    if (negative)
        digits[length++] = '-';
    for (int i = count - 1; i >= 0; --i) {
        if (i == decimals - 1)
            digits[length++] = '.';
        digits[length++] = reversed[i];
    }
    return length;
}

// Writes the digits of an already rounded value with exactly `decimals` after the point into
// `digits` (at most 400 characters); returns their count, or -1 when the value is not finite.
int PlainDigits(char* digits, double value, int decimals)
{
    if (!std::isfinite(value))
        return -1;
    if (value == 0)
        value = 0; // no "-0"
    // 400 characters are enough: the largest double has 309 digits before the point, and at most
    // 18 follow it.
    int written = std::snprintf(digits, 400, "%.*f", decimals, value);
    if (written < 0 || written >= 400)
        return -1;
    // "-0.00" after rounding a tiny negative value reads as zero.
    if (digits[0] == '-' && std::strspn(digits + 1, "0.") == static_cast<std::size_t>(written - 1)) {
        // Moves `written` bytes, which takes the terminating zero along with the digits after the
        // sign.
        std::memmove(digits, digits + 1, static_cast<std::size_t>(written));
        --written;
    }
    return written;
}

// Gives up decimals one at a time until the number fits, and fills the field with asterisks if
// even the whole number is too wide or the value is not finite. Returns the characters written:
// `width`, or 0 when it is not positive.
int FormatInto(char* out, int width, double value, int decimals, bool zeros)
{
    if (width <= 0)
        return 0;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;
    char digits[400];
    // Each try starts again from the original value, so rounding errors do not add up. 123.456
    // with 3 decimals in width 5 is tried as "123.456" and "123.46" before "123.5" fits.
    for (int tried = decimals; tried >= 0; --tried) {
        int length = std::isfinite(value) ? FastDigits(digits, value, tried) : -1;
        if (length < 0)
            length = PlainDigits(digits, RoundHalfAwayFromZero(value, tried), tried);
        if (length < 0)
            break;
        if (length > width)
            continue;
        int padding = width - length;
        // The zeros go between the sign and the digits: -5 in width 4 becomes "-005".
        if (zeros) {
            int sign = digits[0] == '-' ? 1 : 0;
            std::memcpy(out, digits, static_cast<std::size_t>(sign));
            std::memset(out + sign, '0', static_cast<std::size_t>(padding));
            std::memcpy(out + sign + padding, digits + sign, static_cast<std::size_t>(length - sign));
        } else {
            std::memset(out, ' ', static_cast<std::size_t>(padding));
            std::memcpy(out + padding, digits, static_cast<std::size_t>(length));
        }
        return width;
    }
    std::memset(out, '*', static_cast<std::size_t>(width));
    return width;
}

// Fills from the right, pads with zeros and drops higher digits that do not fit: 7 in 2 places is
// "07". The value must not be negative, or the remainders would give characters below '0'.
void PutDigits(char* out, int value, int count)
{
    for (int i = count; i-- > 0; value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
}

} // namespace

// Negative `decimals` round to the left of the point: 1250 with -2 is divided to 12.5, rounded to
// 13 and multiplied back to 1300.
double RoundHalfAwayFromZero(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals > 18)
        decimals = 18;
    if (decimals < -18)
        decimals = -18;
    double scale = powersOfTen[decimals < 0 ? -decimals : decimals];
    double scaled = decimals < 0 ? value / scale : value * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= ExactLimit)
        return value; // beyond the digits a double holds: already as exact as it gets
    double rounded = RoundScaled(scaled);
    return decimals < 0 ? rounded * scale : rounded / scale;
}

int FormatNumberInto(char* out, int width, double value, int decimals)
{
    return FormatInto(out, width, value, decimals, false);
}

int FormatNumberWithZerosInto(char* out, int width, double value, int decimals)
{
    return FormatInto(out, width, value, decimals, true);
}

// Reads the number at the start of the text and ignores whatever follows: "12.5abc" gives 12.5.
// Exponents are not understood, so "1e5" gives 1.
double LeadingNumber(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    std::size_t start = at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    std::size_t digitsStart = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    std::size_t integerDigits = at - digitsStart;
    std::size_t fractionDigits = 0;
    if (at < text.size() && text[at] == '.') {
        std::size_t fractionStart = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        fractionDigits = at - fractionStart;
        if (fractionDigits == 0)
            --at; // a lone point is not part of the number
    }
    // Covers empty text, a lone sign and text that starts with something else. Past this point
    // text[start] is known to exist.
    if (integerDigits + fractionDigits == 0)
        return 0;
    // Up to 15 digits: the digits as a whole number divided by a power of ten, both exact,
    // give the correctly rounded value, as from_chars would, at a fraction of its cost.
    if (integerDigits + fractionDigits <= 15 && fractionDigits <= 18) {
        // For "-12.50" the two loops build 1250, stepping over the point; dividing by 100 gives
        // 12.5 and the sign is applied last.
        std::int64_t whole = 0;
        for (std::size_t i = digitsStart; i < digitsStart + integerDigits; ++i)
            whole = whole * 10 + (text[i] - '0');
        for (std::size_t i = digitsStart + integerDigits + 1; i < digitsStart + integerDigits + 1 + fractionDigits; ++i)
            whole = whole * 10 + (text[i] - '0');
        double value = static_cast<double>(whole) / powersOfTen[fractionDigits];
        return text[start] == '-' ? -value : value;
    }
    // from_chars takes no '+'.
    if (text[start] == '+')
        ++start;
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + at, value);
    if (error == std::errc::result_out_of_range)
        return text[start] == '-' ? -HUGE_VAL : HUGE_VAL;
    return error == std::errc() ? value : 0;
}

double StoredNumber(std::string_view stored) { return LeadingNumber(stored); }

// The limits are tested before the cast because converting a double outside the integer's range is
// undefined. NaN becomes `low`, and a fraction is cut toward zero: 2.9 gives 2.
std::int64_t ClampToInteger(double value, std::int64_t low, std::int64_t high)
{
    if (std::isnan(value) || value <= static_cast<double>(low))
        return low;
    if (value >= static_cast<double>(high))
        return high;
    return static_cast<std::int64_t>(value);
}

// Writes exactly 8 characters, year first: March 5, 2024 is "20240305".
void FormatStoredDateInto(char* out, const Date& date)
{
    if (date.IsEmpty()) {
        std::memset(out, ' ', 8);
        return;
    }
    PutDigits(out, date.Year(), 4);
    PutDigits(out + 4, date.Month(), 2);
    PutDigits(out + 6, date.Day(), 2);
}

// Writes exactly 8 characters. The century is lost: 1924 and 2024 both end in "24".
void FormatAmericanDateInto(char* out, const Date& date)
{
    if (date.IsEmpty()) {
        std::memcpy(out, "  /  /  ", 8);
        return;
    }
    PutDigits(out, date.Month(), 2);
    out[2] = '/';
    PutDigits(out + 3, date.Day(), 2);
    out[5] = '/';
    PutDigits(out + 6, date.Year() % 100, 2);
}

// Expects month, day and year, with spaces allowed only around the whole date. The separators may
// be mixed.
Date ParseAmericanDate(std::string_view text)
{
    int parts[3] = {0, 0, 0};
    int digitCounts[3] = {0, 0, 0};
    int part = 0;
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c >= '0' && c <= '9') {
            // The limit of 4 digits also keeps the sum below from overflowing on long input.
            if (++digitCounts[part] > 4)
                return Date();
            parts[part] = parts[part] * 10 + (c - '0');
        } else if ((c == '/' || c == '-' || c == '.') && part < 2 && digitCounts[part] > 0) {
            ++part;
        } else if (c == ' ') {
            break;
        } else {
            return Date();
        }
    }
    for (; at < text.size(); ++at)
        if (text[at] != ' ')
            return Date();
    // All three parts are required, so "3/5" is refused, and so is a month or day of three digits.
    if (part != 2 || digitCounts[2] == 0 || digitCounts[0] > 2 || digitCounts[1] > 2)
        return Date();
    // A year of one or two digits counts from 1900, so "3/5/24" is in 1924. Four digits are taken
    // as they stand, and three are refused.
    int year = parts[2];
    if (digitCounts[2] <= 2)
        year += 1900;
    else if (digitCounts[2] != 4)
        return Date();
    return Date::FromYearMonthDay(year, parts[0], parts[1]).value_or(Date());
}

} // namespace velk::ostrad
