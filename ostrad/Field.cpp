// Field descriptors of a data file and the rules by which a field's stored text turns into a typed
// value and back.

#include "ostrad/Field.h"

#include "base/Endian.h"

#include <algorithm>
#include <charconv>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace velk::ostrad {
namespace {

// Blanks and the zero bytes some writers pad with.
constexpr std::string_view Padding(" \0", 2);

// A byte test rather than find_*_not_of(Padding), which looks each byte up in the set: every
// field of every record of a dump or a scan passes through here.
bool IsPadding(char c) { return c == ' ' || c == '\0'; }

// Returns a view into the same bytes, without copying; a text of nothing but padding becomes
// empty.
std::string_view TrimTrailing(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && IsPadding(text[end - 1]))
        --end;
    return text.substr(0, end);
}

// The end is trimmed first, so a field that is all padding is already empty when the leading loop
// starts.
std::string_view TrimPadding(std::string_view text)
{
    text = TrimTrailing(text);
    std::size_t first = 0;
    while (first < text.size() && IsPadding(text[first]))
        ++first;
    return text.substr(first);
}

// Accepts capitals only, so a name has to be folded to upper case before it is tested.
bool IsNameCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

constexpr int MaximumNumericWidth = 20;

} // namespace

// Works on a copy: folds the name and type to upper case, checks the name, then fills in or checks
// the width by type. A width of 0 in `spec` means "not given" and receives the type's default, so
// a returned spec has a usable width.
Result<FieldSpec> NormaliseFieldSpec(const FieldSpec& spec)
{
    FieldSpec normal = spec;
    // Folding by hand covers ASCII letters only and does not depend on the locale.
    for (char& c : normal.name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    if (normal.type >= 'a' && normal.type <= 'z')
        normal.type = static_cast<char>(normal.type - 32);
    const std::string where = "field " + (normal.name.empty() ? std::string("(no name)") : normal.name);
    // The empty name is refused here, before name[0] is looked at below.
    if (normal.name.empty() || normal.name.size() > 10)
        return Error{where, "a field name has 1 to 10 characters"};
    if (normal.name[0] < 'A' || normal.name[0] > 'Z')
        return Error{where, "a field name begins with a letter"};
    for (char c : normal.name)
        if (!IsNameCharacter(c))
            return Error{where, "a field name holds only letters, digits and _"};
    // For types whose width is not a choice: a missing width is filled in and the right one
    // accepted. A date with width 0 or 8 comes back with 8, and one with width 9 is an error.
    auto fixed = [&](std::uint16_t width) -> Result<FieldSpec> {
        if (normal.width != 0 && normal.width != width)
            return Error{where, std::string("type ") + normal.type + " has width " + std::to_string(width)};
        if (normal.decimals != 0)
            return Error{where, std::string("type ") + normal.type + " has no decimals"};
        normal.width = width;
        return normal;
    };
    switch (normal.type) {
    case FieldTypes::Character:
        if (normal.width == 0)
            normal.width = 10;
        if (normal.width > 254)
            return Error{where, "a character field has width 1 to 254"};
        if (normal.decimals != 0)
            return Error{where, "a character field has no decimals"};
        return normal;
    case FieldTypes::Numeric:
    case FieldTypes::Float:
        if (normal.width == 0)
            normal.width = 10;
        if (normal.width > MaximumNumericWidth)
            return Error{where, "a numeric field has width 1 to " + std::to_string(MaximumNumericWidth)};
        // The two extra places are the leading digit and the point. Width 5 holds 3 decimals
        // (9.999), since 3 + 2 = 5, but 4 decimals would need 6. A minus sign is not counted here.
        if (normal.decimals > 0 && normal.decimals + 2 > normal.width)
            return Error{where, "decimals need the width to hold a digit and the point as well"};
        return normal;
    case FieldTypes::Date:
        return fixed(8);
    case FieldTypes::Logical:
        return fixed(1);
    case FieldTypes::Memo:
    case FieldTypes::Binary:
    case FieldTypes::General:
        return fixed(10);
    default:
        return Error{where, std::string("unknown field type '") + normal.type + "' (C, N, F, D, L, M, B or G)"};
    }
}

// Splits the text at its colons, converts the numbers, and leaves the rules for names and types to
// NormaliseFieldSpec. Width and decimals may be left out, and then stay 0.
Result<FieldSpec> ParseFieldSpec(std::string_view text)
{
    FieldSpec spec;
    std::string_view parts[4];
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = text.find(':', start);
        // Tested before the part is stored, so a fifth part cannot run past the array. A colon
        // after the decimals already counts as a fifth part, even with nothing behind it.
        if (count == 4)
            return Error{"field " + std::string(text), "expected NAME:TYPE[:WIDTH[:DEC]]"};
        parts[count++] = text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    if (count < 2 || parts[1].size() != 1)
        return Error{"field " + std::string(text), "expected NAME:TYPE[:WIDTH[:DEC]]"};
    spec.name.assign(parts[0]);
    spec.type = parts[1][0];
    // The whole part must be used up: from_chars alone would accept "8x" as 8. An empty part fails
    // too, and negative numbers are refused by the range.
    auto number = [&](std::string_view part, int limit, int& out) {
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
        return error == std::errc() && end == part.data() + part.size() && out >= 0 && out <= limit;
    };
    int width = 0, decimals = 0;
    if (count >= 3 && !number(parts[2], 65535, width))
        return Error{"field " + std::string(text), "width '" + std::string(parts[2]) + "' is not a number"};
    if (count == 4 && !number(parts[3], 255, decimals))
        return Error{"field " + std::string(text), "decimals '" + std::string(parts[3]) + "' is not a number"};
    // A written 0 is refused here because NormaliseFieldSpec would take it for a missing width and
    // put in the default.
    if (count >= 3 && width == 0)
        return Error{"field " + std::string(text), "width must be at least 1"};
    if (width > 254)
        return Error{"field " + std::string(text), "width " + std::to_string(width) + " is too large"};
    // The checks above hold the width to 254 and the decimals to 255, so neither cast loses
    // anything.
    spec.width = static_cast<std::uint16_t>(width);
    spec.decimals = static_cast<std::uint8_t>(decimals);
    return NormaliseFieldSpec(spec);
}

// Gives no value both for a blank field and for text that is not a number, which keeps "blank"
// distinct from a stored 0. An exponent is accepted, so "1E3" reads as 1000.
std::optional<double> ParseNumber(std::string_view stored)
{
    std::string_view text = TrimPadding(stored);
    if (text.empty())
        return std::nullopt;
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading plus.
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Demanding a digit or a point here refuses a second sign, and also "inf" and "nan", which
    // from_chars would read as values.
    if (text.empty() || !(text[0] == '.' || (text[0] >= '0' && text[0] <= '9')))
        return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For "12,5" the first parse stops at the comma after 12. With a point elsewhere in the text,
    // as in "1,234.5", the comma is not taken for a decimal one and the text is refused below.
    if (error == std::errc() && end < text.data() + text.size() && *end == ',' && text.find('.') == std::string_view::npos) {
        // Some writers put a decimal comma where the point belongs.
        std::string pointed(text);
        pointed[static_cast<std::size_t>(end - text.data())] = '.';
        // Parsed again from the start, and to the very end: "12.5" passes, while "1,2,3" became
        // "1.2,3", stops at the second comma and is refused.
        auto [pointedEnd, pointedError] = std::from_chars(pointed.data(), pointed.data() + pointed.size(), value);
        if (pointedError != std::errc() || pointedEnd != pointed.data() + pointed.size())
            return std::nullopt;
        return negative ? -value : value;
    }
    // Refuses trailing characters after the number, and numbers outside the range of a double.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

// Only the first byte counts. A blank, a question mark or another character means that the value
// is not known.
Logical ParseLogical(std::string_view stored)
{
    if (stored.empty())
        return Logical::Unknown;
    switch (stored[0]) {
    case 'T': case 't': case 'Y': case 'y':
        return Logical::True;
    case 'F': case 'f': case 'N': case 'n':
        return Logical::False;
    default:
        return Logical::Unknown;
    }
}

namespace {

// The text of the number whose decimal digits are `digits`, `integerDigits` of them before the
// point (may be <= 0 or past the digits), rounded half away from zero to `decimals` digits
// after it, right-aligned in `width`; asterisks over the width when it does not fit.
std::string PlaceDigits(bool negative, std::string digits, int integerDigits, int width, int decimals)
{
    // How many leading digits survive the rounding. 2.675 to 2 decimals arrives as "2675" with 1
    // integer digit, so 3 are kept, and the 5 after them turns 267 into 268, giving 2.68.
    const int keep = integerDigits + decimals;
    // The value is less than a tenth of the last place, so it rounds to zero: 0.00012 to 2
    // decimals has -3 integer digits and `keep` is -1.
    if (keep < 0) {
        digits = "0";
        integerDigits = 1;
    } else if (keep < static_cast<int>(digits.size())) {
        const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (roundUp) {
            int at = keep - 1;
            // The carry runs left through the nines, turning each into 0.
            while (at >= 0 && digits[static_cast<std::size_t>(at)] == '9')
                digits[static_cast<std::size_t>(at--)] = '0';
            if (at >= 0)
                ++digits[static_cast<std::size_t>(at)];
            else {
                // The carry ran out of digits, so the number gains one in front: 9.996 to 2
                // decimals goes from "999" to "1000" with 2 integer digits, which is 10.00. The
                // same step handles `keep` of 0, where 0.006 becomes a lone "1" in the second
                // decimal place, 0.01.
                digits.insert(digits.begin(), '1');
                ++integerDigits;
            }
        }
    }
    // Now `digits` are the leading digits, `integerDigits` of them before the point.
    auto digitAt = [&](int position) { // position 0 is the first digit of `digits`
        // Places outside the known digits are zeros, on either side: 5000 arrives as "5" with 4
        // integer digits, and 0.01 as "1" with -1.
        return position >= 0 && position < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(position)] : '0';
    };
    std::string integerPart;
    for (int i = 0; i < integerDigits; ++i)
        integerPart += digitAt(i);
    const std::size_t nonZero = integerPart.find_first_not_of('0');
    // Drops leading zeros but leaves one 0 before the point when there is no integer digit.
    integerPart = nonZero == std::string::npos ? "0" : integerPart.substr(nonZero);
    std::string fraction;
    for (int i = 0; i < decimals; ++i)
        fraction += digitAt(integerDigits + i);
    // Decided after rounding, so that -0.001 to 2 decimals shows as 0.00 without a minus sign.
    const bool isZero = integerPart == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (negative && !isZero ? "-" : "") + integerPart + (decimals > 0 ? "." + fraction : "");
    // The sign and the point take up width too: -12.50 needs 6 places and becomes five asterisks
    // in a field of 5.
    if (static_cast<int>(text.size()) > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

} // namespace

// Writes a double as a numeric field stores it, right-aligned in exactly `width` characters. It
// takes the shortest decimal digits and the exponent apart and hands them to PlaceDigits, which
// does the rounding. A value that does not fit gives asterisks, not an error.
std::string FormatNumber(double value, int width, int decimals)
{
    if (width <= 0)
        return std::string();
    // NaN and the infinities have no digits, and from 1e20 on a number has at least 21 integer
    // digits, more than the widest numeric field allows.
    if (!std::isfinite(value) || std::fabs(value) >= 1e20)
        return std::string(static_cast<std::size_t>(width), '*');
    // Round in decimal, on the shortest digits that read back as the same double, so that
    // 2.675 rounds to 2.68 as it reads rather than to the 2.67 its binary value would give.
    char scientific[40];
    // The absolute value is converted and the sign passed on separately. The shortest form of a
    // double stays well within 40 characters.
    const auto converted = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value), std::chars_format::scientific);
    const std::string_view form(scientific, static_cast<std::size_t>(converted.ptr - scientific));
    const std::size_t exponentAt = form.find('e');
    std::string digits;
    for (char c : form.substr(0, exponentAt))
        if (c != '.')
            digits += c;
    int exponent = 0;
    std::string_view exponentText = form.substr(exponentAt + 1);
    // to_chars writes "e+02" but from_chars does not accept the plus.
    if (!exponentText.empty() && exponentText[0] == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // In scientific form one digit stands before the point, hence the + 1: 123.456 is 1.23456e+02,
    // so its digits are "123456" with 3 of them before the point.
    return PlaceDigits(value < 0, std::move(digits), exponent + 1, width, decimals);
}

// Does the same as FormatNumber for a number given as text, without passing through a double, so
// digits beyond a double's precision are kept. Text that is not a plain decimal gives no value;
// blanks and exponents are refused as well, so the caller trims first.
std::optional<std::string> FormatDecimalText(std::string_view text, int width, int decimals)
{
    if (width <= 0)
        return std::string();
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto isDigits = [](std::string_view part) { return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    // "5." and ".5" are accepted, but a point alone, a sign alone or an empty text is not.
    if ((whole.empty() && fraction.empty()) || !isDigits(whole) || !isDigits(fraction))
        return std::nullopt;
    // Leading zeros would only count as integer digits; past the width they cannot fit anyway.
    const std::size_t significant = std::min(whole.find_first_not_of('0'), whole.size());
    const std::string_view integer = whole.substr(significant);
    // Settles very long numbers early, before the size is converted to int below.
    if (integer.size() > static_cast<std::size_t>(width))
        return std::string(static_cast<std::size_t>(width), '*');
    std::string digits(integer);
    // One digit past the wanted decimals is enough, because PlaceDigits looks at just that digit
    // to round: "2.6749" to 2 decimals keeps "2674" and gives 2.67.
    digits += fraction.substr(0, std::min<std::size_t>(fraction.size(), static_cast<std::size_t>(decimals) + 1));
    return PlaceDigits(negative, std::move(digits), static_cast<int>(integer.size()), width, decimals);
}

// Decodes a number stored as bytes and not as text. `stored` must be the field's full width, as
// TrimmedText checks before it calls this.
double BinaryNumber(const FieldDescriptor& field, std::string_view stored)
{
    assert(field.IsBinaryNumber() && stored.size() == field.width);
    const std::uint64_t bits = ReadLittle64(stored.data(), field.width);
    // The low 32 bits are taken as a signed number, so four bytes of FF give -1.
    if (field.type == 'I')
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
    // The integer counts ten-thousandths: 12345 stands for 1.2345.
    if (field.type == 'Y')
        return static_cast<double>(static_cast<std::int64_t>(bits)) / 10000.0;
    // For the other types the bytes are the double itself. Copying them with memcpy avoids reading
    // an integer through a pointer of another type.
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The first four bytes are a day number and the next four the milliseconds since midnight. The
// result is the stored form of the date followed by HHMMSS, or nothing when the size is wrong or
// the date empty.
std::string DateTimeText(std::string_view stored)
{
    if (stored.size() != 8)
        return std::string();
    auto little32 = [&](std::size_t at) { return ReadLittle32(stored.data() + at); };
    const Date date = Date::FromDayNumber(little32(0));
    if (date.IsEmpty())
        return std::string();
    // Fractions of a second are dropped: 45296000 milliseconds are 45296 seconds, shown as 123456.
    std::uint32_t seconds = little32(4) / 1000;
    // A time past the end of the day becomes 235959, which keeps each part at two digits and the
    // text within `time`.
    if (seconds >= 86400)
        seconds = 86399;
    char time[8];
    std::snprintf(time, sizeof time, "%02u%02u%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return date.ToStored() + time;
}

// The quick path of TrimmedText: a slice of `stored` where the shown text is simply part of it,
// without a copy. No value means that the text has to be built by TrimmedText, not that the field
// is blank. The view lives only as long as the bytes of `stored`.
std::optional<std::string_view> TrimmedView(const FieldDescriptor& field, std::string_view stored)
{
    if (field.IsBinaryNumber() && stored.size() == field.width)
        return std::nullopt;
    switch (field.type) {
    case 'T':
    case FieldTypes::Date:
    case FieldTypes::Logical:
        return std::nullopt;
    case FieldTypes::Numeric:
    case FieldTypes::Float: {
        // Asterisks (a value too wide for the field, as another tool wrote it) read as blank.
        std::string_view text = TrimPadding(stored);
        if (text.find(',') != std::string_view::npos)
            return std::nullopt; // a decimal comma, below
        // Holds for an empty text as well as for a run of asterisks, while text with anything else
        // in it is returned as it stands.
        return text.find_first_not_of('*') == std::string_view::npos ? std::string_view() : text;
    }
    // A varchar's blanks are its own: its length, not padding, says where it ends.
    case FieldTypes::Varchar:
    case FieldTypes::Varbinary:
    case FieldTypes::NullFlags:
        return stored;
    default:
        // Only the end is trimmed, since leading blanks in a character field are part of its
        // value.
        return TrimTrailing(stored);
    }
}

// The value as text for people and for CSV. It first asks TrimmedView and goes on only with the
// types whose text differs from the stored bytes: binary numbers, date-times, decimal commas,
// dates and logicals.
std::string TrimmedText(const FieldDescriptor& field, std::string_view stored)
{
    if (std::optional<std::string_view> view = TrimmedView(field, stored))
        return std::string(*view);
    if (field.IsBinaryNumber() && stored.size() == field.width) {
        char text[40];
        auto converted = std::to_chars(text, text + sizeof text, BinaryNumber(field, stored));
        return std::string(text, converted.ptr);
    }
    if (field.type == 'T')
        return DateTimeText(stored);
    if (field.IsNumeric()) {
        // A decimal comma shows as the point it stands for; other text with commas as it is.
        std::string text(TrimPadding(stored));
        // ParseNumber decides whether the comma is a decimal one: "12,5" becomes 12.5, but "1,2,3"
        // is no number and stays as it is.
        if (ParseNumber(text))
            std::replace(text.begin(), text.end(), ',', '.');
        return text;
    }
    if (field.type == FieldTypes::Date) {
        std::optional<Date> date = Date::FromStored(stored);
        if (date)
            return date->IsEmpty() ? std::string() : date->ToStored();
        // Text that is not a date is shown as stored, so that bad contents remain visible and do
        // not pass for a blank date.
        return std::string(TrimPadding(stored));
    }
    // Only logical fields get this far; whatever letter was stored, the text is T, F or nothing.
    switch (ParseLogical(stored)) {
    case Logical::True: return "T";
    case Logical::False: return "F";
    case Logical::Unknown: return "";
    }
    return "";
}

// `record` is the whole record, since both the flags and the value are found in it by their
// offsets. A null needs two things: its bit set in the flags field and no contents in the value's
// own bytes.
bool IsNullValue(const FieldDescriptor& field, std::string_view record, const FieldDescriptor* nullFlags)
{
    // Without a flags field, without a bit of its own, or with a bit beyond the flags' width, a
    // field cannot be null. The last test also keeps the read below inside the flags.
    if (!nullFlags || field.nullBit < 0 || static_cast<std::size_t>(field.nullBit / 8) >= nullFlags->width)
        return false;
    // Bits are counted from the lowest bit of the first byte: bit 10 is bit 2 of byte 1.
    const auto byte = static_cast<unsigned char>(record[nullFlags->offset + static_cast<std::size_t>(field.nullBit / 8)]);
    if ((byte >> (field.nullBit % 8) & 1) == 0)
        return false;
    // A null value's bytes are blank (or zero). Some writers blank a new record's _NullFlags
    // too, which sets bits of fields that hold values: the value wins.
    return record.substr(field.offset, field.width).find_first_not_of(Padding) == std::string_view::npos;
}

// The bytes of a value without the unused rest of a variable-length field. Fields without a length
// bit, or with that bit clear, fill their whole width and are returned unchanged.
std::string_view StoredValue(const FieldDescriptor& field, std::string_view record, const FieldDescriptor* nullFlags)
{
    std::string_view stored = record.substr(field.offset, field.width);
    // A width of 0 is ruled out here because the last byte is read below.
    if (field.lengthBit < 0 || !nullFlags || field.width == 0 || static_cast<std::size_t>(field.lengthBit / 8) >= nullFlags->width)
        return stored;
    const auto byte = static_cast<unsigned char>(record[nullFlags->offset + static_cast<std::size_t>(field.lengthBit / 8)]);
    if ((byte >> (field.lengthBit % 8) & 1) == 0)
        return stored;
    // The value is shorter than the field: its length is in the field's last byte.
    const std::size_t length = static_cast<unsigned char>(stored.back());
    // The last byte holds the length, so at most width - 1 bytes can be value. In a field of 10, a
    // last byte of 3 gives 3 bytes, and a damaged 200 gives 9.
    return stored.substr(0, std::min<std::size_t>(length, field.width - 1u));
}

} // namespace velk::ostrad
