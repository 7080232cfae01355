#pragma once

// Event maps and firing. A class declares each event once (dispatch id, name, parameter
// types, by-reference ones included); the declaration gives the event interface's type-
// library description and checks every firing.
//
// Firing calls Invoke(DISPATCH_METHOD) on every sink the container connected, in the order
// they connected. By-reference arguments point at the firing code's variables, so a value
// a sink writes is what the firing code reads after FireEvent returns. A sink's failure
// does not stop the others and is not reported: events are notifications.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/StockMembers.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/Variant.h"

namespace velk::com {

class EventMap {
public:
    explicit EventMap(InterfaceInfo events) : description(std::move(events)) { }

    const InterfaceInfo& Description() const { return description; }
    const MemberInfo* Find(DISPID id) const { return description.FindMember(id); }

    // S_OK when `arguments` match the event's declaration: as many as its parameters, each
    // of the declared type (VT_VARIANT takes any by-value argument); E_INVALIDARG otherwise,
    // DISP_E_MEMBERNOTFOUND for an undeclared event.
    HRESULT Check(DISPID id, std::span<const Variant> arguments) const;

private:
    InterfaceInfo description;
};

class EventMapBuilder {
public:
    EventMapBuilder(std::string interfaceName, IID iid, std::string helpString);

    // Parameters with their declared types; typeName may be left empty for the usual name
    // of the type ("short*" for VT_I2 | VT_BYREF).
    EventMapBuilder& Event(std::string name, DISPID id, std::vector<ParameterInfo> parameters = {});
    // A stock event (Click, DblClick, KeyDown, KeyPress, KeyUp, MouseDown, MouseMove, MouseUp)
    // with its standard name and parameters.
    EventMapBuilder& StockEvent(DISPID id);
    EventMapBuilder& Help(std::string helpString);

    EventMap Build();

private:
    InterfaceInfo description;
};

// The sinks connected to one event source.
class ConnectionPoint {
public:
    // A non-zero cookie for Unadvise.
    std::uint32_t Advise(ComPtr<IDispatch> sink);
    // CONNECT_E_NOCONNECTION for an unknown cookie.
    HRESULT Unadvise(std::uint32_t cookie);
    std::size_t SinkCount() const { return sinks.size(); }

    // Calls every sink connected when the firing starts; a sink may disconnect itself or
    // others while it runs. Each sink gets its own copy of the by-value arguments.
    void Fire(DISPID id, std::span<const Variant> arguments) const;

private:
    std::vector<std::pair<std::uint32_t, ComPtr<IDispatch>>> sinks;
    std::uint32_t nextCookie = 1;
};

// How a container connects its event sink to an object. (One event source per object: the
// object answers this interface directly rather than through a container of connection points.)
struct IConnectionPoint : IUnknown {
    static constexpr IID Iid = GuidLiteral("{B196B286-BAB4-101A-B69C-00AA00341D07}");

    // The sink must answer IDispatch (CONNECT_E_CANNOTCONNECT otherwise); *cookie names the
    // connection for Unadvise.
    virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

// Implements IConnectionPoint over a ConnectionPoint; the concrete class supplies IUnknown.
class CEventSource : public IConnectionPoint {
public:
    HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override;
    HRESULT Unadvise(std::uint32_t cookie) override;

    const ConnectionPoint& EventSinks() const { return sinks; }

protected:
    ~CEventSource() = default;

private:
    ConnectionPoint sinks;
};

// Checks the arguments against the map, then fires them. The caller passes by-reference
// arguments (Variant::ByRef) for by-reference parameters and reads them back afterwards.
HRESULT FireEvent(const EventMap& map, const ConnectionPoint& sinks, DISPID id, std::span<const Variant> arguments);
inline HRESULT FireEvent(const EventMap& map, const ConnectionPoint& sinks, DISPID id,
                         std::initializer_list<Variant> arguments = {})
{
    return FireEvent(map, sinks, id, std::span<const Variant>(arguments.begin(), arguments.size()));
}

// A sink that hands every event to a function (for containers and tests). The function
// may write by-reference arguments with AssignThroughReference.
using EventHandler = std::function<void(DISPID id, std::span<Variant> arguments)>;
ComPtr<IDispatch> MakeEventSink(EventHandler handler);

} // namespace velk::com
