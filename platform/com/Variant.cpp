// The automation value: what dispatch arguments, results, event parameters and persisted properties
// carry.

#include "platform/com/Variant.h"

#include "base/Ascii.h"
#include "base/Calendar.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace velk::com {
namespace {

// Offset of 30 December 1899 from 1 January 1970, in days.
constexpr std::int64_t DateEpochFromUnixEpoch = 25569;

// Only spaces and tabs go. A line break stays in the text, so the parsers that call this reject it
// as an unexpected character.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// A decimal number as text: sign, digits with an optional point, optional exponent.
// "True" and "False" are the numbers -1 and 0, as booleans convert.
HRESULT ParseNumberText(std::string_view text, double& number)
{
    // The output `number` is written only on success, which holds for every return below.
    text = Trim(text);
    if (EqualsIgnoringAsciiCase(text, "true")) {
        number = -1;
        return S_OK;
    }
    if (EqualsIgnoringAsciiCase(text, "false")) {
        number = 0;
        return S_OK;
    }
    // The sign is taken off by hand because from_chars accepts no leading "+". One sign at most is
    // removed, so "+-5" then fails the digit check.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Validate the shape first: from_chars alone would also take "inf", "nan" and hex.
    std::size_t position = 0, digits = 0;
    // Digits on both sides of the point add to one count, so "5." and ".5" both pass while "."
    // alone does not.
    while (position < text.size() && IsDigit(text[position]))
        ++position, ++digits;
    if (position < text.size() && text[position] == '.') {
        ++position;
        while (position < text.size() && IsDigit(text[position]))
            ++position, ++digits;
    }
    // Catches blank text, a lone sign and a lone point: text without digits is a mismatch, not
    // zero.
    if (digits == 0)
        return DISP_E_TYPEMISMATCH;
    if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
        ++position;
        if (position < text.size() && (text[position] == '+' || text[position] == '-'))
            ++position;
        std::size_t exponentDigits = 0;
        while (position < text.size() && IsDigit(text[position]))
            ++position, ++exponentDigits;
        // An exponent mark needs digits after it: "1e5" and "1e-5" pass, "1e" and "1e+" do not.
        if (exponentDigits == 0)
            return DISP_E_TYPEMISMATCH;
    }
    // Anything left over makes the whole text a mismatch, so "12px" is not read as 12.
    if (position != text.size())
        return DISP_E_TYPEMISMATCH;
    double magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The shape is already known to be a number here, so "1e999" reports an overflow and not a
    // type mismatch.
    if (error == std::errc::result_out_of_range)
        return DISP_E_OVERFLOW;
    if (error != std::errc{} || end != text.data() + text.size())
        return DISP_E_TYPEMISMATCH;
    number = negative ? -magnitude : magnitude;
    return S_OK;
}

// The numeric meaning of a by-value variant.
HRESULT NumberOf(const Variant& value, double& number)
{
    // By-reference types match no case and end as a mismatch, so callers pass the result of
    // Value(). Null and objects have no numeric meaning either. True counts as -1, matching
    // VARIANT_TRUE.
    switch (value.Type()) {
    case VT_EMPTY: number = 0; return S_OK;
    case VT_I2: number = value.GetI2(); return S_OK;
    case VT_I4: number = value.GetI4(); return S_OK;
    case VT_R8: number = value.GetR8(); return S_OK;
    case VT_DATE: number = value.GetDate().days; return S_OK;
    case VT_BOOL: number = value.GetBool() ? -1 : 0; return S_OK;
    case VT_BSTR: return ParseNumberText(value.GetString(), number);
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Rounds first and checks the range afterwards, so the limits apply to the rounded value. For 16
// bits, 2.5 gives 2, 3.5 gives 4, 32767.4 gives 32767, and 32767.5 rounds to 32768 and overflows.
// The comparison relies on both limits being exact as doubles, which holds for the 16-bit and
// 32-bit types used here but would not for a 64-bit one.
template<typename Integer>
HRESULT RoundToInteger(double number, Integer& result)
{
    // NaN would pass both range comparisons below, since each is false for it, and casting it to
    // an integer is undefined.
    if (!std::isfinite(number))
        return DISP_E_OVERFLOW;
    double rounded = std::nearbyint(number); // the default rounding mode: half to even
    if (rounded < static_cast<double>(std::numeric_limits<Integer>::min())
        || rounded > static_cast<double>(std::numeric_limits<Integer>::max()))
        return DISP_E_OVERFLOW;
    result = static_cast<Integer>(rounded);
    return S_OK;
}

// Fifteen significant digits hide binary noise, so 0.1 prints as "0.1", but the last bits of a
// double can be lost on the way through text. Large values switch to an exponent: 1e15 prints as
// "1E+15". The longest result fits the buffer. ParseNumberText does not accept the names for NaN
// and infinity back.
std::string FormatReal(double number)
{
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number < 0 ? "-Infinity" : "Infinity";
    char text[32];
    std::snprintf(text, sizeof text, "%.15G", number);
    return text;
}

// Like NumberOf, this expects a by-value variant. Real numbers always use a point, and dates use
// the form that ParseDate reads.
HRESULT TextOf(const Variant& value, std::string& text)
{
    switch (value.Type()) {
    case VT_EMPTY: text.clear(); return S_OK;
    case VT_I2: text = std::to_string(value.GetI2()); return S_OK;
    case VT_I4: text = std::to_string(value.GetI4()); return S_OK;
    case VT_R8: text = FormatReal(value.GetR8()); return S_OK;
    case VT_BOOL: text = value.GetBool() ? "True" : "False"; return S_OK;
    case VT_BSTR: text = value.GetString(); return S_OK;
    case VT_DATE:
        text = FormatDate(value.GetDate());
        // FormatDate signals a date outside the range by an empty string, which becomes an
        // overflow here.
        return text.empty() ? DISP_E_OVERFLOW : S_OK;
    default: return DISP_E_TYPEMISMATCH;
    }
}

// NaN fails both comparisons and so counts as out of range.
bool InDateRange(double days) { return days >= MinimumDate && days <= MaximumDate; }

// Reads exactly `minimum` to `maximum` digits.
bool ReadNumber(std::string_view& text, std::size_t minimum, std::size_t maximum, int& number)
{
    // Stops at `maximum` even when more digits follow; the caller's next Expect then fails on the
    // surplus digit. With too few digits `text` is left as it was, though `number` may already
    // have changed.
    std::size_t count = 0;
    number = 0;
    while (count < text.size() && count < maximum && IsDigit(text[count]))
        number = number * 10 + (text[count++] - '0');
    if (count < minimum)
        return false;
    text.remove_prefix(count);
    return true;
}

// Consumes the character only when it matches, so a chain of reads joined by || stops at the first
// thing that does not fit.
bool Expect(std::string_view& text, char character)
{
    if (text.empty() || text.front() != character)
        return false;
    text.remove_prefix(1);
    return true;
}

} // namespace

Variant::Variant(std::int16_t value) : type(VT_I2), payload(value) { }
Variant::Variant(std::int32_t value) : type(VT_I4), payload(value) { }
Variant::Variant(double value) : type(VT_R8), payload(value) { }
// Stored as a 16-bit -1 or 0, the same payload alternative as VT_I2. Only the type tag tells the
// two apart.
Variant::Variant(bool value) : type(VT_BOOL), payload(static_cast<std::int16_t>(value ? VARIANT_TRUE : VARIANT_FALSE)) { }
// The days are stored as a plain double, shared with VT_R8, whereas a by-reference date keeps a
// DATE pointer. Readers must pick the alternative to match.
Variant::Variant(DATE value) : type(VT_DATE), payload(value.days) { }
Variant::Variant(std::string value) : type(VT_BSTR), payload(std::move(value)) { }
Variant::Variant(std::string_view value) : Variant(std::string(value)) { }
// The pointer must refer to a terminated string; std::string does not take null.
Variant::Variant(const char* value) : Variant(std::string(value)) { }
// A null pointer still makes a VT_DISPATCH variant, meaning "no object", which differs from
// VT_EMPTY.
Variant::Variant(ComPtr<IDispatch> value) : type(VT_DISPATCH), payload(std::move(value)) { }

Variant Variant::Null() { return Variant(VT_NULL, std::monostate{}); }

Variant Variant::ByRef(std::int16_t* target) { return Variant(VT_I2 | VT_BYREF, target); }
Variant Variant::ByRef(std::int32_t* target) { return Variant(VT_I4 | VT_BYREF, target); }
Variant Variant::ByRef(double* target) { return Variant(VT_R8 | VT_BYREF, target); }
Variant Variant::ByRef(DATE* target) { return Variant(VT_DATE | VT_BYREF, target); }
Variant Variant::ByRef(std::string* target) { return Variant(VT_BSTR | VT_BYREF, target); }
Variant Variant::ByRef(ComPtr<IDispatch>* target) { return Variant(VT_DISPATCH | VT_BYREF, target); }
Variant Variant::ByRef(Variant* target) { return Variant(VT_VARIANT | VT_BYREF, target); }
// VARIANT_BOOL is an alias of std::int16_t, so an overload of ByRef could not tell a boolean
// target from an I2 target. The separate name sets the right tag.
Variant Variant::ByRefBool(VARIANT_BOOL* target) { return Variant(VT_BOOL | VT_BYREF, target); }

// The assertion guards the tag, and std::get throws if the payload holds another alternative.
// Where two types share an alternative, as I2 and BOOL or R8 and DATE do, only the assertion
// notices a mix-up, so check Type() first.
std::int16_t Variant::GetI2() const
{
    assert(type == VT_I2);
    return std::get<std::int16_t>(payload);
}

std::int32_t Variant::GetI4() const
{
    assert(type == VT_I4);
    return std::get<std::int32_t>(payload);
}

double Variant::GetR8() const
{
    assert(type == VT_R8);
    return std::get<double>(payload);
}

DATE Variant::GetDate() const
{
    assert(type == VT_DATE);
    return DATE{std::get<double>(payload)};
}

bool Variant::GetBool() const
{
    assert(type == VT_BOOL);
    // Any nonzero value reads as true, not just -1.
    return std::get<std::int16_t>(payload) != VARIANT_FALSE;
}

// The reference points into this variant and ends when the variant is destroyed or assigned.
const std::string& Variant::GetString() const
{
    assert(type == VT_BSTR);
    return std::get<std::string>(payload);
}

const ComPtr<IDispatch>& Variant::GetDispatch() const
{
    assert(type == VT_DISPATCH);
    return std::get<ComPtr<IDispatch>>(payload);
}

// The result never carries VT_BYREF, which ChangeType and Describe rely on. Each reference is read
// at the time of the call, so a later change to the target does not show in the copy.
Variant Variant::Value() const
{
    if (!IsByRef())
        return *this;
    switch (BaseType()) {
    case VT_I2: return Variant(*std::get<std::int16_t*>(payload));
    case VT_I4: return Variant(*std::get<std::int32_t*>(payload));
    case VT_R8: return Variant(*std::get<double*>(payload));
    case VT_DATE: return Variant(*std::get<DATE*>(payload));
    case VT_BSTR: return Variant(*std::get<std::string*>(payload));
    case VT_DISPATCH: return Variant(*std::get<ComPtr<IDispatch>*>(payload));
    case VT_BOOL: return Variant(*std::get<std::int16_t*>(payload) != VARIANT_FALSE);
    case VT_VARIANT: {
        // A variant referring to itself, directly or in a ring, would never end.
        const Variant* target = std::get<Variant*>(payload);
        // Follows at most 16 further links after the first; a longer chain is treated like a ring
        // and yields an empty value.
        for (int depth = 0; target->type == (VT_VARIANT | VT_BYREF); ++depth) {
            if (depth == 16)
                return Variant();
            target = std::get<Variant*>(target->payload);
        }
        // The target is now a plain value or a reference to something other than a variant, so
        // this call goes no deeper.
        return target->Value();
    }
    default: assert(false); return Variant();
    }
}

// Works on a dereferenced copy, so `converted` may be the very variant being converted. It is
// assigned only on success; every failing path returns before touching it.
HRESULT Variant::ChangeType(VARTYPE target, Variant& converted) const
{
    Variant source = Value();
    // This test comes before the one for null and objects, so null to null and object to object
    // succeed as plain copies.
    if (target == VT_VARIANT || source.type == target) {
        converted = std::move(source);
        return S_OK;
    }
    if (source.type == VT_NULL || source.type == VT_DISPATCH)
        return DISP_E_TYPEMISMATCH;
    double number = 0;
    HRESULT result = S_OK;
    switch (target) {
    case VT_EMPTY:
        converted = Variant();
        return S_OK;
    case VT_I2: {
        std::int16_t value = 0;
        if (FAILED(result = NumberOf(source, number)) || FAILED(result = RoundToInteger(number, value)))
            return result;
        converted = Variant(value);
        return S_OK;
    }
    case VT_I4: {
        std::int32_t value = 0;
        if (FAILED(result = NumberOf(source, number)) || FAILED(result = RoundToInteger(number, value)))
            return result;
        converted = Variant(value);
        return S_OK;
    }
    case VT_R8:
        if (FAILED(result = NumberOf(source, number)))
            return result;
        converted = Variant(number);
        return S_OK;
    case VT_BOOL:
        if (FAILED(result = NumberOf(source, number)))
            return result;
        // Text goes through its number too: "False" and "0" give false, "True" and "2" give true,
        // and other words are a mismatch.
        converted = Variant(number != 0);
        return S_OK;
    case VT_DATE: {
        DATE date;
        // Date text is tried first, then a day number: "2000-02-29" and "36585" give the same
        // date. "2000-02-30" fails both readings and is a mismatch.
        if (source.type == VT_BSTR && ParseDate(source.GetString(), date)) {
            converted = Variant(date);
            return S_OK;
        }
        if (FAILED(result = NumberOf(source, number)))
            return result;
        if (!InDateRange(number))
            return DISP_E_OVERFLOW;
        converted = Variant(DATE{number});
        return S_OK;
    }
    case VT_BSTR: {
        std::string text;
        if (FAILED(result = TextOf(source, text)))
            return result;
        converted = Variant(std::move(text));
        return S_OK;
    }
    case VT_DISPATCH:
        // An empty value stands for "no object": how a script clears a picture or font.
        if (source.type != VT_EMPTY)
            return DISP_E_TYPEMISMATCH;
        converted = Variant(ComPtr<IDispatch>());
        return S_OK;
    // By-reference targets end here, as does VT_NULL for a source that is not null.
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Const because the variant itself, type and pointer, stays as it is; only the place it points at
// changes.
HRESULT Variant::AssignThroughReference(const Variant& value) const
{
    if (!IsByRef())
        return E_INVALIDARG;
    if (BaseType() == VT_VARIANT) {
        // Follow references to variants to the place that holds a value; a ring of them has none.
        Variant* target = std::get<Variant*>(payload);
        // The same link limit as in Value(), but here a ring is an error, since there is no place
        // to store into.
        for (int depth = 0; target->type == (VT_VARIANT | VT_BYREF); ++depth) {
            if (depth == 16)
                return E_INVALIDARG;
            target = std::get<Variant*>(target->payload);
        }
        // If the chain ends at a reference to an I4, the value is converted to I4 there. If it
        // ends at a variant holding a value, that variant is replaced whole, type included: one
        // holding I2 7 can become a BSTR. Value() strips any reference first, so no pointer of the
        // caller's is kept.
        if (target->IsByRef())
            return target->AssignThroughReference(value);
        *target = value.Value();
        return S_OK;
    }
    // Converting into a local first keeps the target untouched when the conversion fails.
    Variant converted;
    if (HRESULT result = value.ChangeType(BaseType(), converted); FAILED(result))
        return result;
    switch (BaseType()) {
    case VT_I2: *std::get<std::int16_t*>(payload) = converted.GetI2(); break;
    case VT_I4: *std::get<std::int32_t*>(payload) = converted.GetI4(); break;
    case VT_R8: *std::get<double*>(payload) = converted.GetR8(); break;
    case VT_DATE: *std::get<DATE*>(payload) = converted.GetDate(); break;
    case VT_BSTR: *std::get<std::string*>(payload) = converted.GetString(); break;
    case VT_DISPATCH: *std::get<ComPtr<IDispatch>*>(payload) = converted.GetDispatch(); break;
    case VT_BOOL: *std::get<std::int16_t*>(payload) = converted.GetBool() ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: assert(false); return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

// No conversion takes place: I2 1 differs from I4 1. The type must be compared as well as the
// payload, or I2 -1 would equal true and R8 2 would equal the date 2.
bool operator==(const Variant& left, const Variant& right)
{
    return left.type == right.type && left.payload == right.payload;
}

std::string Variant::Describe() const
{
    std::string text = VarTypeName(type);
    // Value() returns a by-value variant, so this recurses once at most, and a ring of variants
    // prints as "VARIANT|BYREF -> EMPTY".
    if (IsByRef())
        return text + " -> " + Value().Describe();
    switch (type) {
    case VT_I2: return text + " " + std::to_string(GetI2());
    case VT_I4: return text + " " + std::to_string(GetI4());
    case VT_R8: return text + " " + FormatReal(GetR8());
    // Prints the day number instead of calendar text, so dates outside the range can still be
    // shown.
    case VT_DATE: return text + " " + FormatReal(GetDate().days);
    case VT_BOOL: return text + (GetBool() ? " -1" : " 0");
    case VT_BSTR: return text + " \"" + GetString() + "\"";
    case VT_DISPATCH: return text + (GetDispatch() ? " object" : " nothing");
    default: return text;
    }
}

std::string VarTypeName(VARTYPE type)
{
    std::string name;
    switch (type & ~VT_BYREF) {
    case VT_EMPTY: name = "EMPTY"; break;
    case VT_NULL: name = "NULL"; break;
    case VT_I2: name = "I2"; break;
    case VT_I4: name = "I4"; break;
    case VT_R8: name = "R8"; break;
    case VT_DATE: name = "DATE"; break;
    case VT_BSTR: name = "BSTR"; break;
    case VT_DISPATCH: name = "DISPATCH"; break;
    case VT_ERROR: name = "ERROR"; break;
    case VT_BOOL: name = "BOOL"; break;
    case VT_VARIANT: name = "VARIANT"; break;
    case VT_UNKNOWN: name = "UNKNOWN"; break;
    // An unlisted type keeps its number, with the by-reference flag removed first: 77 with the
    // flag gives "VT77|BYREF".
    default: name = "VT" + std::to_string(type & ~VT_BYREF); break;
    }
    if (type & VT_BYREF)
        name += "|BYREF";
    return name;
}

// Expects a month from 1 to 12 and a day of that month, and checks neither; ParseDate does so
// before calling.
std::int64_t DaysFromCivil(int year, int month, int day)
{
    // Counted in 400-year eras from 1 March of year 0, so that the leap day ends a year.
    std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted to round down: year -1 belongs
    // to era -1 as its year 399.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yearOfEra = y - era * 400;
    // March counts as month 0, and the 153 stands for the days in five months from March. 1 March
    // gives 0; 29 February gives 337 + 29 - 1 = 365.
    std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    // For 2000-02-29 the shifted year is 1999: era 4, year 399 of it, day 365. That gives 145635 +
    // 99 - 3 + 365 = 146096, the last day of the era, and finally 36585.
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + DateEpochFromUnixEpoch;
}

// The exact inverse of DaysFromCivil, running the same steps backwards.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    std::int64_t z = days - DateEpochFromUnixEpoch + 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year. On the last day of an era,
    // 146096 - 100 + 4 - 1 = 145999 gives 399; without the last term it would be 146000 and give
    // 400, one year too far.
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February belong to the year that began the March before, so they get one year
    // back.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

std::string FormatDate(DATE date)
{
    // Checked before the cast to whole days, and it also keeps the year within the four digits
    // printed.
    if (!std::isfinite(date.days) || !InDateRange(date.days))
        return {};
    // The whole part counts days and the fraction is the time of day, also before 1899-12-30:
    // -1.25 is 29 December 1899, 06:00.
    double whole = std::trunc(date.days);
    // Rounding to whole seconds absorbs the error of storing a time as a binary fraction. The
    // absolute value makes the time run forward on negative days too.
    long long seconds = std::llround(std::fabs(date.days - whole) * 86400.0);
    // A fraction just below 1 can round up to a full day. It stays at 23:59:59 instead of printing
    // an hour of 24 or moving to the next date.
    if (seconds >= 86400)
        seconds = 86399;
    int year = 0, month = 0, day = 0;
    CivilFromDays(static_cast<std::int64_t>(whole), year, month, day);
    char text[32];
    if (seconds == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02lld:%02lld:%02lld", year, month, day, seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    return text;
}

// `date` is written only on success, so a caller can try another reading after a failure.
bool ParseDate(std::string_view text, DATE& date)
{
    text = Trim(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The year needs exactly four digits, while month and day may have one: "2000-2-9" is
    // accepted.
    if (!ReadNumber(text, 4, 4, year) || !Expect(text, '-') || !ReadNumber(text, 1, 2, month) || !Expect(text, '-')
        || !ReadNumber(text, 1, 2, day))
        return false;
    if (!text.empty()) {
        // A time needs one space before it and at least hours and minutes; seconds may be left
        // out.
        if (!Expect(text, ' ') || !ReadNumber(text, 1, 2, hour) || !Expect(text, ':') || !ReadNumber(text, 2, 2, minute))
            return false;
        if (!text.empty() && (!Expect(text, ':') || !ReadNumber(text, 2, 2, second)))
            return false;
        if (!text.empty())
            return false;
    }
    // The month is tested before DaysInMonth is called with it. That call settles leap years, so
    // 29 February passes only where it exists.
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59
        || second > 59)
        return false;
    double whole = static_cast<double>(DaysFromCivil(year, month, day));
    double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // The time moves away from zero on negative days, as FormatDate expects. 29 December 1899
    // 06:00 is -1 - 0.25 = -1.25; adding would give -0.75, which reads as 18:00 on the 30th.
    date.days = whole < 0 ? whole - fraction : whole + fraction;
    return true;
}

} // namespace velk::com
