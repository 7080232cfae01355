#pragma once

// The automation value: what dispatch arguments, results, event parameters and persisted
// properties carry.
//
// A Variant holds one value of a type from VARENUM, or (with VT_BYREF) a pointer to such a
// value that its owner keeps alive for the duration of a call: a member or an event sink
// writes through it, and the caller sees the change. Booleans are VARIANT_BOOL: -1 for true,
// 0 for false. Dates are days since 30 December 1899, the fraction being the time of day.
//
// Conversions follow the automation rules: empty converts to 0, "" and false; numbers
// convert among each other with rounding to even and a range check (DISP_E_OVERFLOW);
// strings parse as numbers, "True"/"False" or dates (yyyy-mm-dd [hh:mm[:ss]]); null and
// dispatch objects convert to nothing else (DISP_E_TYPEMISMATCH).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

namespace velk::com {

using VARTYPE = std::uint16_t;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12, // only as VT_VARIANT | VT_BYREF, or as a declared type meaning "any"
    VT_UNKNOWN = 13,
    VT_BYREF = 0x4000,
};

using VARIANT_BOOL = std::int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// A date in automation form; distinct from double so that the two convert as their types.
struct DATE {
    double days = 0; // since 30 December 1899; the fraction is the time of day

    friend bool operator==(const DATE&, const DATE&) = default;
};

// The range of an automation date: 1 January 100 to 31 December 9999.
inline constexpr double MinimumDate = -657434.0;
inline constexpr double MaximumDate = 2958465.999988426; // 23:59:59 of the last day

class Variant {
public:
    Variant() = default; // VT_EMPTY
    Variant(std::int16_t value);
    Variant(std::int32_t value);
    Variant(double value);
    Variant(bool value);
    Variant(DATE value);
    Variant(std::string value);
    Variant(std::string_view value);
    Variant(const char* value);
    Variant(ComPtr<IDispatch> value);
    // Any other pointer would silently become a boolean; references are made with ByRef.
    template<typename T>
    Variant(T*) = delete;

    static Variant Null();

    // By-reference forms; the pointee must outlive every use of the variant.
    static Variant ByRef(std::int16_t* target);
    static Variant ByRef(std::int32_t* target);
    static Variant ByRef(double* target);
    static Variant ByRef(DATE* target);
    static Variant ByRef(std::string* target);
    static Variant ByRef(ComPtr<IDispatch>* target);
    static Variant ByRef(Variant* target);
    static Variant ByRefBool(VARIANT_BOOL* target);

    VARTYPE Type() const { return type; }
    VARTYPE BaseType() const { return static_cast<VARTYPE>(type & ~VT_BYREF); }
    bool IsByRef() const { return (type & VT_BYREF) != 0; }
    bool IsEmpty() const { return type == VT_EMPTY; }

    // Readers of a by-value variant of exactly that type (a programmer error otherwise).
    std::int16_t GetI2() const;
    std::int32_t GetI4() const;
    double GetR8() const;
    DATE GetDate() const;
    bool GetBool() const;
    const std::string& GetString() const;
    const ComPtr<IDispatch>& GetDispatch() const;

    // The value itself: a by-value copy of what a by-reference variant points at (through
    // any chain of references to variants); a by-value variant as it is.
    Variant Value() const;

    // The value converted to the by-value type `target` (VT_VARIANT: the value unchanged).
    HRESULT ChangeType(VARTYPE target, Variant& converted) const;

    // For a by-reference variant: converts `value` to the referenced type and stores it
    // there (a reference to a variant takes the value as it is). E_INVALIDARG for a
    // by-value variant; a failed conversion leaves the target unchanged.
    HRESULT AssignThroughReference(const Variant& value) const;

    // Same type and value; by-reference variants are equal when they point at the same place.
    friend bool operator==(const Variant& left, const Variant& right);

    // For messages and test output: "I4 42", "BSTR \"abc\"", "BOOL|BYREF -> BOOL -1".
    std::string Describe() const;

private:
    using Payload = std::variant<std::monostate, std::int16_t, std::int32_t, double, std::string, ComPtr<IDispatch>,
                                 std::int16_t*, std::int32_t*, double*, DATE*, std::string*, ComPtr<IDispatch>*, Variant*>;

    Variant(VARTYPE variantType, Payload value) : type(variantType), payload(std::move(value)) { }

    VARTYPE type = VT_EMPTY;
    Payload payload;
};

// The name of a type as messages show it ("I2", "BSTR|BYREF").
std::string VarTypeName(VARTYPE type);

// Date text as the conversions write and read it: "2000-02-29", or "2000-02-29 13:05:00" when
// there is a time of day. An empty result means the date is outside the automation range.
std::string FormatDate(DATE date);
bool ParseDate(std::string_view text, DATE& date);

// Days since 30 December 1899 of a calendar day, and back (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);

} // namespace velk::com
