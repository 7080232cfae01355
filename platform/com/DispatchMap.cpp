// Dispatch maps: each scriptable member of a class is declared once, with its dispatch id, name,
// kind and types; from that one declaration come name lookup (GetIDsOfNames), late-bound calls
// (Invoke) and the interface's type-library description.

#include "platform/com/DispatchMap.h"

#include "base/Ascii.h"

#include <cassert>

namespace velk::com {
namespace {

} // namespace

DispatchMap::DispatchMap(InterfaceInfo interfaceDescription, std::vector<Entry> memberEntries, std::string source)
    : description(std::move(interfaceDescription)), entries(std::move(memberEntries)), errorSource(std::move(source))
{
    for (std::size_t index = 0; index < entries.size(); ++index) {
        [[maybe_unused]] bool newId = byId.emplace(entries[index].info.id, index).second;
        [[maybe_unused]] bool newName = byName.emplace(AsciiLower(entries[index].info.name), index).second;
        assert(newId && "two members of a dispatch map share a dispatch id");
        assert(newName && "two members of a dispatch map share a name");
    }
}

DISPID DispatchMap::IdOfName(std::string_view name) const
{
    auto found = byName.find(AsciiLower(name));
    return found == byName.end() ? DISPID_UNKNOWN : entries[found->second].info.id;
}

const DispatchMap::Entry* DispatchMap::Find(DISPID id) const
{
    auto found = byId.find(id);
    return found == byId.end() ? nullptr : &entries[found->second];
}

HRESULT DispatchMap::Invoke(CDispatchTarget& target, DISPID id, WORD flags, std::span<Variant> arguments, Variant* result,
                            EXCEPINFO* excepInfo, std::uint32_t* argumentError) const
{
    const Entry* entry = Find(id);
    if (!entry)
        return DISP_E_MEMBERNOTFOUND;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const bool getOrCall = (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) != 0;
    if (put && getOrCall)
        return E_INVALIDARG;

    const Thunk* thunk = nullptr;
    // A put carries the value after the indexes: a property with one index takes 1 argument to
    // read and 2 to write.
    std::size_t expectedArguments = entry->info.parameters.size();
    if (entry->info.kind == MemberKind::Method) {
        if (!(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        thunk = &entry->get;
    } else if (put) {
        thunk = &entry->put;
        ++expectedArguments;
    } else if (getOrCall) {
        thunk = &entry->get;
    }
    // An empty thunk marks a property that cannot be read or written; calling it would throw
    // std::bad_function_call.
    if (!thunk || !*thunk)
        return DISP_E_MEMBERNOTFOUND;
    if (arguments.size() != expectedArguments)
        return DISP_E_BADPARAMCOUNT;

    // Thunks write their result through a reference, so a caller that passes no result still needs
    // a Variant behind it.
    Variant discarded;
    Variant& answer = result ? *result : discarded;
    try {
        (*thunk)(target, arguments, answer);
        // A setter may return something; a put has no result, so it is cleared.
        if (put)
            answer = Variant();
        return S_OK;
    } catch (const ArgumentFailure& failure) {
        if (argumentError)
            *argumentError = failure.index;
        return failure.code;
    } catch (...) {
        if (excepInfo)
            *excepInfo = CurrentExceptionInfo(errorSource);
        return DISP_E_EXCEPTION;
    }
}

HRESULT CDispatchTarget::GetTypeInfoCount(std::uint32_t* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CDispatchTarget::GetTypeInfo(std::uint32_t index, LCID, ITypeInfo** typeInfo)
{
    if (!typeInfo)
        return E_POINTER;
    *typeInfo = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    // Detach passes the reference on to the caller, who has to release it.
    return CatchAll([&] {
        *typeInfo = MakeTypeInfo(GetDispatchMap().Description()).Detach();
        return S_OK;
    });
}

HRESULT CDispatchTarget::GetIDsOfNames(REFIID iid, std::span<const std::string_view> names, LCID, std::span<DISPID> ids)
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (names.empty() || ids.size() < names.size())
        return E_INVALIDARG;
    for (DISPID& id : ids)
        id = DISPID_UNKNOWN;
    return CatchAll([&] {
        ids[0] = GetDispatchMap().IdOfName(names[0]);
        // Names after the first would be named arguments, which do not exist here. Asking for
        // "List" and "index" fills ids[0], leaves ids[1] at DISPID_UNKNOWN and returns
        // DISP_E_UNKNOWNNAME.
        return ids[0] == DISPID_UNKNOWN || names.size() > 1 ? DISP_E_UNKNOWNNAME : S_OK;
    });
}

HRESULT CDispatchTarget::Invoke(DISPID member, REFIID iid, LCID, WORD flags, std::span<Variant> arguments, Variant* result,
                                EXCEPINFO* excepInfo, std::uint32_t* argumentError)
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    // The map catches what members raise; this catches what building the map might.
    return CatchAll([&] { return GetDispatchMap().Invoke(*this, member, flags, arguments, result, excepInfo, argumentError); });
}

} // namespace velk::com
