// Result codes of the component interfaces, with their usual numeric values.

#include "platform/com/HResult.h"

#include <array>
#include <cstdio>

namespace velk::com {
namespace {

// Turns result codes into text: the hexadecimal number, the symbolic name and the standard
// description. A constant table holds one row per known code; HResultName and StandardErrorText
// look a code up through FindKnown and hand out one column, while DescribeHResult joins the number
// and the name. An unlisted code is no error: the lookups give an empty view. The views point at
// string literals, so they stay valid for the whole run.
struct KnownCode {
    HRESULT code;
    std::string_view name;
    std::string_view text;
};

// The array size is deduced, so a new row needs no count changed. The scan stops at the first
// match, so a second row with the same number would never be found; CONNECT_E_NOCONNECTION shares
// its number with SELFREG_E_TYPELIB and has no row.
constexpr std::array knownCodes{
    KnownCode{S_OK, "S_OK", ""},
    KnownCode{S_FALSE, "S_FALSE", ""},
    KnownCode{E_NOTIMPL, "E_NOTIMPL", "Not implemented"},
    KnownCode{E_NOINTERFACE, "E_NOINTERFACE", "No such interface supported"},
    KnownCode{E_POINTER, "E_POINTER", "Invalid pointer"},
    KnownCode{E_ABORT, "E_ABORT", "Operation aborted"},
    KnownCode{E_FAIL, "E_FAIL", "Unspecified error"},
    KnownCode{E_UNEXPECTED, "E_UNEXPECTED", "Catastrophic failure"},
    KnownCode{E_ACCESSDENIED, "E_ACCESSDENIED", "Access denied"},
    KnownCode{E_HANDLE, "E_HANDLE", "Invalid handle"},
    KnownCode{E_OUTOFMEMORY, "E_OUTOFMEMORY", "Out of memory"},
    KnownCode{E_INVALIDARG, "E_INVALIDARG", "The parameter is incorrect"},
    KnownCode{DISP_E_UNKNOWNINTERFACE, "DISP_E_UNKNOWNINTERFACE", "Unknown interface"},
    KnownCode{DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND", "Member not found"},
    KnownCode{DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND", "Parameter not found"},
    KnownCode{DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH", "Type mismatch"},
    KnownCode{DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME", "Unknown name"},
    KnownCode{DISP_E_NONAMEDARGS, "DISP_E_NONAMEDARGS", "No named arguments"},
    KnownCode{DISP_E_BADVARTYPE, "DISP_E_BADVARTYPE", "Bad variable type"},
    KnownCode{DISP_E_EXCEPTION, "DISP_E_EXCEPTION", "Exception occurred"},
    KnownCode{DISP_E_OVERFLOW, "DISP_E_OVERFLOW", "Out of present range"},
    KnownCode{DISP_E_BADINDEX, "DISP_E_BADINDEX", "Invalid index"},
    KnownCode{DISP_E_UNKNOWNLCID, "DISP_E_UNKNOWNLCID", "Unknown language"},
    KnownCode{DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT", "Invalid number of parameters"},
    KnownCode{DISP_E_PARAMNOTOPTIONAL, "DISP_E_PARAMNOTOPTIONAL", "Parameter not optional"},
    KnownCode{TYPE_E_ELEMENTNOTFOUND, "TYPE_E_ELEMENTNOTFOUND", "Element not found"},
    KnownCode{TYPE_E_CANTLOADLIBRARY, "TYPE_E_CANTLOADLIBRARY", "Error loading type library"},
    KnownCode{CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION", "Class does not support aggregation"},
    KnownCode{CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE", "Class not available"},
    KnownCode{REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "Class not registered"},
    KnownCode{SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB", "Failed to register the type library"},
    KnownCode{SELFREG_E_CLASS, "SELFREG_E_CLASS", "Failed to register the class"},
    KnownCode{CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT", "The sink cannot receive events"},
    KnownCode{CTL_E_ILLEGALFUNCTIONCALL, "CTL_E_ILLEGALFUNCTIONCALL", "Illegal function call"},
    KnownCode{CTL_E_OVERFLOW, "CTL_E_OVERFLOW", "Overflow"},
    KnownCode{CTL_E_OUTOFMEMORY, "CTL_E_OUTOFMEMORY", "Out of memory"},
    KnownCode{CTL_E_INVALIDPROPERTYVALUE, "CTL_E_INVALIDPROPERTYVALUE", "Invalid property value"},
    KnownCode{CTL_E_INVALIDPROPERTYARRAYINDEX, "CTL_E_INVALIDPROPERTYARRAYINDEX", "Invalid property array index"},
    KnownCode{CTL_E_SETNOTSUPPORTEDATRUNTIME, "CTL_E_SETNOTSUPPORTEDATRUNTIME", "Property cannot be set at run time"},
    KnownCode{CTL_E_SETNOTSUPPORTED, "CTL_E_SETNOTSUPPORTED", "Property is read-only"},
    KnownCode{CTL_E_SETNOTPERMITTED, "CTL_E_SETNOTPERMITTED", "Property cannot be set on this control"},
    KnownCode{CTL_E_GETNOTSUPPORTEDATRUNTIME, "CTL_E_GETNOTSUPPORTEDATRUNTIME", "Property cannot be read at run time"},
    KnownCode{CTL_E_GETNOTSUPPORTED, "CTL_E_GETNOTSUPPORTED", "Property is write-only"},
    KnownCode{CTL_E_PROPERTYNOTFOUND, "CTL_E_PROPERTYNOTFOUND", "Property not found"},
};

// The pointer refers to the static table, so callers may keep it; null means the code has no row.
const KnownCode* FindKnown(HRESULT result)
{
    for (const KnownCode& known : knownCodes)
        if (known.code == result)
            return &known;
    return nullptr;
}

} // namespace

std::string FormatHResult(HRESULT result)
{
    // "0x", eight digits and the terminating null: 2 + 8 + 1 = 11.
    char text[11];
    // %X takes an unsigned value, and failures are negative: -2147352571 prints as 0x80020005.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

// DescribeHResult relies on the empty view for an unlisted code to leave out the parentheses.
std::string_view HResultName(HRESULT result)
{
    const KnownCode* known = FindKnown(result);
    return known ? known->name : std::string_view{};
}

std::string DescribeHResult(HRESULT result)
{
    std::string text = FormatHResult(result);
    // 0x80004005 becomes "0x80004005 (E_FAIL)"; a code without a row keeps only its number.
    if (std::string_view name = HResultName(result); !name.empty())
        text.append(" (").append(name).append(")");
    return text;
}

// Empty has two causes: the code has no row, or its row has no text, as with S_OK and S_FALSE. Use
// HResultName to tell them apart.
std::string_view StandardErrorText(HRESULT result)
{
    const KnownCode* known = FindKnown(result);
    return known ? known->text : std::string_view{};
}

} // namespace velk::com
