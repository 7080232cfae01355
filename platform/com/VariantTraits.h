#pragma once

// How a C++ type travels in a Variant: its declared type, its type-library name, and the
// conversions both ways. Dispatch and event maps deduce member and parameter types from these.
//
// A further type (a picture or font interface, a date class) joins by specialising
// VariantTraits with: `type` (the VARTYPE it travels as), `typeName` (as the type library
// prints it), `static HRESULT FromVariant(const Variant&, T&)` (convert, or fail with
// DISP_E_TYPEMISMATCH / DISP_E_OVERFLOW) and `static Variant ToVariant(const T&)`.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/com/Variant.h"

namespace velk::com {

// An OLE colour: an RGB value 0x00BBGGRR, or 0x80000000 plus a system colour index.
using OLE_COLOR = std::uint32_t;

template<typename T>
struct VariantTraits;

namespace detail {

template<typename T>
T ExtractConverted(const Variant& converted);
template<> inline bool ExtractConverted<bool>(const Variant& converted) { return converted.GetBool(); }
template<> inline std::int16_t ExtractConverted<std::int16_t>(const Variant& converted) { return converted.GetI2(); }
template<> inline std::int32_t ExtractConverted<std::int32_t>(const Variant& converted) { return converted.GetI4(); }
template<> inline double ExtractConverted<double>(const Variant& converted) { return converted.GetR8(); }
template<> inline DATE ExtractConverted<DATE>(const Variant& converted) { return converted.GetDate(); }
template<> inline std::string ExtractConverted<std::string>(const Variant& converted) { return converted.GetString(); }
template<> inline ComPtr<IDispatch> ExtractConverted<ComPtr<IDispatch>>(const Variant& converted) { return converted.GetDispatch(); }

template<typename T, VARTYPE Declared>
struct ConvertingTraits {
    static constexpr VARTYPE type = Declared;
    static HRESULT FromVariant(const Variant& value, T& result)
    {
        Variant converted;
        if (HRESULT status = value.ChangeType(Declared, converted); FAILED(status))
            return status;
        result = ExtractConverted<T>(converted);
        return S_OK;
    }
    static Variant ToVariant(const T& value) { return Variant(value); }
};

} // namespace detail

template<>
struct VariantTraits<bool> : detail::ConvertingTraits<bool, VT_BOOL> {
    static constexpr std::string_view typeName = "boolean";
};
template<>
struct VariantTraits<std::int16_t> : detail::ConvertingTraits<std::int16_t, VT_I2> {
    static constexpr std::string_view typeName = "short";
};
template<>
struct VariantTraits<std::int32_t> : detail::ConvertingTraits<std::int32_t, VT_I4> {
    static constexpr std::string_view typeName = "long";
};
template<>
struct VariantTraits<double> : detail::ConvertingTraits<double, VT_R8> {
    static constexpr std::string_view typeName = "double";
};
template<>
struct VariantTraits<DATE> : detail::ConvertingTraits<DATE, VT_DATE> {
    static constexpr std::string_view typeName = "DATE";
};
template<>
struct VariantTraits<std::string> : detail::ConvertingTraits<std::string, VT_BSTR> {
    static constexpr std::string_view typeName = "BSTR";
};
template<>
struct VariantTraits<ComPtr<IDispatch>> : detail::ConvertingTraits<ComPtr<IDispatch>, VT_DISPATCH> {
    static constexpr std::string_view typeName = "IDispatch*";
};

// Any value, unconverted.
template<>
struct VariantTraits<Variant> {
    static constexpr VARTYPE type = VT_VARIANT;
    static constexpr std::string_view typeName = "VARIANT";
    static HRESULT FromVariant(const Variant& value, Variant& result)
    {
        result = value.Value();
        return S_OK;
    }
    static Variant ToVariant(const Variant& value) { return value.Value(); }
};

// Colours travel as 32-bit signed integers, so system colours (0x8000000F) are negative on
// the wire; a script that writes them as positive numbers (2147483663) means the same colour.
template<>
struct VariantTraits<OLE_COLOR> {
    static constexpr VARTYPE type = VT_I4;
    static constexpr std::string_view typeName = "OLE_COLOR";
    static HRESULT FromVariant(const Variant& value, OLE_COLOR& result)
    {
        Variant converted;
        if (HRESULT status = value.ChangeType(VT_R8, converted); FAILED(status))
            return status;
        double number = std::nearbyint(converted.GetR8());
        if (!std::isfinite(number) || number < std::numeric_limits<std::int32_t>::min()
            || number > std::numeric_limits<std::uint32_t>::max())
            return DISP_E_OVERFLOW;
        result = number < 0 ? static_cast<OLE_COLOR>(static_cast<std::int32_t>(number)) : static_cast<OLE_COLOR>(number);
        return S_OK;
    }
    static Variant ToVariant(OLE_COLOR value) { return Variant(static_cast<std::int32_t>(value)); }
};

} // namespace velk::com
