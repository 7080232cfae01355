#pragma once

// Field descriptors of a data file and the rules by which a field's stored text turns into a
// typed value and back. The stored text is what the record holds, byte for byte (code page of
// the file, Windows-1252 by default).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "ostrad/Date.h"

namespace velk::ostrad {

// The type letters of the descriptors. A file may hold other letters (written by other
// tools); such a field reads as its raw text and refuses typed assignment.
namespace FieldTypes {
inline constexpr char Character = 'C'; // text, 1 to 254 bytes, padded with trailing blanks
inline constexpr char Date = 'D';      // CCYYMMDD, or blanks
inline constexpr char Numeric = 'N';   // right-aligned decimal text with `decimals` digits after the point
inline constexpr char Float = 'F';     // as N
inline constexpr char Logical = 'L';   // T, F, Y, N, ? or blank
inline constexpr char Memo = 'M';      // memo-file block number
inline constexpr char Binary = 'B';    // memo-file block number (binary data)
inline constexpr char General = 'G';   // memo-file block number (OLE data)
inline constexpr char Blob = 'W';      // memo-file block number (binary data; Visual FoxPro)
inline constexpr char Varchar = 'V';   // text of up to the width (Visual FoxPro; length in _NullFlags)
inline constexpr char Varbinary = 'Q'; // bytes of up to the width (as V)
inline constexpr char NullFlags = '0'; // _NullFlags: a bit per nullable field and per V or Q field
} // namespace FieldTypes

// The descriptor's flags byte (offset 18) as Visual FoxPro writes it.
namespace FieldFlags {
inline constexpr std::uint8_t System = 0x01;   // a column of the table's own (_NullFlags), not data
inline constexpr std::uint8_t Nullable = 0x02; // has a bit in _NullFlags that marks it null
inline constexpr std::uint8_t Binary = 0x04;
} // namespace FieldFlags

struct FieldDescriptor {
    std::string name;           // upper case, 1 to 10 characters
    char type = 'C';            // one of FieldTypes, or another letter a foreign file holds
    std::uint16_t width = 0;    // bytes in the record
    std::uint8_t decimals = 0;  // digits after the point (N, F)
    std::uint32_t offset = 0;   // from the start of the record; the deletion flag is byte 0
    std::uint8_t flags = 0;     // FieldFlags (0 in files other than Visual FoxPro's)
    std::int16_t nullBit = -1;   // the bit of _NullFlags that marks the value null; -1 for none
    std::int16_t lengthBit = -1; // V, Q: the bit of _NullFlags that says the last byte holds the length

    // B of width 8 is a FoxPro (0x30 family) double, not a memo pointer.
    bool IsMemo() const
    {
        return type == FieldTypes::Memo || type == FieldTypes::General || type == FieldTypes::Blob
            || (type == FieldTypes::Binary && width != 8);
    }
    bool IsSystem() const { return (flags & FieldFlags::System) != 0; }
    // FoxPro (0x30 family) binary numbers: I integer, Y currency, B double.
    bool IsBinaryNumber() const
    {
        return (type == 'I' && width == 4) || (type == 'Y' && width == 8) || (type == FieldTypes::Binary && width == 8);
    }
    bool IsNumeric() const { return type == FieldTypes::Numeric || type == FieldTypes::Float; }
};

// What a caller asks for when creating a file: `velk dbf create --field NAME:TYPE[:WIDTH[:DEC]]`.
// Width 0 takes the type's fixed or default width (D 8, L 1, M/B/G 10, C 10, N 10).
struct FieldSpec {
    std::string name;
    char type = 'C';
    std::uint16_t width = 0;
    std::uint8_t decimals = 0;
};

// Checks a spec and fills in the fixed and default widths; the error names the field.
Result<FieldSpec> NormaliseFieldSpec(const FieldSpec& spec);

// Parses "NAME:TYPE[:WIDTH[:DEC]]".
Result<FieldSpec> ParseFieldSpec(std::string_view text);

enum class Logical : std::uint8_t { False, True, Unknown };

// The numeric value of N/F text: leading blanks, an optional sign, digits with one optional
// point. Blank text is nullopt (an empty number, which reads as 0 in expressions); so is text
// that is not a number (asterisks of an overflowed value, or garbage another tool wrote). A
// decimal comma in place of the point (as some writers store numbers) is read as the point.
std::optional<double> ParseNumber(std::string_view stored);

// T, t, Y, y are true; F, f, N, n false; '?', blank and anything else unknown.
Logical ParseLogical(std::string_view stored);

// The value of a FoxPro binary number field (IsBinaryNumber()): I a little-endian 32-bit
// integer, Y a 64-bit integer in ten-thousandths, B a little-endian double.
double BinaryNumber(const FieldDescriptor& field, std::string_view stored);

// A FoxPro T field (a day number and milliseconds, little-endian 32-bit each) as
// CCYYMMDDhhmmss, or empty when the day is 0.
std::string DateTimeText(std::string_view stored);

// dBASE's text for a number in a field of `width` with `decimals`: rounded half away from zero,
// right-aligned, blank-padded; asterisks over the whole width when it does not fit.
std::string FormatNumber(double value, int width, int decimals);
// The same for a number given as decimal text (an optional sign, digits with at most one
// point), digit for digit, never through a double: 123456789012345.6789 stays itself in
// N(20,4). nullopt for text of another form (an exponent, say), which goes through
// ParseNumber and FormatNumber instead.
std::optional<std::string> FormatDecimalText(std::string_view text, int width, int decimals);

// Trims a stored value the way `velk dbf dump --csv` shows it: C and M without trailing
// blanks, N and F without leading and trailing blanks, D as CCYYMMDD or empty, L as T or F or
// empty; FoxPro binary numbers as their shortest decimal text, T as DateTimeText. Memo fields
// must be given the memo's text, not the block number.
std::string TrimmedText(const FieldDescriptor& field, std::string_view stored);
// The same, as a part of `stored`, for the types whose value only needs trimming (C, N, F and
// the like); nullopt for the others, whose text TrimmedText makes.
std::optional<std::string_view> TrimmedView(const FieldDescriptor& field, std::string_view stored);

// Whether `field` is null in `record` (the whole record's bytes) by the bits of the table's
// _NullFlags field `nullFlags` (null when the table has none).
bool IsNullValue(const FieldDescriptor& field, std::string_view record, const FieldDescriptor* nullFlags);

// The stored bytes of `field` in `record`: for V and Q fields only the value's own bytes (the
// last byte gives their count when _NullFlags says so), for every other field all its bytes.
std::string_view StoredValue(const FieldDescriptor& field, std::string_view record, const FieldDescriptor* nullFlags);

// A typed value of a field (memo fields as character text).
struct Value {
    char type = 'C';             // C, N, D or L (I, Y and FoxPro B read as N, T as C)
    std::string text;            // C: the text with its trailing blanks (memos: the memo's text)
    double number = 0;           // N: 0 when the field is blank
    bool isBlank = false;        // N, D, L: the field holds blanks (or '?' for L)
    Date date;                   // D
    bool logical = false;        // L: true for T/Y
};

} // namespace velk::ostrad
