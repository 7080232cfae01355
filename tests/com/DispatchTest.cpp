// Dispatch maps: names without regard to case, member fields, get/set pairs, indexed properties,
// methods, by-reference parameters and the calls that do not fit.

#include "platform/com/DispatchMap.h"
#include "platform/com/DispatchCall.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/com/StockMembers.h"
#include "tests/com/TestComponent.h"

namespace {

using namespace velk::com;
using namespace velk::com::test;

// Gathers what one Invoke call can report, so that a test can look at the status, the result and
// the error details of the same call together.
struct Outcome {
    HRESULT status = S_OK;
    Variant result;
    EXCEPINFO error;
    // Starts at a number no argument has. If it is unchanged after the call, Invoke blamed no
    // particular argument.
    std::uint32_t argumentError = 0xFFFFFFFF;
};

// Each test gets its own fixture object and so a new control with its starting values, such as the
// caption "ComTest1" and a count of 0. Get and Put only choose the flag and go through Call.
class Dispatch : public testing::Test {
protected:
    // Arguments are given in declared order, with a property's indexes before the new value, and
    // argumentError counts from 0 in that order. The vector is the call's own copy, but a
    // by-reference Variant in it still points at the caller's variable.
    Outcome Call(DISPID id, WORD flags, std::vector<Variant> arguments = {})
    {
        Outcome outcome;
        outcome.status = control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, arguments, &outcome.result,
                                         &outcome.error, &outcome.argumentError);
        return outcome;
    }
    Outcome Get(DISPID id, std::vector<Variant> indexes = {}) { return Call(id, DISPATCH_PROPERTYGET, std::move(indexes)); }
    Outcome Put(DISPID id, std::vector<Variant> arguments) { return Call(id, DISPATCH_PROPERTYPUT, std::move(arguments)); }

    // Drops the status and returns just the id, so a failed lookup shows up as DISPID_UNKNOWN
    // written over the initial 0.
    DISPID IdOf(std::string_view name)
    {
        std::string_view names[] = {name};
        DISPID id = 0;
        control->GetIDsOfNames(IID_NULL, names, LOCALE_USER_DEFAULT, std::span<DISPID>(&id, 1));
        return id;
    }

    ComPtr<CComTestCtrl> control = MakeComObject<CComTestCtrl>();
};

TEST_F(Dispatch, NamesResolveWithoutRegardToCase)
{
    EXPECT_EQ(IdOf("Caption"), dispidCaption);
    EXPECT_EQ(IdOf("CAPTION"), dispidCaption);
    EXPECT_EQ(IdOf("additem"), dispidAddItem);
    EXPECT_EQ(IdOf("backcolor"), DISPID_BACKCOLOR);
    EXPECT_EQ(IdOf("Refresh"), DISPID_REFRESH);
    // A name has to match in full; a mere beginning of "Caption" is not found.
    EXPECT_EQ(IdOf("Captio"), DISPID_UNKNOWN);

    std::string_view unknown[] = {"NoSuchMember"};
    DISPID id = 0;
    EXPECT_EQ(control->GetIDsOfNames(IID_NULL, unknown, 0, std::span<DISPID>(&id, 1)), DISP_E_UNKNOWNNAME);
    // The first name is the member, the next one a parameter of it. Parameter names are not
    // resolved, so the call as a whole fails, yet the member's id is still filled in.
    std::string_view withParameter[] = {"AddItem", "item"};
    DISPID ids[2] = {};
    EXPECT_EQ(control->GetIDsOfNames(IID_NULL, withParameter, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], dispidAddItem);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(Dispatch, MemberFieldPropertyStoresThenNotifies)
{
    EXPECT_EQ(Get(dispidCaption).result, Variant("ComTest1"));
    EXPECT_EQ(Put(dispidCaption, {Variant(12)}).status, S_OK); // converted to the field's type
    EXPECT_EQ(control->caption, "12");
    EXPECT_EQ(control->captionChanges, 1);
    // A caller combining method and get flags reads the property, as scripting hosts do.
    EXPECT_EQ(Call(dispidCaption, DISPATCH_METHOD | DISPATCH_PROPERTYGET).result, Variant("12"));

    // The integer 0 is converted to false on the way in, and the property reads back as a boolean
    // rather than as the number that was put.
    EXPECT_EQ(Put(dispidVisible, {Variant(0)}).status, S_OK);
    EXPECT_FALSE(control->visible);
    EXPECT_EQ(Get(dispidVisible).result, Variant(false));
    EXPECT_EQ(Get(dispidVisible).result.Type(), VT_BOOL);
}

TEST_F(Dispatch, GetSetPairsConvertArguments)
{
    EXPECT_EQ(Put(dispidCount, {Variant("7")}).status, S_OK);
    EXPECT_EQ(control->count, 7);
    EXPECT_EQ(Get(dispidCount).result, Variant(std::int16_t{7}));

    EXPECT_EQ(Put(dispidStarted, {Variant("2024-01-31")}).status, S_OK);
    // An automation date counts days from 30 December 1899, so 31 January 2024 is day 45322 with
    // no fraction for the time.
    EXPECT_EQ(Get(dispidStarted).result, Variant(DATE{45322.0}));

    // Automation's true is -1, not 1, and that is what a boolean becomes when it is converted to a
    // number.
    EXPECT_EQ(Put(dispidRatio, {Variant(true)}).status, S_OK);
    EXPECT_EQ(control->ratio, -1.0);

    // 2147483663 is 0x8000000F, too large for a signed 32-bit integer, so it has to convert as
    // unsigned. Reading it back gives a signed 32-bit value with the same bits, which is negative.
    EXPECT_EQ(Put(DISPID_BACKCOLOR, {Variant(2147483663.0)}).status, S_OK);
    EXPECT_EQ(control->backColor, 0x8000000Fu);
    EXPECT_EQ(Get(DISPID_BACKCOLOR).result, Variant(static_cast<std::int32_t>(0x8000000F)));
}

TEST_F(Dispatch, IndexedPropertyAndMethods)
{
    EXPECT_EQ(Call(dispidAddItem, DISPATCH_METHOD, {Variant("red"), Variant(-1)}).status, S_OK);
    // Index 0 puts "blue" in front of "red", which is why index 1 reads "red" afterwards.
    EXPECT_EQ(Call(dispidAddItem, DISPATCH_METHOD, {Variant("blue"), Variant(0)}).status, S_OK);
    EXPECT_EQ(control->items, (std::vector<std::string>{"blue", "red"}));
    EXPECT_EQ(Get(dispidList, {Variant(1)}).result, Variant("red"));
    EXPECT_EQ(Put(dispidList, {Variant(1), Variant("green")}).status, S_OK); // indexes, then the value
    EXPECT_EQ(control->items[1], "green");
    EXPECT_EQ(Get(dispidItemCount).result, Variant(2));

    // Each argument is converted on its own: the short 1, the text "2" and 0.5 add up to 3.5.
    Outcome sum = Call(dispidSum, DISPATCH_METHOD, {Variant(std::int16_t{1}), Variant("2"), Variant(0.5)});
    EXPECT_EQ(sum.status, S_OK);
    EXPECT_EQ(sum.result, Variant(3.5));

    EXPECT_EQ(Call(DISPID_REFRESH, DISPATCH_METHOD).status, S_OK);
    EXPECT_EQ(control->refreshes, 1);
    // A method that returns nothing leaves the result empty. This call refreshes once more, so the
    // counter has to be checked before it.
    EXPECT_TRUE(Call(DISPID_REFRESH, DISPATCH_METHOD).result.IsEmpty());
}

TEST_F(Dispatch, ByReferenceParametersComeBackChanged)
{
    std::int16_t number = 21;
    std::string text = "abc";
    // As the expected values show, the member doubles the number and reverses the text. Both
    // changes land in the local variables, while its own return value arrives separately as the
    // result.
    Outcome swapped = Call(dispidSwap, DISPATCH_METHOD, {Variant::ByRef(&number), Variant::ByRef(&text)});
    EXPECT_EQ(swapped.status, S_OK);
    EXPECT_EQ(swapped.result, Variant(true));
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, "cba");

    // A reference of another type is converted in and out; a reference to a variant keeps
    // what the member leaves; a by-value argument is accepted and its change is dropped.
    double real = 4;
    Variant holder("xy");
    // The double 4.0 goes in as the short 4, is doubled to 8 and is written back as 8.0.
    EXPECT_EQ(Call(dispidSwap, DISPATCH_METHOD, {Variant::ByRef(&real), Variant::ByRef(&holder)}).status, S_OK);
    EXPECT_EQ(real, 8.0);
    EXPECT_EQ(holder, Variant("yx"));
    EXPECT_EQ(Call(dispidSwap, DISPATCH_METHOD, {Variant(std::int16_t{1}), Variant("q")}).status, S_OK);
}

TEST_F(Dispatch, CallsThatDoNotFitTheMapFail)
{
    // One row is one call on the shared control, with the status and the argument position it must
    // report.
    struct Case {
        const char* what;
        DISPID id;
        WORD flags;
        std::vector<Variant> arguments;
        HRESULT status;
        std::uint32_t argumentError;
    };
    // The same value Outcome starts with, expected wherever the failure concerns the member, the
    // flags or the number of arguments and not one argument's content.
    const std::uint32_t none = 0xFFFFFFFF;
    // Rows run from the member and its flags, through the argument count, to conversion. Only a
    // failed conversion names an argument: "two" is second of three, so its position is 1, and the
    // value of a plain put is at 0. The number 40000 does convert to an integer but exceeds a
    // short's 32767, hence overflow and not a type mismatch. A null object pointer still counts as
    // an object and is no text.
    const std::vector<Case> cases{
        {"unknown id", 999, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND, none},
        {"put of a read-only property", dispidItemCount, DISPATCH_PROPERTYPUT, {Variant(1)}, DISP_E_MEMBERNOTFOUND, none},
        {"get of a method", dispidSum, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND, none},
        {"put of a method", dispidAddItem, DISPATCH_PROPERTYPUT, {Variant(1)}, DISP_E_MEMBERNOTFOUND, none},
        {"no flags", dispidCaption, 0, {}, DISP_E_MEMBERNOTFOUND, none},
        {"put and get at once", dispidCaption, DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, {Variant(1)}, E_INVALIDARG, none},
        {"too few method arguments", dispidSum, DISPATCH_METHOD, {Variant(1), Variant(2)}, DISP_E_BADPARAMCOUNT, none},
        {"too many method arguments", dispidAddItem, DISPATCH_METHOD, {Variant("a"), Variant(1), Variant(2)}, DISP_E_BADPARAMCOUNT, none},
        {"put without a value", dispidCaption, DISPATCH_PROPERTYPUT, {}, DISP_E_BADPARAMCOUNT, none},
        {"indexed get without index", dispidList, DISPATCH_PROPERTYGET, {}, DISP_E_BADPARAMCOUNT, none},
        {"get with an index", dispidCaption, DISPATCH_PROPERTYGET, {Variant(0)}, DISP_E_BADPARAMCOUNT, none},
        {"text for a number", dispidSum, DISPATCH_METHOD, {Variant(1), Variant("two"), Variant(3)}, DISP_E_TYPEMISMATCH, 1},
        {"null for a number", dispidSum, DISPATCH_METHOD, {Variant(1), Variant(2), Variant::Null()}, DISP_E_TYPEMISMATCH, 2},
        {"overflowing short", dispidCount, DISPATCH_PROPERTYPUT, {Variant(40000)}, DISP_E_OVERFLOW, 0},
        {"object for a text", dispidCaption, DISPATCH_PROPERTYPUT, {Variant(ComPtr<IDispatch>())}, DISP_E_TYPEMISMATCH, 0},
        {"text for an object", dispidPicture, DISPATCH_PROPERTYPUT, {Variant("picture")}, DISP_E_TYPEMISMATCH, 0},
    };
    for (const Case& test : cases) {
        Outcome outcome = Call(test.id, test.flags, test.arguments);
        EXPECT_EQ(outcome.status, test.status) << test.what << ": " << DescribeHResult(outcome.status);
        EXPECT_EQ(outcome.argumentError, test.argumentError) << test.what;
    }
    // The rows include refused puts to both properties. A failed conversion must come before the
    // store and the notification, so the starting values and a change count of 0 remain.
    EXPECT_EQ(control->count, 0);
    EXPECT_EQ(control->caption, "ComTest1");
    EXPECT_EQ(control->captionChanges, 0);

    Variant result;
    std::vector<Variant> noArguments;
    // The get itself is valid; only the interface id differs. Invoke accepts IID_NULL there and
    // refuses anything else, even IID_IDispatch.
    EXPECT_EQ(control->Invoke(dispidCaption, IID_IDispatch, 0, DISPATCH_PROPERTYGET, noArguments, &result, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(Dispatch, RaisedErrorsReachTheCallerWithTheirText)
{
    // -1 fits a short, so conversion succeeds and it is the member that refuses it. The status is
    // therefore the general DISP_E_EXCEPTION, and the specific code travels in scode.
    Outcome tooSmall = Put(dispidCount, {Variant(-1)});
    EXPECT_EQ(tooSmall.status, DISP_E_EXCEPTION);
    EXPECT_EQ(tooSmall.error.scode, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(tooSmall.error.bstrDescription, "The ComTest1 Count property is too small");
    EXPECT_EQ(tooSmall.error.bstrSource, "ComTest");
    EXPECT_EQ(control->count, 0);

    // Has to be set before the put, as the refusal of Style is expected in run mode. The style
    // must then still be 0.
    control->runMode = true;
    Outcome setNotSupported = Put(dispidStyle, {Variant(1)});
    EXPECT_EQ(setNotSupported.status, DISP_E_EXCEPTION);
    EXPECT_EQ(setNotSupported.error.scode, CTL_E_SETNOTSUPPORTED);
    EXPECT_FALSE(setNotSupported.error.bstrDescription.empty());
    EXPECT_EQ(control->style, 0);

    Outcome getNotSupported = Get(dispidSecret);
    EXPECT_EQ(getNotSupported.status, DISP_E_EXCEPTION);
    EXPECT_EQ(getNotSupported.error.scode, CTL_E_GETNOTSUPPORTED);

    // No item was added in this test, so index 5 lies outside the empty list.
    Outcome badIndex = Put(dispidList, {Variant(5), Variant("x")});
    EXPECT_EQ(badIndex.error.scode, CTL_E_INVALIDPROPERTYARRAYINDEX);
    EXPECT_EQ(badIndex.error.bstrDescription, "Invalid property array index");

    // A caller that passes no EXCEPINFO still gets the failure.
    std::vector<Variant> arguments{Variant(-3)};
    EXPECT_EQ(control->Invoke(dispidCount, IID_NULL, 0, DISPATCH_PROPERTYPUT, arguments, nullptr, nullptr, nullptr),
              DISP_E_EXCEPTION);
}

TEST_F(Dispatch, CallHelpersReportTheCodeTheCallerSees)
{
    // Looks the name up first and then invokes the id it found. For a raised error, Code returns
    // the scode from the error details instead of DISP_E_EXCEPTION.
    CallOutcome raised = InvokeByName(*control, "count", DISPATCH_PROPERTYPUT, {Variant(-1)});
    EXPECT_EQ(raised.Code(), CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(raised.Describe(), "0x800A017C (CTL_E_INVALIDPROPERTYVALUE): The ComTest1 Count property is too small");

    CallOutcome mismatch = InvokeByName(*control, "Sum", DISPATCH_METHOD, {Variant(1), Variant("x"), Variant(2)});
    // The description counts arguments from 1 for the reader, so the text at position 1 of the
    // call is named argument 2.
    EXPECT_EQ(mismatch.Describe(), "0x80020005 (DISP_E_TYPEMISMATCH): Type mismatch (argument 2)");

    // The failure comes from the name lookup, so the code differs from the DISP_E_MEMBERNOTFOUND
    // that Invoke gives for an unknown id.
    CallOutcome unknown = InvokeByName(*control, "Nothing", DISPATCH_PROPERTYGET);
    EXPECT_EQ(unknown.Code(), DISP_E_UNKNOWNNAME);

    EXPECT_TRUE(PutProperty(*control, dispidCaption, Variant("Renamed")).Succeeded());
    CallOutcome read = GetProperty(*control, dispidCaption);
    EXPECT_EQ(read.result, Variant("Renamed"));
    // On success there is no message, and the description ends after the code's name.
    EXPECT_EQ(read.Describe(), "0x00000000 (S_OK)");
}

TEST_F(Dispatch, MapDescribesTheInterface)
{
    // Comes from the class's map and needs no object. The type information checked at the end must
    // refer to this very description, which is why addresses are compared there.
    const InterfaceInfo& description = CComTestCtrl::ClassDispatchMap().Description();
    EXPECT_EQ(description.name, "_DComTest");
    EXPECT_EQ(description.iid, IID_DComTest);

    const MemberInfo* list = description.FindMember(dispidList);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->kind, MemberKind::Property);
    EXPECT_EQ(list->type, VT_BSTR);
    // Only the index is listed as a parameter. The new value that a put adds after it is not part
    // of the description.
    ASSERT_EQ(list->parameters.size(), 1u);
    EXPECT_EQ(list->parameters[0].name, "index");
    EXPECT_EQ(list->parameters[0].typeName, "long");

    const MemberInfo* swap = description.FindMember(dispidSwap);
    ASSERT_TRUE(swap);
    ASSERT_EQ(swap->parameters.size(), 2u);
    // A by-reference parameter combines the value's type with VT_BYREF, and its type name gets an
    // asterisk. The member's own type name is that of its return value.
    EXPECT_EQ(swap->parameters[0].type, VT_I2 | VT_BYREF);
    EXPECT_EQ(swap->parameters[0].typeName, "short*");
    EXPECT_EQ(swap->typeName, "boolean");

    const MemberInfo* itemCount = description.FindMember(dispidItemCount);
    ASSERT_TRUE(itemCount);
    EXPECT_TRUE(itemCount->readable);
    EXPECT_FALSE(itemCount->writable);

    const MemberInfo* backColor = description.FindMember(DISPID_BACKCOLOR);
    ASSERT_TRUE(backColor);
    EXPECT_EQ(backColor->name, "BackColor");
    EXPECT_EQ(backColor->typeName, "OLE_COLOR");
    EXPECT_EQ(description.FindMember(dispidPicture)->typeName, "IPictureDisp*");
    EXPECT_EQ(description.FindMember(dispidCaption)->helpString, "The text shown");

    std::uint32_t count = 0;
    EXPECT_EQ(control->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> typeInfo;
    EXPECT_EQ(control->GetTypeInfo(0, 0, typeInfo.Receive()), S_OK);
    ASSERT_TRUE(typeInfo);
    EXPECT_EQ(&typeInfo->Describe(), &description);
    // With a count of 1, index 0 is the only valid one.
    EXPECT_EQ(control->GetTypeInfo(1, 0, typeInfo.Receive()), DISP_E_BADINDEX);
}

TEST_F(Dispatch, InterfacesAreFoundAndCounted)
{
    ComPtr<IDispatch> byDispinterface;
    EXPECT_EQ(control->QueryInterface(IID_DComTest, byDispinterface.ReceiveVoid()), S_OK);
    ComPtr<IUnknown> unknown = control.As<IUnknown>();
    ComPtr<IConnectionPoint> events = control.As<IConnectionPoint>();
    EXPECT_TRUE(unknown);
    EXPECT_TRUE(events);
    EXPECT_FALSE(control.As<IClassFactory>());
    // Identity: IUnknown from any interface is the same pointer.
    EXPECT_EQ(events.As<IUnknown>().Get(), unknown.Get());
    // The four references are control, byDispinterface, unknown and events. The pointers obtained
    // inside the checks above are temporaries, released at the end of their statements, and the
    // failed class factory query added none.
    EXPECT_EQ(control->ReferenceCount(), 4u);
    // Starts as a non-null pointer, so the null check shows that a failed QueryInterface clears
    // the output.
    void* nothing = &nothing;
    EXPECT_EQ(control->QueryInterface(IID_IClassFactory, &nothing), E_NOINTERFACE);
    EXPECT_EQ(nothing, nullptr);
}

// Members inherited from a base class (as a control's stock properties come from its
// framework class), and members that fail with ordinary C++ exceptions.
class CBaseTarget : public CDispatchTarget {
public:
    OLE_COLOR GetForeColor() const { return foreColor; }
    void SetForeColor(OLE_COLOR colour) { foreColor = colour; }
    OLE_COLOR foreColor = 0;

protected:
    // Being protected, it stops outside code from deleting an object through a CBaseTarget
    // pointer.
    ~CBaseTarget() = default;
};

// Each of the four methods throws something different, so that every way an exception is turned
// into error details has a member to trigger it.
class CDerivedTarget final : public ComImplements<CBaseTarget> {
public:
    const DispatchMap& GetDispatchMap() const override
    {
        // A function-local static is built on the first call and shared by all objects of the
        // class. The stock property is registered with pointers to CBaseTarget's members, so the
        // builder for the derived class has to accept members of a base. It is given just an id,
        // and the name "ForeColor" follows from that.
        static const DispatchMap map = DispatchMapBuilder<CDerivedTarget>("_DDerived", GUID_NULL, "")
                                           .StockProperty(DISPID_FORECOLOR, &CBaseTarget::GetForeColor, &CBaseTarget::SetForeColor)
                                           .Method("Fail", 1, &CDerivedTarget::Fail)
                                           .Method("Exhaust", 2, &CDerivedTarget::Exhaust)
                                           .Method("Unknown", 3, &CDerivedTarget::ThrowUnknown)
                                           .Method("RaiseNoText", 4, &CDerivedTarget::RaiseNoText)
                                           .Build();
        return map;
    }
    void Fail() { throw std::runtime_error("the disk is on fire"); }
    // std::bad_alloc is itself a std::exception, so it has to be recognised before the general
    // case or it would be reported as E_FAIL like Fail.
    void Exhaust() { throw std::bad_alloc(); }
    // An int has no what() and no common base with the standard exceptions; only a handler for
    // everything can catch it.
    void ThrowUnknown() { throw 42; }
    // Carries a code but no message, so the description has to be made from the number.
    void RaiseNoText() { ThrowError(MakeHResult(0x800A1234)); }
};

TEST(DispatchErrors, NoExceptionLeavesInvoke)
{
    ComPtr<CDerivedTarget> target = MakeComObject<CDerivedTarget>();
    EXPECT_TRUE(PutProperty(*target, DISPID_FORECOLOR, Variant(0x00FF00)).Succeeded());
    EXPECT_EQ(target->foreColor, 0x00FF00u);
    EXPECT_EQ(target->GetDispatchMap().Description().FindMember(DISPID_FORECOLOR)->name, "ForeColor");

    struct Case {
        const char* method;
        HRESULT code;
        const char* description;
    };
    const std::vector<Case> cases{
        {"Fail", E_FAIL, "the disk is on fire"},
        {"Exhaust", E_OUTOFMEMORY, "Out of memory"},
        {"Unknown", E_UNEXPECTED, "Catastrophic failure"},
        {"RaiseNoText", MakeHResult(0x800A1234), "Error 0x800A1234"},
    };
    for (const Case& test : cases) {
        CallOutcome outcome = InvokeByName(*target, test.method, DISPATCH_METHOD);
        // The status is the same for all four, and only scode and the description tell the
        // failures apart.
        EXPECT_EQ(outcome.status, DISP_E_EXCEPTION) << test.method;
        EXPECT_EQ(outcome.error.scode, test.code) << test.method;
        EXPECT_EQ(outcome.error.bstrDescription, test.description) << test.method;
    }
    // CatchAll hands the code back directly as the status, with no DISP_E_EXCEPTION around it. The
    // lambdas that only throw need the written return type, since it would otherwise be deduced as
    // void.
    EXPECT_EQ(CatchAll([]() -> HRESULT { throw std::bad_alloc(); }), E_OUTOFMEMORY);
    EXPECT_EQ(CatchAll([]() -> HRESULT { ThrowError(CTL_E_SETNOTSUPPORTED); }), CTL_E_SETNOTSUPPORTED);
    // S_FALSE is a success code other than S_OK and must pass through unchanged.
    EXPECT_EQ(CatchAll([] { return S_FALSE; }), S_FALSE);
}

} // namespace
