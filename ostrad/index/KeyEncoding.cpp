// Index keys as bytes that sort the way the values do (see CdxLayout.h).

#include "ostrad/index/KeyEncoding.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace velk::ostrad::cdx {

// Turns numbers, dates and logicals into byte strings whose plain unsigned byte order is the order
// of the values, and turns number and date keys back. Dates go through the number form, and a key
// length of 4 selects the integer form in both directions. A search first passes its value through
// EncodeSeekValue, which refuses a type other than the key's, and then orders stored keys against
// the result with CompareWithValue.
std::string EncodeNumber(double value)
{
    if (value == 0)
        value = 0; // -0 sorts with 0
    if (std::isnan(value))
        value = std::numeric_limits<double>::quiet_NaN();
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // A negative value is inverted whole, so a larger magnitude sorts lower; any other value only
    // gets its top bit set, which puts it above all negatives. 1.0 (3FF0000000000000) becomes
    // BFF0000000000000 and -1.0 (BFF0000000000000) becomes 400FFFFFFFFFFFFF.
    bits = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t(1) << 63);
    std::string key(8, '\0');
    for (int i = 0; i < 8; ++i)
        key[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (56 - 8 * i));
    return key;
}

std::string EncodeInteger(double value)
{
    // The clamp must come before the cast, since converting a double outside the 32-bit range is
    // undefined; NaN would pass through the clamp, so it becomes 0 first. -1 gives 7FFFFFFF, just
    // below 80000000 for 0.
    const double clamped = std::isnan(value) ? 0 : std::clamp(std::trunc(value), -2147483648.0, 2147483647.0);
    const std::uint32_t bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped)) ^ 0x80000000u;
    std::string key(4, '\0');
    for (int i = 0; i < 4; ++i)
        key[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (24 - 8 * i));
    return key;
}

std::string EncodeNumberKey(double value, std::size_t keyLength)
{
    return keyLength == IntegerKeyLength ? EncodeInteger(value) : EncodeNumber(value);
}

double DecodeNumber(std::string_view key)
{
    if (key.size() == IntegerKeyLength) {
        std::uint32_t bits = 0;
        for (char c : key)
            bits = bits << 8 | static_cast<unsigned char>(c);
        return static_cast<double>(static_cast<std::int32_t>(bits ^ 0x80000000u));
    }
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8 && i < key.size(); ++i)
        bits = bits << 8 | static_cast<unsigned char>(key[i]);
    // Undoes EncodeNumber: a set top bit marks a value that was not negative.
    bits = (bits >> 63) != 0 ? bits & ~(std::uint64_t(1) << 63) : ~bits;
    return std::bit_cast<double>(bits);
}

std::string EncodeDate(Date date) { return EncodeNumber(date.IsEmpty() ? 0.0 : static_cast<double>(date.DayNumber())); }

Date DecodeDate(std::string_view key)
{
    const double day = DecodeNumber(key);
    // Written as a negation so that NaN fails it too; the upper bound keeps the cast below in
    // range. The blank date, stored as 0, comes back blank here.
    if (!(day >= 1 && day < 1e8))
        return Date();
    return Date::FromDayNumber(static_cast<std::int64_t>(day));
}

Result<std::string> EncodeSeekValue(const KeyValue& value, char keyType, std::size_t keyLength, const std::string& where)
{
    auto mismatch = [&] {
        return Error{where, std::string("a value of type ") + value.type + " cannot be sought in a key of type " + keyType};
    };
    switch (keyType) {
    case 'C':
        if (value.type != 'C')
            return mismatch();
        return std::string(value.text);
    case 'N':
        if (value.type != 'N')
            return mismatch();
        return EncodeNumberKey(value.number, keyLength);
    case 'D':
        if (value.type != 'D')
            return mismatch();
        return EncodeDate(value.date);
    case 'L':
        if (value.type != 'L')
            return mismatch();
        return std::string(1, value.logical ? 'T' : 'F').substr(0, keyLength);
    default:
        return mismatch();
    }
}

int CompareWithValue(std::string_view key, std::string_view value, char keyType)
{
    if (keyType != 'C') {
        int order = key.compare(value);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    const std::size_t common = std::min(key.size(), value.size());
    int order = std::memcmp(key.data(), value.data(), common);
    if (order != 0)
        return order < 0 ? -1 : 1;
    // The key counts as blank-filled past its end: "AB" equals "AB  " but sorts before "AB C". In
    // the other direction a longer key is not looked at past the value, so "SMITHSON" equals
    // "SMITH".
    for (std::size_t i = common; i < value.size(); ++i)
        if (value[i] != ' ')
            return static_cast<unsigned char>(value[i]) > ' ' ? -1 : 1;
    return 0;
}

std::string KeyText(std::string_view key, char keyType)
{
    switch (keyType) {
    case 'N': {
        char buffer[64];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, DecodeNumber(key));
        return error == std::errc() ? std::string(buffer, end) : std::string("?");
    }
    case 'D': return DecodeDate(key).IsEmpty() ? std::string() : DecodeDate(key).ToStored();
    default: {
        std::size_t end = key.size();
        while (end > 0 && key[end - 1] == ' ')
            --end;
        return std::string(key.substr(0, end));
    }
    }
}

} // namespace velk::ostrad::cdx
