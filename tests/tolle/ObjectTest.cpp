// The button object: its defaults, dispatch interface, persistence, pictures and the scale to
// picture, the module's identity, and clicks through the mouse.

#include "platform/control/ControlModule.h"
#include "platform/control/PropertyBag.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "tests/tolle/ButtonFixture.h"

namespace tolletest {
namespace {

using Object = ButtonFixture;
using control::CPropertyBag;
using tolle::FaceState;

// Checks the button object mostly without a window of its own. Properties are set and read by name
// through the dispatch interface with Put and Get, and Draw takes the place of a paint, the moment
// at which a changed size springs back to the picture's. Persistence tests save one button to a
// property bag and load a second from it, and the page tests follow which button the module
// remembers. The last tests put the button on a real form and use the mouse. The solid pictures
// made here matter for their pixel size, which a scaling button takes on.
ComPtr<com::IDispatch> BitmapPicture(int width, int height)
{
    HBITMAP bitmap = ::CreateBitmapFromSurface(gfx::Surface(width, height, 0xFF0000FFu));
    control::CPictureHolder holder;
    holder.CreateFromBitmap(bitmap, true);
    return holder.GetPictureDispatch();
}

TEST_F(Object, NewButtonTakesItsNameFromTheContainerAndTheDefaults)
{
    ComPtr<CTolleCtrl> button = NewButton();
    // The name comes from the container's ambient display name. When that is empty, as for the
    // second button below, caption and tip fall back to plain "VelkButton".
    EXPECT_EQ(Get(*button, "Caption"), Variant("VelkButton1"));
    EXPECT_EQ(Get(*button, "ToolTipText"), Variant("VelkButton1"));
    EXPECT_EQ(Get(*button, "DataSource"), Variant("<none>"));
    EXPECT_EQ(Get(*button, "DataAction"), Variant(std::int16_t {0}));
    EXPECT_EQ(Get(*button, "DefaultBitmaps"), Variant(std::int16_t {0}));
    EXPECT_EQ(Get(*button, "UseBitmaps"), Variant(false));
    EXPECT_EQ(Get(*button, "UseAltBitmaps"), Variant(false));
    EXPECT_EQ(Get(*button, "ScaleButton"), Variant(false));
    EXPECT_EQ(Get(*button, "CaptionVisible"), Variant(true));
    EXPECT_EQ(Get(*button, "Caption3DText"), Variant(true));
    EXPECT_EQ(Get(*button, "ToolTipEnabled"), Variant(true));
    EXPECT_EQ(Get(*button, "Visibility"), Variant(true));
    EXPECT_EQ(Get(*button, "Enabled"), Variant(true));
    // An OLE colour with the top byte 0x80 names a system colour by its index, here 0x0F or 15,
    // the button face. The cast is needed because the literal does not fit a signed 32-bit
    // integer, the type the property returns.
    EXPECT_EQ(Get(*button, "BackColor"), Variant(static_cast<std::int32_t>(0x8000000F)));
    EXPECT_EQ(Get(*button, "ForeColor"), Variant(static_cast<std::int32_t>(0x80000012)));
    EXPECT_EQ(Get(*button, "HighlightColor"), Variant(static_cast<std::int32_t>(0x80000014)));
    EXPECT_EQ(Get(*button, "ShadowColor"), Variant(static_cast<std::int32_t>(0x80000010)));
    EXPECT_EQ(button->BuiltinPicture().GetType(), PICTYPE_BITMAP) << "the placeholder until an icon replaces it";
    // Taking the name and the defaults must not count as a change, or a container would ask to
    // save a button nobody has touched.
    EXPECT_FALSE(button->IsModified());

    site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("");
    ComPtr<CTolleCtrl> unnamed = NewButton();
    EXPECT_EQ(Get(*unnamed, "Caption"), Variant("VelkButton"));
    EXPECT_EQ(Get(*unnamed, "ToolTipText"), Variant("VelkButton"));

    site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("Renamed");
    unnamed->AmbientPropertyChanged(com::DISPID_AMBIENT_DISPLAYNAME);
    EXPECT_EQ(unnamed->DisplayName(), "Renamed");
    EXPECT_EQ(Get(*unnamed, "Caption"), Variant("VelkButton")) << "only the display name follows";
}

TEST_F(Object, DispatchInterfaceHasTheMembersUnderTheirIds)
{
    // Compared by position as well as by name and id, so the order in the dispatch map counts too.
    // The control's own members have the ids 1 to 21 and the stock ones negative ids. Clients
    // compiled against the interface bind to the ids, so renumbering a member would break them.
    const std::pair<const char*, com::DISPID> members[] = {
        {"CaptionVisible", 1},     {"DefaultBitmaps", 2}, {"ScaleButton", 3},     {"ToolTipEnabled", 4},
        {"ToolTipText", 5},        {"UseAltBitmaps", 6},  {"UseBitmaps", 7},      {"DataSource", 8},
        {"DataAction", 9},         {"HighlightColor", 10}, {"ShadowColor", 11},   {"Caption3DText", 12},
        {"Visibility", 13},        {"AltBitmapDisabled", 14}, {"AltBitmapDown", 15}, {"AltBitmapFocus", 16},
        {"AltBitmapUp", 17},       {"BitmapDisabled", 18}, {"BitmapDown", 19},    {"BitmapFocus", 20},
        {"BitmapUp", 21},          {"Enabled", -514},     {"Caption", -518},      {"Font", -512},
        {"hWnd", -515},            {"BackColor", -501},   {"ForeColor", -513},    {"DoClick", -551},
    };
    const com::InterfaceInfo& description = CTolleCtrl::ClassDispatchMap().Description();
    EXPECT_EQ(description.name, "_DVelkButton");
    ASSERT_EQ(description.members.size(), std::size(members));
    for (std::size_t i = 0; i < std::size(members); ++i) {
        EXPECT_EQ(description.members[i].name, members[i].first);
        EXPECT_EQ(description.members[i].id, members[i].second) << members[i].first;
    }
    const com::InterfaceInfo& eventInterface = CTolleCtrl::ClassEventMap().Description();
    EXPECT_EQ(eventInterface.name, "_DVelkButtonEvents");
    std::vector<com::DISPID> eventIds;
    for (const com::MemberInfo& event : eventInterface.members)
        eventIds.push_back(event.id);
    EXPECT_EQ(eventIds, (std::vector<com::DISPID> {-600, -601, -602, -603, -604, -605, -606, -607, -608}));

    ComPtr<CTolleCtrl> button = NewButton();
    // The window handle can be read but not set: a put under its name finds no member to call.
    EXPECT_EQ(com::InvokeByName(*button, "hWnd", com::DISPATCH_PROPERTYPUT, {Variant(1)}).status,
              com::DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(button->GetMiscStatus(), 0x20191u);
    EXPECT_EQ(button->GetUserTypeNameID(), 702u);
    EXPECT_EQ(button->GetPropPageIDs(),
              (std::vector<com::CLSID> {tolle::CLSID_TollePropPage, tolle::CLSID_TollePropPageData,
                                        control::CLSID_CFontPropPage, control::CLSID_CColorPropPage,
                                        control::CLSID_CPicturePropPage}));
    std::string typeName;
    EXPECT_EQ(button->QueryUserTypeName(&typeName), com::S_OK);
    EXPECT_EQ(typeName, "VelkButton Control");
}

TEST_F(Object, ModuleRegistersTheControlAndItsTwoPages)
{
    control::COleControlModule& module = tolle::TolleModule();
    std::vector<std::string> progIds;
    for (control::COleObjectFactory* factory : module.Factories())
        progIds.push_back(factory->GetProgID());
    // The whole list is compared, so adding a factory or changing the order of registration fails
    // here.
    EXPECT_EQ(progIds, (std::vector<std::string> {"TOLLE.VelkbuttonCtrl.1", "TOLLE.VelkbuttonPropPage.1",
                                                  "CTollePropPageData0.CTollePropPageData"}));
    const control::COleObjectFactory* controlFactory = module.FindFactory(tolle::CLSID_TolleCtrl);
    ASSERT_NE(controlFactory, nullptr);
    // The same value as the control's own GetMiscStatus gives in the test above: the registered
    // status and the status of a live button have to agree.
    EXPECT_EQ(controlFactory->ControlInfo().miscStatus, 0x20191u);
    EXPECT_EQ(controlFactory->ControlInfo().toolboxBitmapId, 101u);
    ASSERT_NE(module.TypeLibrary(), nullptr);
    EXPECT_EQ(module.TypeLibrary()->name, "TolleLib");
    // 702 is the id the control returns from GetUserTypeNameID, so without that string the control
    // could not give its type name.
    for (UINT id : {702u, 703u, 704u, 705u, 706u})
        EXPECT_TRUE(module.LoadString(id).has_value()) << id;
    EXPECT_FALSE(module.BitmapResource(101).IsEmpty());
}

TEST_F(Object, SaveWritesTheExchangeOrderAndLoadReproducesEveryProperty)
{
    ComPtr<CTolleCtrl> button = NewButton();
    // Each value put here differs from its default. A property that is lost in saving or loading
    // therefore comes back as the default and fails the comparison further down.
    Put(*button, "BitmapUp", Variant(BitmapPicture(20, 10)));
    Put(*button, "AltBitmapDown", Variant(BitmapPicture(8, 8)));
    Put(*button, "DataAction", Variant(std::int16_t {12}));
    Put(*button, "DataSource", Variant("People"));
    Put(*button, "DefaultBitmaps", Variant(std::int16_t {3}));
    Put(*button, "UseAltBitmaps", Variant(true));
    Put(*button, "Caption", Variant("Delete"));
    Put(*button, "Enabled", Variant(false));
    Put(*button, "BackColor", Variant(0x00102030));
    Put(*button, "Caption3DText", Variant(false));
    Put(*button, "ForeColor", Variant(0x00405060));
    Put(*button, "HighlightColor", Variant(0x00A0B0C0));
    Put(*button, "ShadowColor", Variant(0x00010203));
    Put(*button, "ToolTipEnabled", Variant(false));
    Put(*button, "ToolTipText", Variant("Mark or unmark"));
    Put(*button, "UseBitmaps", Variant(true));
    Put(*button, "ScaleButton", Variant(true));
    Put(*button, "Visibility", Variant(false));

    ComPtr<CPropertyBag> bag = com::MakeComObject<CPropertyBag>();
    ASSERT_EQ(button->Save(bag.Get(), true), com::S_OK);
    // The names stand in the order of writing: the pictures and data settings first, then the
    // extents and Caption, Font, Enabled and BackColor, then the rest. Moving one exchange call
    // changes this list.
    EXPECT_EQ(bag->Names(),
              (std::vector<std::string> {"_Version", "AltBitmapDisabled", "AltBitmapDown", "AltBitmapFocus",
                                         "AltBitmapUp", "BitmapDisabled", "BitmapDown", "BitmapFocus", "BitmapUp",
                                         "DataAction", "DataSource", "DefaultBitmaps", "UseAltBitmaps", "_ExtentX",
                                         "_ExtentY", "Caption", "Font", "Enabled", "BackColor", "CaptionVisible",
                                         "Caption3DText", "ForeColor", "HighlightColor", "ShadowColor",
                                         "ToolTipEnabled", "ToolTipText", "UseBitmaps", "ScaleButton", "ContainerID",
                                         "Visibility"}));
    // Visibility is stored as a number, here 0, although the property itself is a boolean;
    // CaptionVisible on the next line is stored as a boolean.
    EXPECT_EQ(*bag->Find("Visibility"), Variant(0));
    EXPECT_EQ(bag->Find("CaptionVisible")->Value(), Variant(false)) << "DefaultBitmaps switched it off";
    EXPECT_EQ(*bag->Find("ContainerID"), Variant(button->ContainerID()));
    EXPECT_NE(button->ContainerID(), 0) << "the site's container object names the form";

    // A stored ContainerID stands only until the loading control determines its own.
    bag->Write("ContainerID", Variant(12345));
    ComPtr<CTolleCtrl> loaded = com::MakeComObject<CTolleCtrl>();
    // The recording master is attached before the load, so a link made while loading would appear
    // in its calls, which are expected to be empty at the end.
    loaded->UseMaster(master);
    loaded->SetSite(site.Get());
    ASSERT_EQ(loaded->Load(bag.Get(), nullptr), com::S_OK);
    EXPECT_TRUE(loaded->LoadErrors().empty());
    for (const char* name : {"DataAction", "DataSource", "DefaultBitmaps", "UseAltBitmaps", "Caption", "Enabled",
                             "BackColor", "CaptionVisible", "Caption3DText", "ForeColor", "HighlightColor",
                             "ShadowColor", "ToolTipEnabled", "ToolTipText", "UseBitmaps", "ScaleButton", "Visibility"})
        EXPECT_EQ(Get(*loaded, name), Get(*button, name)) << name;
    EXPECT_EQ(loaded->ContainerID(), button->ContainerID());
    EXPECT_EQ(loaded->UserPicture(FaceState::Up, false).GetSizeHimetric().cx,
              button->UserPicture(FaceState::Up, false).GetSizeHimetric().cx);
    // The second argument picks the set: true reads the slot of AltBitmapDown. The Focus slot on
    // the next line was never filled and must not come back holding a bitmap.
    EXPECT_EQ(loaded->UserPicture(FaceState::Down, true).GetType(), PICTYPE_BITMAP);
    EXPECT_NE(loaded->UserPicture(FaceState::Focus, false).GetType(), PICTYPE_BITMAP);

    // Loading runs no setter: the loaded DataSource does not link, and Enabled false is kept.
    EXPECT_TRUE(master.calls.empty());
    EXPECT_FALSE(loaded->GetEnabled());
}

TEST_F(Object, BadStoredValuesTakeTheirDefaults)
{
    // Five entries of the wrong kind: text where a number is due, a number where text is due,
    // 70000, which is beyond the 16-bit limit of 32767, and text for a picture and for a flag.
    // Each falls back by itself and adds one error, while the load as a whole still succeeds.
    ComPtr<CPropertyBag> bag = com::MakeComObject<CPropertyBag>(std::vector<CPropertyBag::Entry> {
        {"DataAction", Variant("twelve")}, {"DataSource", Variant(5)}, {"DefaultBitmaps", Variant(70000)},
        {"BitmapUp", Variant("not a picture")}, {"Visibility", Variant("yes")}});
    ComPtr<CTolleCtrl> loaded = com::MakeComObject<CTolleCtrl>();
    loaded->SetSite(site.Get());
    ASSERT_EQ(loaded->Load(bag.Get(), nullptr), com::S_OK);
    EXPECT_EQ(loaded->LoadErrors().size(), 5u);
    EXPECT_EQ(Get(*loaded, "DataAction").GetI2(), 0);
    // The stored number 5 is not turned into the text "5"; the wrong type alone is enough to bring
    // back the default.
    EXPECT_EQ(Get(*loaded, "DataSource").GetString(), "<none>");
    EXPECT_EQ(Get(*loaded, "DefaultBitmaps").GetI2(), 0);
    EXPECT_TRUE(Get(*loaded, "Visibility").GetBool());
}

TEST_F(Object, DefaultBitmapsSwitchesTheCaptionOffForGood)
{
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DefaultBitmaps", Variant(std::int16_t {5}));
    EXPECT_EQ(Get(*button, "CaptionVisible"), Variant(false));
    EXPECT_TRUE(button->IsModified());
    // Setting 0 leaves CaptionVisible as it is: it does not bring the caption back after the 5
    // switched it off, and further down it does not hide a caption that was switched on by hand.
    Put(*button, "DefaultBitmaps", Variant(std::int16_t {0}));
    EXPECT_EQ(Get(*button, "CaptionVisible"), Variant(false));
    Put(*button, "CaptionVisible", Variant(true));
    Put(*button, "DefaultBitmaps", Variant(std::int16_t {0}));
    EXPECT_EQ(Get(*button, "CaptionVisible"), Variant(true));
}

TEST_F(Object, PicturesTakeAnyPictureAndRefuseOtherObjects)
{
    ComPtr<CTolleCtrl> button = NewButton();
    for (const char* name : {"AltBitmapDisabled", "AltBitmapDown", "AltBitmapFocus", "AltBitmapUp", "BitmapDisabled",
                             "BitmapDown", "BitmapFocus", "BitmapUp"}) {
        SCOPED_TRACE(name);
        ComPtr<com::IDispatch> picture = BitmapPicture(4, 4);
        Put(*button, name, Variant(picture));
        // The getter hands back the very object that was put, not a copy, so the pointers are
        // compared.
        EXPECT_EQ(Get(*button, name).GetDispatch().Get(), picture.Get());
        Put(*button, name, Variant::Null());
        ComPtr<com::IDispatch> emptied = Get(*button, name).GetDispatch();
        EXPECT_NE(emptied.Get(), picture.Get());
        gfx::Picture image;
        // After null the getter may give either no object or a picture object without an image;
        // both count as empty.
        EXPECT_TRUE(!emptied || (control::PictureOf(emptied.Get(), image) && image.IsEmpty())) << "null empties the holder";
        // The button is itself a dispatch object but no picture, so it shows that the setter looks
        // at what the object is and does not take just any dispatch pointer.
        EXPECT_EQ(com::InvokeByName(*button, name, com::DISPATCH_PROPERTYPUT, {Variant(ComPtr<com::IDispatch>(button.Get()))})
                      .status,
                  com::DISP_E_TYPEMISMATCH);
    }
}

TEST_F(Object, ScaleToPictureMakesEveryResizeSpringBackAtTheNextDraw)
{
    site->SetUserMode(false);
    ComPtr<CTolleCtrl> button = NewButton();
    button->SetControlSize(100, 30);
    Draw(*button);
    Put(*button, "BitmapUp", Variant(BitmapPicture(64, 40)));
    Put(*button, "UseBitmaps", Variant(true));
    int width = 0;
    int height = 0;
    button->GetControlSize(&width, &height);
    EXPECT_EQ(width, 100) << "no scaling while ScaleButton is off";

    // Switching the scaling on applies the picture's 64 by 40 at once; the size is read before the
    // next draw.
    Put(*button, "ScaleButton", Variant(true));
    button->GetControlSize(&width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 40);
    Draw(*button);
    // Done twice, because a size that was put back just once after the switch would pass the first
    // round and stay at 150 by 90 in the second.
    for (int attempt = 0; attempt < 2; ++attempt) {
        button->SetControlSize(150, 90);
        Draw(*button);
        button->GetControlSize(&width, &height);
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 40);
    }

    Put(*button, "ScaleButton", Variant(false));
    button->SetControlSize(150, 90);
    Draw(*button);
    button->GetControlSize(&width, &height);
    EXPECT_EQ(width, 150) << "without ScaleButton the picture is stretched instead";
}

// A button saved scaling to its built-in icon takes the icon's size at its first draw after
// loading, in design mode and in run mode, without waiting for a resize; one saved without
// scaling keeps its stored size.
TEST_F(Object, ALoadedScalingButtonTakesItsPicturesSizeAtOnce)
{
    for (bool userMode : {false, true}) {
        for (bool scale : {true, false}) {
            // The button is always built and saved in design mode; only the mode at loading varies
            // between the rounds.
            site->SetUserMode(false);
            ComPtr<CTolleCtrl> button = NewButton();
            Put(*button, "DefaultBitmaps", Variant(std::int16_t {5}));
            Put(*button, "UseBitmaps", Variant(true));
            Put(*button, "ScaleButton", Variant(scale));
            // Set last and saved without a draw in between, so the bag holds 90 by 50 and not the
            // icon's size. The loaded button then reaches 32 by 32 by its own scaling, or keeps 90
            // by 50 without it.
            button->SetControlSize(90, 50);
            ComPtr<CPropertyBag> bag = com::MakeComObject<CPropertyBag>();
            ASSERT_EQ(button->Save(bag.Get(), true), com::S_OK);

            site->SetUserMode(userMode);
            ComPtr<CTolleCtrl> loaded = com::MakeComObject<CTolleCtrl>();
            loaded->UseMaster(master);
            loaded->SetSite(site.Get());
            ASSERT_EQ(loaded->Load(bag.Get(), nullptr), com::S_OK);
            Draw(*loaded);
            int width = 0;
            int height = 0;
            loaded->GetControlSize(&width, &height);
            const std::string where = std::string(userMode ? "run" : "design") + (scale ? ", scaling" : ", not scaling");
            EXPECT_EQ(width, scale ? 32 : 90) << where;
            EXPECT_EQ(height, scale ? 32 : 50) << where;
            if (!userMode) {
                loaded->SetControlSize(120, 60);
                Draw(*loaded);
                loaded->GetControlSize(&width, &height);
                EXPECT_EQ(width, scale ? 32 : 120) << where << ": a resize in the designer after the load";
            }
        }
    }
}

TEST_F(Object, OnlyTheUpPictureOfTheSetInUseReappliesTheSize)
{
    site->SetUserMode(false);
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "UseBitmaps", Variant(true));
    Put(*button, "ScaleButton", Variant(true));
    Draw(*button);
    Put(*button, "UseAltBitmaps", Variant(true));
    int width = 0;
    int height = 0;

    // The alternate set is in use and has no Up picture yet, so there is nothing to scale to and
    // the draw leaves 100 by 30. A new BitmapUp belongs to the other set and changes nothing;
    // AltBitmapUp then gives 50 by 20 at once.
    button->SetControlSize(100, 30);
    Draw(*button);
    Put(*button, "BitmapUp", Variant(BitmapPicture(64, 40)));
    button->GetControlSize(&width, &height);
    EXPECT_EQ(width, 100) << "BitmapUp while the alternate set is in use";

    Put(*button, "AltBitmapUp", Variant(BitmapPicture(50, 20)));
    button->GetControlSize(&width, &height);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 20);
}

TEST_F(Object, ResetRestoresTheConstructionState)
{
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataAction", Variant(std::int16_t {4}));
    Put(*button, "ToolTipText", Variant("Next"));
    Put(*button, "Caption", Variant("Next"));
    button->OnResetState();
    EXPECT_EQ(Get(*button, "DataAction").GetI2(), 0);
    // The reset asks the container for the name again, so the text is "VelkButton1" and not the
    // fallback without a number.
    EXPECT_EQ(Get(*button, "ToolTipText"), Variant("VelkButton1"));
    EXPECT_EQ(Get(*button, "Caption"), Variant("VelkButton1"));
    EXPECT_EQ(Get(*button, "BackColor"), Variant(static_cast<std::int32_t>(0x8000000F)));
}

TEST_F(Object, PropertiesRemembersTheButtonUntilItGoes)
{
    ComPtr<CTolleCtrl> button = NewButton();
    foundation::LiveControls& controls = tolle::TolleModule().Controls();
    // The module lives as long as the process, so a refill request left by an earlier test is
    // taken away first. Taking it also clears it, which is why the second call after the verb
    // gives false.
    controls.TakePagesRefill();
    EXPECT_TRUE(button->OnProperties());
    EXPECT_EQ(tolle::ActiveControl(), button.Get());
    EXPECT_TRUE(controls.TakePagesRefill());
    EXPECT_FALSE(controls.TakePagesRefill()) << "one refill per verb";
    EXPECT_EQ(site->framesShown.size(), 1u);
    // This was the test's only reference. If the module held one of its own, the button would live
    // on as the active control; it has to forget the button when the button ends.
    button.Reset();
    EXPECT_EQ(tolle::ActiveControl(), nullptr);
}

TEST_F(Object, AnotherButtonGoingLeavesTheEditedOneItsPages)
{
    ComPtr<CTolleCtrl> edited = NewButton();
    ComPtr<CTolleCtrl> other = NewButton();
    ASSERT_TRUE(other->OnProperties());
    // The last button to open its properties is the active one, so this replaces the other. The
    // other's end, and that of a later button that never opened its pages, must then leave the
    // active one alone.
    ASSERT_TRUE(edited->OnProperties());
    other.Reset();
    EXPECT_EQ(tolle::ActiveControl(), edited.Get()) << "only the edited button's end closes its pages";
    ComPtr<CTolleCtrl> later = NewButton();
    later.Reset();
    EXPECT_EQ(tolle::ActiveControl(), edited.Get());
    edited.Reset();
    EXPECT_EQ(tolle::ActiveControl(), nullptr);
}

// --- Through the mouse ------------------------------------------------------------------------

LRESULT FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProc(window, message, wParam, lParam);
}

// Uses EXPECT where the input tests use ASSERT, because ASSERT returns without a value and this
// function has to return a window.
HWND MakeForm()
{
    static const bool registered = [] {
        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = FormProcedure;
        windowClass.lpszClassName = "VelkButtonTestForm";
        return ::RegisterClass(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return ::CreateWindowEx(0, "VelkButtonTestForm", "form", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
}

TEST_F(Object, LeftReleaseInsidePerformsTheActionOtherButtonsOnlyFireClick)
{
    HWND form = MakeForm();
    site->window = form;
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("People"));
    Put(*button, "DataAction", Variant(std::int16_t {5}));
    RECT position {10, 10, 90, 40};
    ASSERT_EQ(button->InPlaceActivate(&position), com::S_OK);
    screen.Pump();
    ASSERT_EQ(master.calls.front(), "LinkControl People 0 4") << "the first paint links";
    master.Clear();
    events.clear();

    screen.Click(POINT {50, 25});
    EXPECT_EQ(master.calls, (std::vector<std::string> {"SkipRecords 1"}));
    EXPECT_EQ(Count(com::DISPID_CLICK), 1);
    // Only the master's calls are cleared. The event counts run on, so the 3 clicks below are the
    // left one from before plus the right and the middle one.
    master.Clear();
    screen.Click(POINT {50, 25}, win::MouseButton::Right);
    screen.Click(POINT {50, 25}, win::MouseButton::Middle);
    EXPECT_TRUE(master.calls.empty());
    EXPECT_EQ(Count(com::DISPID_CLICK), 3);
    EXPECT_EQ(Count(com::DISPID_MOUSEUP), 3);

    screen.PressButton(win::MouseButton::Left, POINT {50, 25});
    // (200, 150) lies on the form but outside the button, so the action is not carried out, yet
    // the capture must still be given up.
    screen.ReleaseButton(win::MouseButton::Left, POINT {200, 150});
    EXPECT_TRUE(master.calls.empty()) << "released outside";
    EXPECT_EQ(::GetCapture(), nullptr);

    button->InPlaceDeactivate();
    ::DestroyWindow(form);
}

TEST_F(Object, TipShowsTheToolTipTextAfterASecondsHoverAndNotWhenDisabled)
{
    HWND form = MakeForm();
    site->window = form;
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "ToolTipText", Variant("Next record"));
    RECT position {10, 10, 90, 40};
    ASSERT_EQ(button->InPlaceActivate(&position), com::S_OK);
    screen.Pump();
    ASSERT_TRUE(button->TipWindow()) << "the tip window exists from construction on";
    screen.MoveMouse(POINT {40, 20});
    screen.MoveMouse(POINT {41, 20});
    screen.AdvanceTime(1000);
    EXPECT_TRUE(::IsWindowVisible(button->TipWindow()));
    EXPECT_EQ(win::WindowText(button->TipWindow()), "Next record");
    screen.MoveMouse(POINT {42, 20}); // the move that showing the tip may cause is ignored
    // The one-pixel move before this keeps the tip; this one leaves the button, and only then must
    // the tip be gone.
    screen.MoveMouse(POINT {250, 150});
    EXPECT_FALSE(::IsWindowVisible(button->TipWindow()));

    Put(*button, "ToolTipEnabled", Variant(false));
    screen.MoveMouse(POINT {40, 20});
    screen.MoveMouse(POINT {41, 20});
    // Waits longer than the 1000 that brought up the tip before, so a tip that ignored the switch
    // would be visible by now.
    screen.AdvanceTime(1500);
    EXPECT_FALSE(::IsWindowVisible(button->TipWindow()));
    button->InPlaceDeactivate();
    ::DestroyWindow(form);
}

} // namespace
} // namespace tolletest
