#pragma once

// Result codes of the component interfaces, with their usual numeric values.
//
// Bit 31 is the severity (set: failure), bits 16-26 the facility, bits 0-15 the code.
// Control errors are facility 10 (FACILITY_CONTROL) with the code of the matching
// automation error number (380 invalid property value, 383 set not supported, ...).

#include <cstdint>
#include <string>
#include <string_view>

namespace velk::com {

using HRESULT = std::int32_t;
using SCODE = HRESULT;

constexpr HRESULT MakeHResult(std::uint32_t value)
{
    return static_cast<HRESULT>(value);
}

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003);
inline constexpr HRESULT E_ABORT = MakeHResult(0x80004004);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005);
inline constexpr HRESULT E_HANDLE = MakeHResult(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MakeHResult(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = MakeHResult(0x8002000B);
inline constexpr HRESULT DISP_E_UNKNOWNLCID = MakeHResult(0x8002000C);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MakeHResult(0x8002000F);

inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeHResult(0x8002802B);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = MakeHResult(0x80029C4A);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154);
inline constexpr HRESULT SELFREG_E_TYPELIB = MakeHResult(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = MakeHResult(0x80040201);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeHResult(0x80040202);

inline constexpr HRESULT CTL_E_ILLEGALFUNCTIONCALL = MakeHResult(0x800A0005);
inline constexpr HRESULT CTL_E_OVERFLOW = MakeHResult(0x800A0006);
inline constexpr HRESULT CTL_E_OUTOFMEMORY = MakeHResult(0x800A0007);
inline constexpr HRESULT CTL_E_INVALIDPROPERTYVALUE = MakeHResult(0x800A017C);
inline constexpr HRESULT CTL_E_INVALIDPROPERTYARRAYINDEX = MakeHResult(0x800A017D);
inline constexpr HRESULT CTL_E_SETNOTSUPPORTEDATRUNTIME = MakeHResult(0x800A017E);
inline constexpr HRESULT CTL_E_SETNOTSUPPORTED = MakeHResult(0x800A017F);
inline constexpr HRESULT CTL_E_SETNOTPERMITTED = MakeHResult(0x800A0183);
inline constexpr HRESULT CTL_E_GETNOTSUPPORTEDATRUNTIME = MakeHResult(0x800A0189);
inline constexpr HRESULT CTL_E_GETNOTSUPPORTED = MakeHResult(0x800A018A);
inline constexpr HRESULT CTL_E_PROPERTYNOTFOUND = MakeHResult(0x800A01A6);

// "0x80020005".
std::string FormatHResult(HRESULT result);

// The symbolic name of a code this header defines ("DISP_E_TYPEMISMATCH"), or "" for others.
// 0x80040200 is both SELFREG_E_TYPELIB and CONNECT_E_NOCONNECTION; it is named as the former.
std::string_view HResultName(HRESULT result);

// "0x80020005 (DISP_E_TYPEMISMATCH)", or the number alone for an unnamed code.
std::string DescribeHResult(HRESULT result);

// The standard description of a code, used when an error is raised without one
// ("Invalid property value"); "" for codes that have none.
std::string_view StandardErrorText(HRESULT result);

} // namespace velk::com
