#pragma once

// The type library model: what a module tells containers and scripts about its classes.
//
// A library (name, version, language 1033, GUID, help string) holds dispatch interfaces
// (the members of a control's dispatch map), event interfaces (its event map) and classes
// (a class implements a dispatch interface and sources an event interface). The dispatch
// and event maps produce their interface descriptions, so each member is declared once.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"
#include "platform/com/Interfaces.h"
#include "platform/com/Variant.h"

namespace velk::com {

struct ParameterInfo {
    std::string name;
    VARTYPE type = VT_EMPTY; // VT_BYREF set for a by-reference parameter
    std::string typeName;    // as the description prints it: "short*", "BSTR", "OLE_COLOR"
};

enum class MemberKind { Property, Method };

struct MemberInfo {
    DISPID id = DISPID_UNKNOWN;
    std::string name;
    MemberKind kind = MemberKind::Method;
    VARTYPE type = VT_EMPTY;                // property type, or a method's result (VT_EMPTY: none)
    std::string typeName;                   // "void" for a method without result
    std::vector<ParameterInfo> parameters;  // a method's parameters, an indexed property's indexes
    bool readable = true;                   // properties: has a get
    bool writable = true;                   // properties: has a put
    std::string helpString;
};

struct InterfaceInfo {
    std::string name;
    IID iid;
    std::string helpString;
    std::vector<MemberInfo> members; // in declaration order

    const MemberInfo* FindMember(DISPID id) const;
};

struct CoClassInfo {
    std::string name;
    CLSID clsid;
    std::string helpString;
    std::string dispatchInterface; // the default interface, by name
    std::string eventInterface;    // the default source interface, by name; may be empty
    bool control = true;
};

struct TypeLibrary {
    std::string name;
    GUID libid;
    std::uint16_t majorVersion = 1;
    std::uint16_t minorVersion = 0;
    LCID lcid = LCID_ENGLISH_US;
    std::string helpString;
    std::vector<InterfaceInfo> interfaces;
    std::vector<CoClassInfo> classes;

    const InterfaceInfo* FindInterface(std::string_view interfaceName) const;
    const InterfaceInfo* FindInterface(REFIID iid) const;
};

// Checks what a library promises: interface and class ids unique, each class naming
// interfaces of the library, member ids unique within an interface.
Result<void> Validate(const TypeLibrary& library);

// The library as IDL-like text, one declaration per line, interfaces in order.
std::string PrintIdl(const TypeLibrary& library);

// The IDL name of a declared type: VT_I2 "short", VT_BSTR "BSTR", VT_BOOL "boolean", a
// by-reference type with "*".
std::string IdlTypeName(VARTYPE type);

// Type information of one interface, as IDispatch::GetTypeInfo hands it out.
struct ITypeInfo : IUnknown {
    static constexpr IID Iid = GuidLiteral("{00020401-0000-0000-C000-000000000046}");
    // Valid while the type information is referenced.
    virtual const InterfaceInfo& Describe() = 0;

protected:
    ~ITypeInfo() = default;
};

// A module's type library, as DllGetTypeLibrary hands it out.
struct ITypeLib : IUnknown {
    static constexpr IID Iid = GuidLiteral("{00020402-0000-0000-C000-000000000046}");
    // Valid while the library is referenced.
    virtual const TypeLibrary& Describe() = 0;

protected:
    ~ITypeLib() = default;
};

// Wrap descriptions that live as long as the module (static objects).
ComPtr<ITypeInfo> MakeTypeInfo(const InterfaceInfo& description);
ComPtr<ITypeLib> MakeTypeLib(const TypeLibrary& description);

} // namespace velk::com
