// Event maps and firing: arguments and by-reference changes reaching the sinks, the error response,
// checking against the declaration, sinks leaving mid-event, and the stock events' numbers.

#include "platform/com/EventMap.h"

#include <gtest/gtest.h>

#include "tests/com/TestComponent.h"

namespace {

using namespace velk::com;
using namespace velk::com::test;

// Checks how a control's events reach its connected sinks. The fixture holds one control and its
// connection point, and Connect attaches a sink that logs an event before running an optional
// reaction, so a log shows the arguments as that sink found them. Events are started either
// through the control's own methods or by calling FireEvent with the class's event map and the
// control's sinks. The stock event test uses neither control nor sink and compares a table of
// numbers and parameter types.
struct Received {
    DISPID id;
    std::vector<Variant> arguments; // by value, as the sink saw them
};

class Events : public testing::Test {
protected:
    // Connects a sink that records every event and then runs `react`.
    std::uint32_t Connect(std::vector<Received>& log, std::function<void(DISPID, std::span<Variant>)> react = {})
    {
        // The log is captured by reference, so it must outlive the events fired at this sink. The
        // reaction is copied, because the parameter is gone once Connect returns.
        ComPtr<IDispatch> sink = MakeEventSink([&log, react](DISPID id, std::span<Variant> arguments) {
            Received received{id, {}};
            // Value() reads through a by-reference argument. The log therefore keeps a copy that
            // later writes through the reference do not alter.
            for (const Variant& argument : arguments)
                received.arguments.push_back(argument.Value());
            log.push_back(std::move(received));
            if (react)
                react(id, arguments);
        });
        std::uint32_t cookie = 0;
        // The local pointer is released when Connect returns, so the connection must hold its own
        // reference for the sink to receive anything afterwards.
        EXPECT_EQ(events->Advise(sink.Get(), &cookie), S_OK);
        EXPECT_NE(cookie, 0u);
        return cookie;
    }

    ComPtr<CComTestCtrl> control = MakeComObject<CComTestCtrl>();
    // Initialised from control, so it must stay declared after it.
    ComPtr<IConnectionPoint> events = control.As<IConnectionPoint>();
};

TEST_F(Events, SinksReceiveArgumentsAndChangeByReferenceOnes)
{
    std::vector<Received> first, second;
    Connect(first, [](DISPID, std::span<Variant> arguments) { arguments[1].AssignThroughReference(Variant("Replaced")); });
    // The second sink sees what the first one wrote, and has the last word.
    Connect(second, [](DISPID, std::span<Variant> arguments) {
        // Sinks run in the order they connected and share one referenced string, which goes from
        // "" to "Replaced" and then to "Replaced twice".
        std::string seen = arguments[1].Value().GetString();
        arguments[1].AssignThroughReference(Variant(seen + " twice"));
    });
    EXPECT_EQ(control->RaiseLookUp("Smi"), "Replaced twice");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].id, eventidLookUp);
    // The second argument is still empty here because the sink logs before its reaction writes.
    EXPECT_EQ(first[0].arguments, (std::vector<Variant>{Variant("Smi"), Variant("")}));
    EXPECT_EQ(second[0].arguments[1], Variant("Replaced"));
}

TEST_F(Events, ErrorResponseIsWrittenBackThroughDispatch)
{
    std::vector<Received> log;
    Connect(log, [](DISPID id, std::span<Variant> arguments) {
        // The response variable is an int16 and Variant(0) is made from an int, so the write has
        // to convert to the referenced type. It turns the preset 1 into 0.
        if (id == DISPID_ERROREVENT)
            arguments[2].AssignThroughReference(Variant(0));
    });
    // Through the control's own dispatch interface, as a script would call it.
    std::vector<Variant> arguments{Variant(-50)};
    Variant result;
    EXPECT_EQ(control->Invoke(dispidReportError, IID_NULL, 0, DISPATCH_METHOD, arguments, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result, Variant(std::int16_t{0}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].arguments, (std::vector<Variant>{Variant(-50), Variant("ComTest1: an error"), Variant(std::int16_t{1})}));

    // Without sinks the preset response stands.
    ComPtr<CComTestCtrl> alone = MakeComObject<CComTestCtrl>();
    EXPECT_EQ(alone->ReportError(-50), 1);
}

TEST_F(Events, FiringIsCheckedAgainstTheDeclaration)
{
    std::vector<Received> log;
    Connect(log);
    const EventMap& map = CComTestCtrl::GetEventMap();
    const ConnectionPoint& sinks = control->EventSinks();
    std::int16_t key = 13;
    std::string text;
    // KeyDown declares a by-reference int16 and a plain int16, and this firing matches both. The
    // refused ones below depart from a declaration or name an event the map lacks.
    EXPECT_EQ(FireEvent(map, sinks, DISPID_KEYDOWN, {Variant::ByRef(&key), Variant(std::int16_t{1})}), S_OK);
    EXPECT_EQ(FireEvent(map, sinks, DISPID_KEYDOWN, {Variant(std::int16_t{13}), Variant(std::int16_t{1})}), E_INVALIDARG)
        << "a by-reference parameter needs a reference";
    EXPECT_EQ(FireEvent(map, sinks, DISPID_KEYDOWN, {Variant::ByRef(&key)}), E_INVALIDARG) << "too few";
    // The argument count and the reference are right, so the number standing where LookUp declares
    // a string is what gets refused.
    EXPECT_EQ(FireEvent(map, sinks, eventidLookUp, {Variant(1), Variant::ByRef(&text)}), E_INVALIDARG) << "wrong type";
    EXPECT_EQ(FireEvent(map, sinks, DISPID_MOUSEDOWN, {}), DISP_E_MEMBERNOTFOUND) << "not in this map";
    EXPECT_EQ(FireEvent(map, sinks, DISPID_CLICK), S_OK);
    // Of six firings, the first KeyDown and the Click arrive. The other four are stopped before
    // the sink is called.
    ASSERT_EQ(log.size(), 2u) << "only the well-formed firings reach the sink";
    EXPECT_EQ(log[0].id, DISPID_KEYDOWN);
    EXPECT_EQ(log[1].id, DISPID_CLICK);
}

TEST_F(Events, SinksMayDisconnectWhileAnEventRuns)
{
    std::vector<Received> first, second;
    std::uint32_t firstCookie = 0;
    // The reaction captures firstCookie by reference because the cookie is assigned after the
    // lambda is made. A copy would still hold 0 when the event runs.
    firstCookie = Connect(first, [&](DISPID, std::span<Variant>) { EXPECT_EQ(events->Unadvise(firstCookie), S_OK); });
    std::uint32_t secondCookie = Connect(second);
    control->RaiseLookUp("a");
    control->RaiseLookUp("b");
    EXPECT_EQ(first.size(), 1u);
    // The second sink gets "a" although the first one left during that same event, and then "b",
    // so a removal must not disturb the round in progress.
    EXPECT_EQ(second.size(), 2u);
    EXPECT_EQ(events->Unadvise(firstCookie), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(events->Unadvise(secondCookie), S_OK);
    EXPECT_EQ(control->EventSinks().SinkCount(), 0u);

    // A sink must answer IDispatch.
    ComPtr<CComTestCtrl> other = MakeComObject<CComTestCtrl>();
    std::uint32_t cookie = 0;
    // A type library object serves as a live object that does not answer IDispatch.
    ComPtr<IUnknown> notASink = ComPtr<IUnknown>(MakeTypeLib(ComTestTypeLibrary()).Get());
    EXPECT_EQ(events->Advise(notASink.Get(), &cookie), CONNECT_E_CANNOTCONNECT);
}

TEST(StockEvents, HaveTheirStandardNumbersAndParameters)
{
    struct Expected {
        DISPID id;
        const char* name;
        std::vector<VARTYPE> parameters;
    };
    const std::vector<Expected> stock{
        {-600, "Click", {}},
        {-601, "DblClick", {}},
        {-602, "KeyDown", {VT_I2 | VT_BYREF, VT_I2}},
        {-603, "KeyPress", {VT_I2 | VT_BYREF}},
        {-604, "KeyUp", {VT_I2 | VT_BYREF, VT_I2}},
        {-605, "MouseDown", {VT_I2, VT_I2, VT_I4, VT_I4}},
        {-606, "MouseMove", {VT_I2, VT_I2, VT_I4, VT_I4}},
        {-607, "MouseUp", {VT_I2, VT_I2, VT_I4, VT_I4}},
    };
    for (const Expected& expected : stock) {
        std::optional<MemberInfo> event = StockEvent(expected.id);
        // Must be fatal, since the lines below dereference the optional.
        ASSERT_TRUE(event) << expected.name;
        EXPECT_EQ(event->name, expected.name);
        std::vector<VARTYPE> types;
        for (const ParameterInfo& parameter : event->parameters)
            types.push_back(parameter.type);
        EXPECT_EQ(types, expected.parameters) << expected.name;
    }
    EXPECT_EQ(DISPID_ERROREVENT, -608);
    EXPECT_FALSE(StockEvent(DISPID_ERROREVENT)) << "each control declares its own Error parameters";
}

} // namespace
