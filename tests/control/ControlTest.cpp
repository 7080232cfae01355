// The control object without a window: dispatch by name and id, errors the caller sees, events
// with by-reference arguments, stock properties and their hooks, ambient properties and the
// site, size and extent, persistence, reset and the property-page request.

#include <gtest/gtest.h>

#include "platform/com/DispatchCall.h"
#include "platform/control/PropertyBag.h"
#include "tests/control/TestControl.h"
#include "tests/control/TestSite.h"

namespace velk::control::test {
namespace {

using com::CallOutcome;
using com::DISPATCH_METHOD;
using com::DISPATCH_PROPERTYGET;
using com::DISPATCH_PROPERTYPUT;
using com::Variant;

// Gives each test a new control that is attached to a site, in design mode and already reset once.
// Counts in the tests include what that first reset did.
class ControlTest : public ::testing::Test {
protected:
    // The order matters. InitNew takes the caption from the site's display name, so the ambient
    // values must be in place and the site attached before it runs.
    void SetUp() override
    {
        site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("Test1");
        site->SetUserMode(false);
        control->SetSite(site.Get());
        ASSERT_EQ(control->InitNew(), com::S_OK);
    }
    IDispatch& Dispatch() { return *control; }
    CallOutcome Get(std::string_view name) { return com::InvokeByName(Dispatch(), name, DISPATCH_PROPERTYGET); }
    CallOutcome Put(std::string_view name, Variant value)
    {
        return com::InvokeByName(Dispatch(), name, DISPATCH_PROPERTYPUT, {std::move(value)});
    }

    // Members are destroyed in reverse order, so the control's pointer is released while the
    // site's is still held.
    ComPtr<TestSite> site = com::MakeComObject<TestSite>();
    ComPtr<CTestCtrl> control = com::MakeComObject<CTestCtrl>();
};

TEST_F(ControlTest, PropertiesByNameAndByIdReachTheSameFields)
{
    // The names here and in "COUNT" below differ in case from the saved names Label and Count, as
    // lookup by name ignores case.
    EXPECT_TRUE(Put("label", Variant("first")).Succeeded());
    EXPECT_EQ(control->label, "first");
    // The counter shows that the write ran the setter and did not just store the text in the
    // field.
    EXPECT_EQ(control->labelChanges, 1);
    EXPECT_EQ(com::GetProperty(Dispatch(), dispidLabel).result, Variant("first"));
    EXPECT_TRUE(com::PutProperty(Dispatch(), dispidCount, Variant("12")).Succeeded()) << "converted to short";
    EXPECT_EQ(control->count, 12);
    EXPECT_EQ(Get("COUNT").result, Variant(std::int16_t {12}));
    EXPECT_TRUE(Put("Started", Variant("1999-12-31")).Succeeded());
    EXPECT_EQ(control->started.Format("%Y%m%d"), "19991231");

    EXPECT_TRUE(com::InvokeByName(Dispatch(), "AddItem", DISPATCH_METHOD, {Variant("a"), Variant(std::int32_t {-1})}).Succeeded());
    // Index 0 puts "b" in front of "a", which was added with -1, so the list reads b, a.
    EXPECT_TRUE(com::InvokeByName(Dispatch(), "AddItem", DISPATCH_METHOD, {Variant("b"), Variant(std::int32_t {0})}).Succeeded());
    EXPECT_EQ(control->items, (std::vector<std::string> {"b", "a"}));
    EXPECT_EQ(com::InvokeById(Dispatch(), dispidList, DISPATCH_PROPERTYGET, {Variant(std::int32_t {1})}).result, Variant("a"));
    // An indexed put passes the index first and the new value last. The get above takes the index
    // alone.
    EXPECT_TRUE(com::InvokeByName(Dispatch(), "List", DISPATCH_PROPERTYPUT, {Variant(std::int32_t {1}), Variant("z")}).Succeeded());
    EXPECT_EQ(control->items[1], "z");

    std::int16_t number = 4;
    std::string text = "abc";
    // The method writes through the references into these two locals, so the results are read from
    // them and not from the outcome.
    CallOutcome swap = com::InvokeByName(Dispatch(), "Swap", DISPATCH_METHOD, {Variant::ByRef(&number), Variant::ByRef(&text)});
    EXPECT_TRUE(swap.Succeeded());
    EXPECT_EQ(number, -4);
    EXPECT_EQ(text, "cba");
}

TEST_F(ControlTest, RaisedErrorsReachTheCallerWithCodeAndText)
{
    // Errors raised with a CTL_E code are read through Code(), while the DISP_E refusals below are
    // read from status. A raised error also brings a description and a source.
    CallOutcome tooSmall = Put("Count", Variant(std::int16_t {-1}));
    EXPECT_EQ(tooSmall.Code(), com::CTL_E_INVALIDPROPERTYVALUE);
    // The text contains the name the site gave the control. It arrives although no module is
    // attached yet, unlike the resource text tried at the end of this test.
    EXPECT_EQ(tooSmall.error.bstrDescription, "The Test1 Count property is too small");
    EXPECT_EQ(tooSmall.error.bstrSource, "TestCtrl");
    EXPECT_EQ(control->count, 0) << "a failed setter leaves the value";

    EXPECT_TRUE(Put("Style", Variant(std::int16_t {2})).Succeeded()) << "design time";
    // The same property could be set a moment ago. The mode is taken from the site at the time of
    // the call, so switching the site is enough to have the next write refused.
    site->SetUserMode(true);
    EXPECT_EQ(Put("Style", Variant(std::int16_t {3})).Code(), com::CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(control->style, 2);
    EXPECT_EQ(Get("Secret").Code(), com::CTL_E_GETNOTSUPPORTED);
    // The list is still empty in this test, so index 9 has nothing to replace.
    EXPECT_EQ(com::InvokeByName(Dispatch(), "List", DISPATCH_PROPERTYPUT, {Variant(std::int32_t {9}), Variant("x")}).Code(),
              com::CTL_E_INVALIDPROPERTYARRAYINDEX);
    EXPECT_EQ(Put("hWnd", Variant(std::int32_t {1})).status, com::DISP_E_MEMBERNOTFOUND) << "read-only stock property";
    EXPECT_EQ(Put("Font", Variant(std::int32_t {1})).status, com::DISP_E_TYPEMISMATCH);
    // A font is an object, but not a picture. The type check therefore looks at what the object
    // is, beyond its being an object at all.
    EXPECT_EQ(Put("Picture", Variant(control->GetFont().object)).status, com::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Get("NoSuchThing").status, com::DISP_E_UNKNOWNNAME);
    // AddItem takes an item and an index. Leaving one out is refused and not filled in with a
    // default.
    EXPECT_EQ(com::InvokeByName(Dispatch(), "AddItem", DISPATCH_METHOD, {Variant("a")}).status, com::DISP_E_BADPARAMCOUNT);

    // Calling ThrowError directly lets the exception reach the test as it is. Through dispatch it
    // would come back as a CallOutcome.
    try {
        control->ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, IDS_COUNT_TOO_SMALL);
    } catch (const com::DispatchException& raised) {
        EXPECT_EQ(raised.Description(), "Invalid property value") << "no module attached: the standard text";
    }
    // With a module attached the same resource id finds its string, and the same call gives the
    // specific text.
    control->AttachModule(TestModule());
    try {
        control->ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, IDS_COUNT_TOO_SMALL);
    } catch (const com::DispatchException& raised) {
        EXPECT_EQ(raised.Description(), "The Count property is too small");
    }
}

TEST_F(ControlTest, EventsReachTheSinkAndByReferenceArgumentsComeBack)
{
    std::vector<DISPID> fired;
    // The sink notes each event and answers two of them by writing through the last argument, as a
    // container's handler would do with a by-reference parameter.
    ComPtr<IDispatch> sink = com::MakeEventSink([&](DISPID id, std::span<Variant> arguments) {
        fired.push_back(id);
        if (id == eventidLookUp)
            arguments[1].AssignThroughReference(Variant(arguments[0].Value().GetString() + "!"));
        if (id == com::DISPID_ERROREVENT)
            arguments[2].AssignThroughReference(Variant(std::int16_t {0}));
    });
    std::uint32_t cookie = 0;
    ASSERT_EQ(control->Advise(sink.Get(), &cookie), com::S_OK);
    // The method returns what the sink wrote: "key" goes out, the handler adds the mark and "key!"
    // comes back.
    EXPECT_EQ(com::InvokeByName(Dispatch(), "RaiseLookUp", DISPATCH_METHOD, {Variant("key")}).result, Variant("key!"));
    EXPECT_EQ(com::InvokeByName(Dispatch(), "ReportError", DISPATCH_METHOD, {Variant(std::int32_t {-50})}).result,
              Variant(std::int16_t {0}));
    com::InvokeByName(Dispatch(), "AddItem", DISPATCH_METHOD, {Variant("x"), Variant(std::int32_t {-1})});
    // AddItem fires the change event by itself, which is why three events are listed for three
    // calls.
    EXPECT_EQ(fired, (std::vector<DISPID> {eventidLookUp, com::DISPID_ERROREVENT, eventidChange}));

    EXPECT_EQ(control->FireEvent(99), com::DISP_E_MEMBERNOTFOUND) << "undeclared events fire nothing";
    // The event is declared with two arguments and gets one here. It is refused before the sink is
    // called, which would otherwise read a second argument that does not exist.
    EXPECT_EQ(control->FireEvent(eventidLookUp, {Variant(1)}), com::E_INVALIDARG);
    EXPECT_EQ(fired.size(), 3u);
    // The cookie from Advise ends exactly that connection. The click fired afterwards leaves the
    // count at three.
    control->Unadvise(cookie);
    control->FireClick();
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(ControlTest, StockPropertiesRunTheirHooksAndMarkTheControlModified)
{
    EXPECT_FALSE(control->IsModified());
    // Setting up may already have told the site about changes, so only the growth from here on is
    // compared.
    const int modificationsBefore = site->modifications;
    EXPECT_TRUE(Put("BackColor", Variant(std::int32_t {0x0000FF})).Succeeded());
    EXPECT_EQ(control->GetBackColor(), 0x0000FFu);
    // The reset in SetUp did not run this hook, or the count would be 2. The caption's hook below
    // did run at reset.
    EXPECT_EQ(control->backColorChanges, 1);
    EXPECT_TRUE(control->IsModified());
    EXPECT_GT(site->modifications, modificationsBefore);
    EXPECT_TRUE(Put("Caption", Variant("Hello")).Succeeded());
    EXPECT_EQ(control->InternalGetText(), "Hello");
    EXPECT_EQ(control->textChanges, 2) << "once at reset, once now";
    EXPECT_TRUE(Put("Enabled", Variant(false)).Succeeded());
    EXPECT_FALSE(control->GetEnabled());
    EXPECT_EQ(control->enabledChanges, 1);

    const int fontChangesBefore = control->fontChanges;
    // Reading the property gives an object that stays connected to the control, so setting Bold on
    // it changes the control's own font without a put on Font.
    ComPtr<IDispatch> font = Get("Font").result.GetDispatch();
    ASSERT_TRUE(font);
    EXPECT_TRUE(com::InvokeByName(*font, "Bold", DISPATCH_PROPERTYPUT, {Variant(true)}).Succeeded());
    EXPECT_EQ(control->fontChanges, fontChangesBefore + 1) << "a change through the font object reaches the control";
    // 700 is the usual weight for bold.
    EXPECT_EQ(control->InternalGetFont().GetDescription().sWeight, 700);

    EXPECT_EQ(Get("hWnd").result, Variant(std::int32_t {0})) << "no window yet";
    control->SetModifiedFlag(FALSE);
    // S_FALSE is also a success code, so the exact value is compared.
    EXPECT_EQ(control->IsDirty(), com::S_FALSE);
    // The top bit marks a system colour and the low bits give its index, here 15. A plain RGB
    // value passes through unchanged.
    EXPECT_EQ(COleControl::TranslateColor(0x8000000F), RGB(192, 192, 192));
    EXPECT_EQ(COleControl::TranslateColor(RGB(1, 2, 3)), RGB(1, 2, 3));
    // The mask names five properties. hWnd can be read above although it is not among them.
    EXPECT_EQ(control->GetStockPropMask(),
              STOCKPROP_BACKCOLOR | STOCKPROP_FORECOLOR | STOCKPROP_FONT | STOCKPROP_ENABLED | STOCKPROP_CAPTION);
}

TEST_F(ControlTest, AmbientPropertiesComeFromTheSiteWithDefaultsWhenMissing)
{
    EXPECT_FALSE(control->AmbientUserMode());
    EXPECT_EQ(control->AmbientDisplayName(), "Test1");
    // The fixture sets no ambient back colour, so this is the default.
    EXPECT_EQ(control->AmbientBackColor(), 0x80000005u);
    site->ambients[com::DISPID_AMBIENT_BACKCOLOR] = Variant(std::int32_t {0x123456});
    site->ambients[com::DISPID_AMBIENT_USERMODE] = Variant("not a boolean");
    // The new value shows without any notification, since ambient values are asked from the site
    // at each call.
    EXPECT_EQ(control->AmbientBackColor(), 0x123456u);
    EXPECT_TRUE(control->AmbientUserMode()) << "an unreadable answer counts as the default";

    site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("Renamed");
    // The control's own displayName is updated by this notification, unlike the ambient getters,
    // which need none.
    control->AmbientPropertyChanged(com::DISPID_AMBIENT_DISPLAYNAME);
    EXPECT_EQ(control->displayName, "Renamed");
    EXPECT_EQ(control->ambientChanges, (std::vector<DISPID> {com::DISPID_AMBIENT_DISPLAYNAME}));

    ComPtr<IUnknown> container;
    // A site without a container answers with an error. Once one is set below, the same pointer
    // variable receives it.
    EXPECT_EQ(control->GetClientSite()->GetContainer(container.Receive()), com::E_NOINTERFACE);
    site->container = com::MakeComObject<TestContainer>();
    EXPECT_EQ(control->GetClientSite()->GetContainer(container.Receive()), com::S_OK);
    EXPECT_EQ(container, site->container);

    // A control without a site must answer these calls too, and gives the same defaults as for a
    // missing value.
    auto siteless = com::MakeComObject<CTestCtrl>();
    EXPECT_TRUE(siteless->AmbientUserMode());
    EXPECT_EQ(siteless->AmbientDisplayName(), "");
    EXPECT_EQ(siteless->GetClientSite(), nullptr);
}

TEST_F(ControlTest, SizeInPixelsAndExtentInHimetricGoThroughOnSetExtent)
{
    int width = 0;
    int height = 0;
    control->GetControlSize(&width, &height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 40);
    EXPECT_TRUE(control->SetControlSize(200, 30));
    // The exact result is 5291.67, rounded up to 5292. Converted back it gives 200 pixels again,
    // where a value cut off to 5291 would come to 199.97 and could lose a pixel.
    EXPECT_EQ(control->GetExtent().cx, 5292); // 200 * 2540 / 96
    control->GetControlSize(&width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 30);

    // From here on the control insists on its own size. Both ways of asking, by extent and by
    // pixels, must end at 64 by 40.
    control->fixedExtent = SIZE {HimetricFromPixels(64), HimetricFromPixels(40)};
    SIZE asked {1000, 1000};
    // The size is passed by address because the control may replace it with the one it accepts.
    EXPECT_EQ(control->SetExtentHimetric(&asked), com::S_OK);
    EXPECT_EQ(asked.cx, HimetricFromPixels(64)) << "the control's answer comes back to the container";
    control->SetControlSize(300, 300);
    control->GetControlSize(&width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 40);
    // This width is refused outright. Its product with 96 would not fit in 32 bits.
    SIZE huge {2000000000, 10};
    EXPECT_EQ(control->SetExtentHimetric(&huge), com::E_INVALIDARG);
}

TEST_F(ControlTest, SavedPropertiesLoadIntoAFreshControlInExchangeOrder)
{
    // Values differ from their defaults on purpose, so that a property lost on the way shows after
    // loading.
    control->label = "saved";
    control->count = 7;
    control->SetBackColor(RGB(10, 20, 30));
    control->SetText("Caption text");
    control->SetControlSize(80, 24);
    control->picture.CreateFromBitmap(::CreateBitmapFromSurface(gfx::Surface(5, 5, 0xFF00FF00u)), true);
    control->containerId = 1234;
    auto bag = com::MakeComObject<CPropertyBag>();
    ASSERT_EQ(control->Save(bag.Get(), true), com::S_OK);
    EXPECT_FALSE(control->IsModified());
    // Names are compared in the order they were written. Moving a line in the control's exchange
    // changes this list even if all values still load.
    EXPECT_EQ(bag->Names(), (std::vector<std::string> {"_Version", "Label", "Count", "Ratio", "Style", "Picture", "_ExtentX",
                                                       "_ExtentY", "Caption", "BackColor", "ForeColor", "Font", "Enabled",
                                                       "Visible", "HighlightColor", "Started", "ContainerID"}));

    auto reloaded = com::MakeComObject<CTestCtrl>();
    // The site comes before the load, as the display name checked below is read from it and is not
    // in the bag.
    reloaded->SetSite(site.Get());
    auto log = com::MakeComObject<CErrorLog>();
    ASSERT_EQ(reloaded->Load(bag.Get(), log.Get()), com::S_OK);
    // The log must be checked as well as the status, because a load with bad values also returns
    // S_OK.
    EXPECT_TRUE(log->Entries().empty());
    EXPECT_EQ(reloaded->label, "saved");
    EXPECT_EQ(reloaded->labelChanges, 0) << "loading writes fields; no setter runs";
    EXPECT_EQ(reloaded->count, 7);
    EXPECT_EQ(reloaded->GetBackColor(), RGB(10, 20, 30));
    EXPECT_EQ(reloaded->backColorChanges, 0);
    EXPECT_EQ(reloaded->InternalGetText(), "Caption text");
    int width = 0;
    // Either pointer may be null when the caller wants just one of the sizes.
    reloaded->GetControlSize(&width, nullptr);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(reloaded->picture.GetImage(), control->picture.GetImage());
    EXPECT_EQ(reloaded->containerId, 1234);
    EXPECT_EQ(reloaded->displayName, "Test1");
    // Filling the fields from the bag does not count as a change by the user.
    EXPECT_FALSE(reloaded->IsModified());
}

TEST_F(ControlTest, ACorruptBagLoadsDefaultsForTheBadValuesAndReportsThem)
{
    // Five entries are bad: 100000 is too large for a short, "half" is no number, the width is
    // negative, the font is text, and 0x7F000000 is not accepted as a colour. Names left out
    // altogether, such as Style and Picture, take their defaults and are not reported.
    auto bag = com::MakeComObject<CPropertyBag>(std::vector<CPropertyBag::Entry> {
        {"_Version", Variant(std::int32_t {0x00010000})},
        {"Label", Variant("kept")},
        {"Count", Variant(std::int32_t {100000})},
        {"Ratio", Variant("half")},
        {"_ExtentX", Variant(std::int32_t {-5})},
        {"Font", Variant("Arial")},
        {"Enabled", Variant(false)},
        {"HighlightColor", Variant(std::int32_t {0x7F000000})},
        {"ContainerID", Variant(std::int32_t {77})},
    });
    auto log = com::MakeComObject<CErrorLog>();
    auto loaded = com::MakeComObject<CTestCtrl>();
    loaded->SetSite(site.Get());
    ASSERT_EQ(loaded->Load(bag.Get(), log.Get()), com::S_OK) << "the load itself succeeds";
    std::vector<std::string> reported;
    for (const CErrorLog::Entry& entry : log->Entries())
        reported.push_back(entry.property);
    EXPECT_EQ(reported, (std::vector<std::string> {"Count", "Ratio", "_ExtentX", "Font", "HighlightColor"}));
    // The control keeps its own list of the errors next to the log it was given.
    EXPECT_EQ(loaded->LoadErrors().size(), 5u);
    EXPECT_EQ(loaded->count, 0);
    // This is the default ratio. The word "half" was not understood as a number.
    EXPECT_EQ(loaded->ratio, 0.5);
    int width = 0;
    loaded->GetControlSize(&width, nullptr);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(loaded->InternalGetFont().GetDescription().lpstrName, "MS Sans Serif");
    EXPECT_EQ(loaded->highlight, 0x80000014u);
    EXPECT_EQ(loaded->label, "kept") << "nothing else is lost";
    EXPECT_FALSE(loaded->GetEnabled());
    // The container's id comes after the last bad value in exchange order, so the load went on
    // past each failure.
    EXPECT_EQ(loaded->containerId, 77);
}

TEST_F(ControlTest, ResetStateGivesEveryPropertyItsDefault)
{
    // The colour is set after the fixture's reset, so the control takes it over at the second
    // InitNew below.
    site->ambients[com::DISPID_AMBIENT_BACKCOLOR] = Variant(std::int32_t {0x00C0C0C0});
    control->label = "changed";
    control->count = 9;
    control->SetEnabled(false);
    control->SetControlSize(10, 10);
    EXPECT_EQ(control->InitNew(), com::S_OK);
    EXPECT_EQ(control->label, "label");
    EXPECT_EQ(control->count, 0);
    EXPECT_TRUE(control->GetEnabled());
    EXPECT_EQ(control->GetBackColor(), 0x00C0C0C0u) << "the stock back colour follows the container";
    EXPECT_EQ(control->InternalGetText(), "Test1");
    int width = 0;
    control->GetControlSize(&width, nullptr);
    EXPECT_EQ(width, 120);
    // One reset came from SetUp and one from this test.
    EXPECT_EQ(control->resets, 2);
    // The setters above marked the control as modified, and the reset clears that mark.
    EXPECT_FALSE(control->IsModified());
}

TEST_F(ControlTest, PropertiesRequestRecordsTheControlAndAsksTheSiteForTheFrameWithItsPages)
{
    std::vector<CLSID> pages;
    ASSERT_EQ(control->QueryPropertyPages(&pages), com::S_OK);
    // The order counts, since the site must receive the same list for the frame.
    EXPECT_EQ(pages, (std::vector<CLSID> {CLSID_TestPropPage, CLSID_TestPropPage2, CLSID_CFontPropPage, CLSID_CColorPropPage}));
    EXPECT_EQ(control->ShowProperties(), com::S_OK);
    EXPECT_TRUE(control->propertiesRecorded);
    ASSERT_EQ(site->framesShown.size(), 1u);
    EXPECT_EQ(site->framesShown[0], pages);
    ComPtr<IUnknown> shownObject;
    ComPtr<IUnknown> self;
    // Two interface pointers to one object may differ in value. Asking both for IUnknown gives
    // pointers that can be compared for identity.
    site->frameObject->QueryInterface(com::IID_IUnknown, shownObject.ReceiveVoid());
    control->QueryInterface(com::IID_IUnknown, self.ReceiveVoid());
    EXPECT_EQ(shownObject, self);

    EXPECT_TRUE(com::InvokeById(Dispatch(), com::DISPID_ABOUTBOX, DISPATCH_METHOD).Succeeded());
    EXPECT_EQ(control->aboutBoxes, 1);
    // The same request worked above, so the missing site alone makes it fail.
    control->SetSite(nullptr);
    EXPECT_EQ(control->ShowProperties(), com::E_FAIL) << "no site, no frame";
}

} // namespace
} // namespace velk::control::test
