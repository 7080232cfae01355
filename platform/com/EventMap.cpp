// Event maps and firing.

#include "platform/com/EventMap.h"

#include <algorithm>
#include <cassert>

#include "platform/com/DispatchError.h"

namespace velk::com {
namespace {

// Has no type information and knows no names, so it is reached by id alone. It does not filter
// ids: the handler gets whatever id is fired and must sort them itself.
class FunctionSink final : public ComImplements<IDispatch> {
public:
    explicit FunctionSink(EventHandler function) : handler(std::move(function)) { }

    HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo** typeInfo) override
    {
        if (typeInfo)
            *typeInfo = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT GetIDsOfNames(REFIID, std::span<const std::string_view>, LCID, std::span<DISPID> ids) override
    {
        std::fill(ids.begin(), ids.end(), DISPID_UNKNOWN);
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, std::span<Variant> arguments, Variant* result,
                   EXCEPINFO* excepInfo, std::uint32_t*) override
    {
        if (!(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        if (result)
            *result = Variant();
        // A throwing handler becomes DISP_E_EXCEPTION, so its exception does not unwind into the
        // object that fired the event.
        try {
            handler(member, arguments);
            return S_OK;
        } catch (...) {
            if (excepInfo)
                *excepInfo = CurrentExceptionInfo("event sink");
            return DISP_E_EXCEPTION;
        }
    }

private:
    EventHandler handler;
};

// Types must be equal, as nothing is converted: a VT_I4 argument does not fit a VT_I2 parameter.
bool ArgumentMatches(const ParameterInfo& parameter, const Variant& argument)
{
    if (parameter.type == VT_VARIANT)
        return !argument.IsByRef();
    return parameter.type == argument.Type();
}

} // namespace

HRESULT EventMap::Check(DISPID id, std::span<const Variant> arguments) const
{
    const MemberInfo* event = Find(id);
    if (!event)
        return DISP_E_MEMBERNOTFOUND;
    if (arguments.size() != event->parameters.size())
        return E_INVALIDARG;
    for (std::size_t index = 0; index < arguments.size(); ++index)
        if (!ArgumentMatches(event->parameters[index], arguments[index]))
            return E_INVALIDARG;
    return S_OK;
}

EventMapBuilder::EventMapBuilder(std::string interfaceName, IID iid, std::string helpString)
{
    description.name = std::move(interfaceName);
    description.iid = iid;
    description.helpString = std::move(helpString);
}

EventMapBuilder& EventMapBuilder::Event(std::string name, DISPID id, std::vector<ParameterInfo> parameters)
{
    MemberInfo event;
    event.id = id;
    event.name = std::move(name);
    event.kind = MemberKind::Method;
    event.typeName = "void";
    // Fills in missing type names only; a name given by the caller stays.
    for (ParameterInfo& parameter : parameters)
        if (parameter.typeName.empty())
            parameter.typeName = IdlTypeName(parameter.type);
    event.parameters = std::move(parameters);
    description.members.push_back(std::move(event));
    return *this;
}

EventMapBuilder& EventMapBuilder::StockEvent(DISPID id)
{
    // The qualified name is needed because this member function hides the free function of the
    // same name.
    std::optional<MemberInfo> event = velk::com::StockEvent(id);
    assert(event && "not a stock event id");
    if (event)
        description.members.push_back(std::move(*event));
    return *this;
}

// Applies to the event added last, so it has to follow Event or StockEvent.
EventMapBuilder& EventMapBuilder::Help(std::string helpString)
{
    assert(!description.members.empty());
    description.members.back().helpString = std::move(helpString);
    return *this;
}

EventMap EventMapBuilder::Build()
{
    // Moves the description out, so the builder is spent after this call.
    return EventMap(std::move(description));
}

std::uint32_t ConnectionPoint::Advise(ComPtr<IDispatch> sink)
{
    // Cookies count up from 1 and are not handed back: if the first sink leaves, the next one
    // still gets 2. Zero stays free to mean no connection.
    std::uint32_t cookie = nextCookie++;
    sinks.emplace_back(cookie, std::move(sink));
    return cookie;
}

HRESULT ConnectionPoint::Unadvise(std::uint32_t cookie)
{
    auto found = std::ranges::find(sinks, cookie, &std::pair<std::uint32_t, ComPtr<IDispatch>>::first);
    if (found == sinks.end())
        return CONNECT_E_NOCONNECTION;
    // Erasing keeps the remaining sinks in the order they connected, which is the firing order.
    sinks.erase(found);
    return S_OK;
}

void ConnectionPoint::Fire(DISPID id, std::span<const Variant> arguments) const
{
    // The sinks of this moment, each held alive for its call.
    std::vector<ComPtr<IDispatch>> receivers;
    // Looping over sinks itself would break when a sink calls Unadvise during its call, since
    // erasing invalidates the iterators. A sink removed halfway through still receives this event.
    for (const auto& connection : sinks)
        receivers.push_back(connection.second);
    for (const ComPtr<IDispatch>& sink : receivers) {
        // A sink that changes a by-value argument changes only its own copy. Copies of a
        // by-reference argument point at the same variable, so a later sink sees what an earlier
        // one wrote.
        std::vector<Variant> copy(arguments.begin(), arguments.end());
        EXCEPINFO ignored;
        sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, copy, nullptr, &ignored, nullptr);
    }
}

HRESULT FireEvent(const EventMap& map, const ConnectionPoint& sinks, DISPID id, std::span<const Variant> arguments)
{
    // Checking first means that a mismatch reaches no sink at all. S_OK says that the arguments
    // fitted, even with no sinks connected or when sinks failed.
    if (HRESULT status = map.Check(id, arguments); FAILED(status))
        return status;
    sinks.Fire(id, arguments);
    return S_OK;
}

HRESULT CEventSource::Advise(IUnknown* sink, std::uint32_t* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = 0;
    // Storing the sink may run out of memory, which CatchAll returns as E_OUTOFMEMORY; *cookie is
    // then still 0.
    return CatchAll([&] {
        ComPtr<IDispatch> dispatch;
        if (FAILED(sink->QueryInterface(IID_IDispatch, dispatch.ReceiveVoid())) || !dispatch)
            return CONNECT_E_CANNOTCONNECT;
        *cookie = sinks.Advise(std::move(dispatch));
        return S_OK;
    });
}

HRESULT CEventSource::Unadvise(std::uint32_t cookie)
{
    return sinks.Unadvise(cookie);
}

ComPtr<IDispatch> MakeEventSink(EventHandler handler)
{
    return ComPtr<IDispatch>::Adopt(new FunctionSink(std::move(handler)));
}

} // namespace velk::com
