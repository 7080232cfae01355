// The type library model: what a module tells containers and scripts about its classes.

#include "platform/com/TypeLibrary.h"

#include <set>
#include <sstream>

namespace velk::com {
namespace {

// Checks a type library description, prints it as IDL text and wraps descriptions in COM objects.
// Classes refer to their interfaces by name, and Validate is where those names and the uniqueness
// of ids are checked; PrintIdl doesn't call it and prints the names as they stand. PrintIdl writes
// the library header, then each interface through PrintInterface, then the classes, with the small
// helpers here forming ids, strings, attributes and parameter lists. The COM objects keep
// references to the descriptions, so a description must outlive the objects made from it.
std::string GuidBody(const GUID& guid)
{
    std::string text = FormatGuid(guid);
    return text.substr(1, text.size() - 2);
}

// Puts a backslash before each quote and backslash so that the text can't end the IDL string
// early: a"b becomes "a\"b".
std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (char character : text) {
        if (character == '"' || character == '\\')
            quoted += '\\';
        quoted += character;
    }
    return quoted + '"';
}

// The separator depends on the text so far, so an empty list gives an empty string and no comma
// leads. KeyDown's parameters give "short* KeyCode, short Shift".
std::string ParameterList(const std::vector<ParameterInfo>& parameters)
{
    std::string text;
    for (const ParameterInfo& parameter : parameters) {
        if (!text.empty())
            text += ", ";
        text += parameter.typeName + " " + parameter.name;
    }
    return text;
}

// `extra` goes between the id and the help string, and an empty one leaves no stray comma. Id -515
// with "readonly" and no help string gives "[id(-515), readonly]".
std::string Attributes(const MemberInfo& member, std::string_view extra)
{
    std::string text = "[id(" + std::to_string(member.id) + ")";
    if (!extra.empty())
        text.append(", ").append(extra);
    if (!member.helpString.empty())
        text += ", helpstring(" + Quoted(member.helpString) + ")";
    return text + "]";
}

// A property that is readable and has no indexes prints as a property; indexed and
// write-only properties print as their get and put methods.
bool PrintsAsProperty(const MemberInfo& member)
{
    return member.kind == MemberKind::Property && member.parameters.empty() && member.readable;
}

// Walks the members twice because a dispinterface lists its properties section before its methods.
// PrintsAsProperty decides the section in both passes, so no member is printed twice or dropped
// between them.
void PrintInterface(std::ostream& out, const InterfaceInfo& interface)
{
    out << "    [ uuid(" << GuidBody(interface.iid) << ")";
    if (!interface.helpString.empty())
        out << ", helpstring(" << Quoted(interface.helpString) << ")";
    out << " ]\n";
    out << "    dispinterface " << interface.name << "\n    {\n        properties:\n";
    for (const MemberInfo& member : interface.members)
        if (PrintsAsProperty(member))
            out << "            " << Attributes(member, member.writable ? "" : "readonly") << " " << member.typeName << " "
                << member.name << ";\n";
    out << "        methods:\n";
    for (const MemberInfo& member : interface.members) {
        if (PrintsAsProperty(member))
            continue;
        if (member.kind == MemberKind::Method) {
            out << "            " << Attributes(member, "") << " " << member.typeName << " " << member.name << "("
                << ParameterList(member.parameters) << ");\n";
            continue;
        }
        // Properties that get this far are indexed or write-only. The two tests are independent,
        // so an indexed property that can be read and written prints two lines with the same id,
        // propget and propput.
        if (member.readable)
            out << "            " << Attributes(member, "propget") << " " << member.typeName << " " << member.name << "("
                << ParameterList(member.parameters) << ");\n";
        if (member.writable) {
            // Works on a copy, as the new value belongs to the put form alone; it goes last, after
            // the indexes.
            std::vector<ParameterInfo> parameters = member.parameters;
            parameters.push_back({"newValue", member.type, member.typeName});
            out << "            " << Attributes(member, "propput") << " void " << member.name << "("
                << ParameterList(parameters) << ");\n";
        }
    }
    out << "    };\n\n";
}

// Reference counting covers this object but not the description it hands out, which is held by
// reference and must live longer.
class TypeInfoObject final : public ComImplements<ITypeInfo> {
public:
    explicit TypeInfoObject(const InterfaceInfo& info) : description(info) { }
    const InterfaceInfo& Describe() override { return description; }

private:
    const InterfaceInfo& description;
};

class TypeLibObject final : public ComImplements<ITypeLib> {
public:
    explicit TypeLibObject(const TypeLibrary& library) : description(library) { }
    const TypeLibrary& Describe() override { return description; }

private:
    const TypeLibrary& description;
};

} // namespace

// The pointer leads into `members`, so changing that vector can invalidate it.
const MemberInfo* InterfaceInfo::FindMember(DISPID id) const
{
    for (const MemberInfo& member : members)
        if (member.id == id)
            return &member;
    return nullptr;
}

// The name must match exactly, including case; if two interfaces share a name, the first is found.
const InterfaceInfo* TypeLibrary::FindInterface(std::string_view interfaceName) const
{
    for (const InterfaceInfo& interface : interfaces)
        if (interface.name == interfaceName)
            return &interface;
    return nullptr;
}

const InterfaceInfo* TypeLibrary::FindInterface(REFIID iid) const
{
    for (const InterfaceInfo& interface : interfaces)
        if (interface.iid == iid)
            return &interface;
    return nullptr;
}

// Stops at the first problem, so an error may not be the only one. Interfaces are checked before
// classes.
Result<void> Validate(const TypeLibrary& library)
{
    const std::string where = "type library " + library.name;
    if (library.name.empty())
        return Error{"type library", "has no name"};
    // Starting with the library's own id makes an interface or class that reuses it fail like any
    // other duplicate.
    std::set<GUID> ids{library.libid};
    for (const InterfaceInfo& interface : library.interfaces) {
        if (!ids.insert(interface.iid).second)
            return Error{where, "interface " + interface.name + " reuses the id " + FormatGuid(interface.iid)};
        // A new set for each interface: dispatch ids must be unique within one interface, but two
        // interfaces may use the same id.
        std::set<DISPID> memberIds;
        for (const MemberInfo& member : interface.members)
            if (!memberIds.insert(member.id).second)
                return Error{where, interface.name + "." + member.name + " reuses dispatch id " + std::to_string(member.id)};
    }
    for (const CoClassInfo& coClass : library.classes) {
        if (!ids.insert(coClass.clsid).second)
            return Error{where, "class " + coClass.name + " reuses the id " + FormatGuid(coClass.clsid)};
        if (!library.FindInterface(coClass.dispatchInterface))
            return Error{where, "class " + coClass.name + " names unknown interface " + coClass.dispatchInterface};
        // The event interface is optional, so an empty name skips the lookup; the dispatch
        // interface gets no such exception.
        if (!coClass.eventInterface.empty() && !library.FindInterface(coClass.eventInterface))
            return Error{where, "class " + coClass.name + " names unknown interface " + coClass.eventInterface};
    }
    return {};
}

std::string PrintIdl(const TypeLibrary& library)
{
    std::ostringstream out;
    out << "[ uuid(" << GuidBody(library.libid) << "), version(" << library.majorVersion << "." << library.minorVersion
        << "), lcid(" << library.lcid << ")";
    if (!library.helpString.empty())
        out << ", helpstring(" << Quoted(library.helpString) << ")";
    out << " ]\nlibrary " << library.name << "\n{\n";
    for (const InterfaceInfo& interface : library.interfaces)
        PrintInterface(out, interface);
    for (const CoClassInfo& coClass : library.classes) {
        out << "    [ uuid(" << GuidBody(coClass.clsid) << ")";
        if (!coClass.helpString.empty())
            out << ", helpstring(" << Quoted(coClass.helpString) << ")";
        if (coClass.control)
            out << ", control";
        out << " ]\n    coclass " << coClass.name << "\n    {\n";
        out << "        [default] dispinterface " << coClass.dispatchInterface << ";\n";
        // "source" marks an interface the class calls out through and its container implements,
        // which is how events are delivered.
        if (!coClass.eventInterface.empty())
            out << "        [default, source] dispinterface " << coClass.eventInterface << ";\n";
        out << "    };\n\n";
    }
    out << "};\n";
    return out.str();
}

std::string IdlTypeName(VARTYPE type)
{
    std::string name;
    // The by-reference flag is masked off for the lookup and comes back as a trailing "*": VT_I2 |
    // VT_BYREF gives "short*", and VT_DISPATCH | VT_BYREF gives "IDispatch**".
    switch (type & ~VT_BYREF) {
    case VT_EMPTY: name = "void"; break;
    case VT_I2: name = "short"; break;
    case VT_I4: name = "long"; break;
    case VT_R8: name = "double"; break;
    case VT_DATE: name = "DATE"; break;
    case VT_BSTR: name = "BSTR"; break;
    case VT_DISPATCH: name = "IDispatch*"; break;
    case VT_ERROR: name = "SCODE"; break;
    case VT_BOOL: name = "boolean"; break;
    case VT_VARIANT: name = "VARIANT"; break;
    case VT_UNKNOWN: name = "IUnknown*"; break;
    default: name = VarTypeName(static_cast<VARTYPE>(type & ~VT_BYREF)); break;
    }
    if (type & VT_BYREF)
        name += '*';
    return name;
}

// Don't pass a temporary: the returned object refers to `description` and doesn't copy it.
ComPtr<ITypeInfo> MakeTypeInfo(const InterfaceInfo& description)
{
    return ComPtr<ITypeInfo>::Adopt(new TypeInfoObject(description));
}

ComPtr<ITypeLib> MakeTypeLib(const TypeLibrary& description)
{
    return ComPtr<ITypeLib>::Adopt(new TypeLibObject(description));
}

} // namespace velk::com
