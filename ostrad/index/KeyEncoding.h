#pragma once

// Index keys as bytes that sort the way the values do (see CdxLayout.h). Internal to the index
// layer.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "ostrad/Date.h"
#include "ostrad/expression/Expression.h"

namespace velk::ostrad::cdx {

// The 8 sortable bytes of a number (-0 as 0; every NaN alike, after +infinity).
std::string EncodeNumber(double value);
// Tags that other programs keep on integer (I) fields hold 4-byte keys: the 32-bit integer
// big-endian with its sign bit flipped. A number key of that length is one of those.
inline constexpr std::size_t IntegerKeyLength = 4;
std::string EncodeInteger(double value); // truncated, and clamped to 32 bits
// A number key of `keyLength` (8, or IntegerKeyLength) bytes.
std::string EncodeNumberKey(double value, std::size_t keyLength);
// Either form, told apart by the key's length.
double DecodeNumber(std::string_view key);
// A date as its Julian day number, the blank date as 0.
std::string EncodeDate(Date date);
Date DecodeDate(std::string_view key);

// A value to seek, in key form: character text as given (cut at the key length), the other
// types encoded whole. The error names `where` when the value's type is not the key's.
Result<std::string> EncodeSeekValue(const KeyValue& value, char keyType, std::size_t keyLength, const std::string& where);

// Orders a key against a seek value: a character value shorter than the key compares over
// its own length only; one longer compares its excess with blanks.
int CompareWithValue(std::string_view key, std::string_view value, char keyType);

// The text a key shows in dumps and messages (character keys without their trailing blanks,
// numbers in their shortest form, dates CCYYMMDD).
std::string KeyText(std::string_view key, char keyType);

} // namespace velk::ostrad::cdx
