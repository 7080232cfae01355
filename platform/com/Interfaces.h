#pragma once

// The component interfaces: reference counting and interface lookup (IUnknown), late-bound
// calls by dispatch id (IDispatch), object creation (IClassFactory), with the standard
// interface ids and dispatch constants.
//
// Interfaces are abstract classes with virtual members only. An object handed across a
// module boundary is always reached through one of them, and no C++ exception ever leaves
// one of their members: failures are returned as HRESULTs, a member's error text through
// EXCEPINFO.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace velk::com {

class Variant;
struct ITypeInfo;

using ULONG = std::uint32_t;
using DISPID = std::int32_t;
using LCID = std::uint32_t;
using WORD = std::uint16_t;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LCID_ENGLISH_US = 1033;

// Invoke flags; a caller may combine DISPATCH_METHOD | DISPATCH_PROPERTYGET.
inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

// What a member raised: filled by Invoke when it returns DISP_E_EXCEPTION.
struct EXCEPINFO {
    WORD wCode = 0;                // 0 when scode carries the error
    std::string bstrSource;        // the raising class, for messages
    std::string bstrDescription;   // the member's error text
    std::string bstrHelpFile;
    std::uint32_t dwHelpContext = 0;
    SCODE scode = S_OK;            // the error the member raised
};

struct IUnknown {
    static constexpr IID Iid = GuidLiteral("{00000000-0000-0000-C000-000000000046}");

    // On success *object holds an added reference; on E_NOINTERFACE it is null.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default; // objects go through Release, never delete
};

struct IDispatch : IUnknown {
    static constexpr IID Iid = GuidLiteral("{00020400-0000-0000-C000-000000000046}");

    virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(std::uint32_t index, LCID lcid, ITypeInfo** typeInfo) = 0;

    // names[0] is a member name, matched without regard to case; ids receives its dispatch id.
    // Further names (parameter names) are not resolved: they get DISPID_UNKNOWN and the call
    // returns DISP_E_UNKNOWNNAME, as does an unknown member name.
    virtual HRESULT GetIDsOfNames(REFIID iid, std::span<const std::string_view> names, LCID lcid, std::span<DISPID> ids) = 0;

    // arguments are in call order; for a property put the new value comes last, after the
    // indexes of an indexed property. A by-reference argument may be written by the member.
    // On DISP_E_EXCEPTION, excepInfo (when given) holds the raised error; on a conversion
    // failure, argumentError (when given) holds the index of the offending argument.
    virtual HRESULT Invoke(DISPID member, REFIID iid, LCID lcid, WORD flags, std::span<Variant> arguments, Variant* result,
                           EXCEPINFO* excepInfo, std::uint32_t* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

struct IClassFactory : IUnknown {
    static constexpr IID Iid = GuidLiteral("{00000001-0000-0000-C000-000000000046}");

    // outer must be null (no aggregation): CLASS_E_NOAGGREGATION otherwise.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    // A locked server is not unloaded (DllCanUnloadNow answers S_FALSE).
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

inline constexpr IID IID_IUnknown = IUnknown::Iid;
inline constexpr IID IID_IDispatch = IDispatch::Iid;
inline constexpr IID IID_IClassFactory = IClassFactory::Iid;
inline constexpr IID IID_NULL = GUID_NULL;

} // namespace velk::com
