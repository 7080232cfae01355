// Property pages driven headless: loading the objects' properties into the controls, the
// modified state, Apply writing changed values through dispatch in exchange order, the standard
// validation messages, and a property the control refuses.

#include <gtest/gtest.h>

#include <map>
#include <strings.h>

#include "platform/backend/Headless.h"
#include "platform/control/PropertyPage.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/DialogManager.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "tests/control/TestControl.h"
#include "tests/control/TestPages.h"
#include "tests/control/TestSite.h"

namespace velk::control::test {

// An object with named properties that records every put, in order.
class RecordingObject final : public com::ComImplements<IDispatch> {
public:
    // The position sets the DISPID: the entry at index 0 has id 1, the next id 2. Fill the list
    // before a page looks up names and do not reorder it afterwards.
    std::vector<std::pair<std::string, Variant>> properties;
    std::vector<std::string> puts;

    // Reports no type information, in line with GetTypeInfo's E_NOTIMPL, so a caller has to find
    // members by name.
    HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        *count = 0;
        return com::S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, com::LCID, com::ITypeInfo**) override { return com::E_NOTIMPL; }
    // Resolves names[0] alone, ignoring case, so names and ids need at least one element. An
    // unknown name leaves ids untouched.
    HRESULT GetIDsOfNames(REFIID, std::span<const std::string_view> names, com::LCID, std::span<DISPID> ids) override
    {
        // A string_view need not end in a null, so the comparison is limited to its length. The
        // size test then rules out prefixes: "Count" would otherwise match a property called
        // "Counter".
        for (std::size_t index = 0; index < properties.size(); ++index)
            if (::strncasecmp(properties[index].first.c_str(), names[0].data(), names[0].size()) == 0
                && properties[index].first.size() == names[0].size()) {
                // Ids start at 1 because 0 is DISPID_VALUE, the default member.
                ids[0] = static_cast<DISPID>(index + 1);
                return com::S_OK;
            }
        return com::DISP_E_UNKNOWNNAME;
    }
    // A call with the property-put flag stores and records; a call without it reads. Ids outside 1
    // to the number of properties are refused first, which keeps the index below in range.
    HRESULT Invoke(DISPID member, REFIID, com::LCID, WORD flags, std::span<Variant> arguments, Variant* result,
                   com::EXCEPINFO*, std::uint32_t*) override
    {
        if (member < 1 || member > static_cast<DISPID>(properties.size()))
            return com::DISP_E_MEMBERNOTFOUND;
        auto& [name, value] = properties[static_cast<std::size_t>(member - 1)];
        if (flags & com::DISPATCH_PROPERTYPUT) {
            // The new value is the last argument, so a put must carry at least one. The entry
            // takes on the type that was sent: a Count that began as a 16-bit 1 can end as a
            // 32-bit 2.
            value = arguments.back().Value();
            puts.push_back(name);
            return com::S_OK;
        }
        // A caller that does not want the value may pass null.
        if (result)
            *result = value;
        return com::S_OK;
    }
    // Matches case exactly, unlike GetIDsOfNames. An unknown name gives an empty Variant.
    const Variant& Value(const std::string& name) const
    {
        for (const auto& [each, value] : properties)
            if (each == name)
                return value;
        // Static because a reference is returned; a plain local would be gone by the time the
        // caller reads it.
        static const Variant none;
        return none;
    }
};

// Takes the frame's place as the page's site and keeps the status flags in the order they arrive,
// so tests can check both that a notice came and that none did.
class RecordingPageSite final : public com::ComImplements<IPropertyPageSite> {
public:
    std::vector<DWORD> changes;
    HRESULT OnStatusChange(DWORD flags) override
    {
        changes.push_back(flags);
        return com::S_OK;
    }
};

namespace {

// Opens single pages in a plain window instead of a property frame. Open does what a frame would
// do to bring up a page, and pageSite records what the page reports back. The tests then call
// Apply, QueryDeactivate and Deactivate themselves.
class PropertyPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgets::RegisterSystemClasses();
        // A window class can be registered under a name once per process, while SetUp runs for
        // each test. The static does it the first time and keeps the result for later tests.
        static const bool registered = [] {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = ::DefWindowProc;
            windowClass.lpszClassName = "VelkPageTestFrame";
            return ::RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        // Visible, so that a page inside it can be shown and painted.
        frame = ::CreateWindowEx(0, "VelkPageTestFrame", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        site->SetUserMode(false); // Style can be set only at design time
        control->SetSite(site.Get());
        // As the initial state is set here, the test's own values have to follow.
        control->InitNew();
        control->label = "hello";
        control->count = 3;
        control->style = 2;
    }
    void TearDown() override
    {
        ::DestroyWindow(frame);
        // Handles the messages still queued after the window is destroyed, while the backend
        // exists.
        screen.Pump();
    }

    // Gives the page its objects and opens it in the frame window.
    template<typename Page>
    ComPtr<Page> Open(std::vector<IUnknown*> objects)
    {
        ComPtr<Page> page = com::MakeComObject<Page>();
        page->AttachModule(TestModule()); // the caption's string table
        // The site is in place before the objects are loaded, so a change wrongly reported during
        // loading would be recorded.
        page->SetPageSite(pageSite.Get());
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a page.
        EXPECT_EQ(page->SetObjects(objects), com::S_OK);
        // 400 by 200, which fits inside the 500 by 400 frame.
        RECT rect {10, 30, 410, 230};
        EXPECT_EQ(page->Activate(frame, &rect), com::S_OK);
        page->Show(SW_SHOW);
        // Delivers the waiting messages, painting among them, so the page is drawn when the test
        // gets it.
        screen.Pump();
        return page;
    }
    static std::string Text(IPropertyPage& page, int id)
    {
        HWND window = nullptr;
        page.GetPageWindow(&window);
        // Zeroed, so a missing item reads as an empty string.
        char buffer[512] = {};
        ::GetDlgItemText(window, id, buffer, sizeof buffer);
        return buffer;
    }
    static void SetText(IPropertyPage& page, int id, const char* text)
    {
        HWND window = nullptr;
        page.GetPageWindow(&window);
        ::SetDlgItemText(window, id, text);
    }
    static HWND Item(IPropertyPage& page, int id)
    {
        HWND window = nullptr;
        page.GetPageWindow(&window);
        return ::GetDlgItem(window, id);
    }

    backend::HeadlessBackend screen;
    HWND frame = nullptr;
    ComPtr<TestSite> site = com::MakeComObject<TestSite>();
    ComPtr<CTestCtrl> control = com::MakeComObject<CTestCtrl>();
    ComPtr<RecordingPageSite> pageSite = com::MakeComObject<RecordingPageSite>();
    IUnknown* ControlObject() { return static_cast<IOleControlObject*>(control.Get()); }
};

TEST_F(PropertyPageTest, OpeningLoadsThePropertiesAndApplyWritesOnlyWhatChanged)
{
    auto page = Open<CTestPropPage>({ControlObject()});
    EXPECT_EQ(page->objectsChanged, 1);
    EXPECT_EQ(Text(*page, idcLabel), "hello");
    EXPECT_EQ(Text(*page, idcCount), "3");
    EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, idcEnabled), BST_CHECKED);
    EXPECT_EQ(::SendMessage(Item(*page, idcStyle), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(page->IsPageDirty(), com::S_FALSE) << "loading is not a change";
    EXPECT_TRUE(pageSite->changes.empty());

    SetText(*page, idcLabel, "changed");
    EXPECT_EQ(page->IsPageDirty(), com::S_OK);
    ASSERT_EQ(pageSite->changes.size(), 1u) << "the site hears the page became dirty (the frame enables Apply)";
    EXPECT_TRUE(pageSite->changes[0] & PROPPAGESTATUS_DIRTY);
    EXPECT_EQ(control->label, "hello") << "nothing is written before Apply";

    control->count = 7; // changed behind the page's back: the page must not write its old value
    // Noted before Apply, so the comparison below counts the writes of this one call.
    int labelChanges = control->labelChanges;
    EXPECT_EQ(page->Apply(), com::S_OK);
    EXPECT_EQ(control->label, "changed");
    EXPECT_EQ(control->labelChanges, labelChanges + 1) << "written through the property's setter";
    EXPECT_EQ(control->count, 7) << "an unchanged control's property is not written";
    EXPECT_EQ(page->IsPageDirty(), com::S_FALSE);
    EXPECT_EQ(pageSite->changes.back(), PROPPAGESTATUS_CLEAN);

    ::SendMessage(Item(*page, idcEnabled), BM_CLICK, 0, 0);
    ::SendMessage(Item(*page, idcStyle), CB_SETCURSEL, 0, 0);
    ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(idcStyle, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(Item(*page, idcStyle)));
    // CB_SETCURSEL sends no notification to the parent. Without the CBN_SELCHANGE sent by hand
    // above, the page would not learn that the combo box changed.
    EXPECT_EQ(page->Apply(), com::S_OK);
    EXPECT_FALSE(control->GetEnabled()) << "a check box writes a boolean";
    EXPECT_EQ(control->style, 0) << "a combo box's selected index";
    EXPECT_EQ(page->Deactivate(), com::S_OK);
}

TEST_F(PropertyPageTest, FailedCheckShowsTheStandardMessageAndKeepsThePage)
{
    struct Case {
        // A dialog item id, not the fixture's control object.
        int control;
        const char* text;
        const char* message;
    };
    // "abc" does not parse. 40000 gets the plain integer message and not the range one, so the
    // type is checked before the range; 200 fits the type but exceeds 100. "eleven char" has 11
    // characters, one more than allowed.
    const Case cases[] = {
        {idcCount, "abc", "Please enter an integer."},
        {idcCount, "40000", "Please enter an integer."}, // beyond the property's type
        {idcCount, "200", "Please enter an integer between -5 and 100."},
        {idcLabel, "eleven char", "Please enter no more than 10 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto page = Open<CTestPropPage>({ControlObject()});
        // A valid change made first, so that the Count cases can show it is held back when a later
        // control fails. In the label case the next line replaces it.
        SetText(*page, idcLabel, "ok");
        SetText(*page, c.control, c.text);
        // QueryDeactivate checks the page again at the end of each round and can leave a box
        // behind, which would upset the count of one.
        screen.ClearMessageBoxes();
        EXPECT_EQ(page->Apply(), com::E_FAIL);
        ASSERT_EQ(screen.MessageBoxes().size(), 1u);
        EXPECT_EQ(screen.MessageBoxes()[0].box.text, c.message);
        EXPECT_EQ(screen.MessageBoxes()[0].box.caption, "General");
        EXPECT_EQ(screen.MessageBoxes()[0].box.style & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(::GetFocus(), Item(*page, c.control)) << "the focus goes to the control that failed";
        EXPECT_EQ(control->label, "hello") << "a failed check applies nothing, not even the controls before it";
        EXPECT_EQ(page->IsPageDirty(), com::S_OK);
        EXPECT_EQ(page->QueryDeactivate(), com::S_FALSE) << "leaving the page checks it too";
        // QueryDeactivate only asks; Deactivate closes the page although its text is still
        // invalid, and the next round opens a new one in the same frame.
        page->Deactivate();
    }
}

TEST_F(PropertyPageTest, ValueTheControlRefusesShowsItsErrorAndStaysChanged)
{
    // The name the control puts into its error text, checked below.
    control->displayName = "Test1";
    auto page = Open<CTestPropPage>({ControlObject()});
    SetText(*page, idcLabel, "first");
    // -1 lies within the page's -5 to 100, so the check passes and the value gets as far as the
    // control, which refuses it.
    SetText(*page, idcCount, "-1"); // within the page's check, below the control's
    screen.ClearMessageBoxes();
    // Apply hands back the control's own error here, where a failed check gives E_FAIL.
    EXPECT_EQ(page->Apply(), com::CTL_E_INVALIDPROPERTYVALUE);
    ASSERT_EQ(screen.MessageBoxes().size(), 1u);
    EXPECT_EQ(screen.MessageBoxes()[0].box.text, "The Test1 Count property is too small");
    EXPECT_EQ(control->label, "first") << "the properties before the refused one were written";
    EXPECT_EQ(page->IsPageDirty(), com::S_OK);

    int labelChanges = control->labelChanges;
    // The label was written by the first Apply and is no longer marked as changed, so the retry
    // has only Count left to write.
    SetText(*page, idcCount, "4");
    EXPECT_EQ(page->Apply(), com::S_OK);
    EXPECT_EQ(control->count, 4);
    EXPECT_EQ(control->labelChanges, labelChanges) << "a retry does not write again what was written";
}

TEST_F(PropertyPageTest, ApplyWritesEveryObjectInExchangeOrder)
{
    std::vector<ComPtr<RecordingObject>> objects {com::MakeComObject<RecordingObject>(),
                                                  com::MakeComObject<RecordingObject>()};
    for (auto& object : objects)
        object->properties = {{"Count", Variant(std::int16_t {1})}, {"Ratio", Variant(0.25)}, {"Caption", Variant("Beta")}};
    // Both objects hold the same values, so what the page shows does not depend on which one it
    // reads.
    auto page = Open<CTestPropPage2>({objects[0].Get(), objects[1].Get()});
    EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, idcCountOne), BST_CHECKED) << "radio group from an I2 property";
    EXPECT_EQ(Text(*page, idcRatio), "0.25");
    EXPECT_EQ(Text(*page, idcCaption), "Beta");
    EXPECT_EQ(::SendMessage(Item(*page, idcCaption), CB_GETCURSEL, 0, 0), 1) << "the matching item is selected";

    // Changed in the reverse of the exchange order; written in exchange order.
    SetText(*page, idcCaption, "Gamma");
    ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(idcCaption, CBN_EDITCHANGE),
                  reinterpret_cast<LPARAM>(Item(*page, idcCaption)));
    ::SendMessage(Item(*page, idcCountTwo), BM_CLICK, 0, 0);
    EXPECT_EQ(page->Apply(), com::S_OK);
    for (auto& object : objects) {
        // Count comes first although its button was clicked last, and Ratio is absent because it
        // was not changed.
        EXPECT_EQ(object->puts, (std::vector<std::string> {"Count", "Caption"}));
        // The radio group writes a 32-bit integer, although the property started out as a 16-bit
        // one.
        EXPECT_EQ(object->Value("Count"), Variant(std::int32_t {2}));
        EXPECT_EQ(object->Value("Caption"), Variant("Gamma"));
    }
    // Well formed, but beyond the largest double of about 1.8e308, so it is refused with the same
    // message as text that is no number.
    SetText(*page, idcRatio, "1e400");
    screen.ClearMessageBoxes();
    EXPECT_EQ(page->Apply(), com::E_FAIL);
    ASSERT_EQ(screen.MessageBoxes().size(), 1u);
    EXPECT_EQ(screen.MessageBoxes()[0].box.text, "Please enter a number.");
}

TEST_F(PropertyPageTest, EditPropertyFocusesItsControlAndObjectsWithoutDispatchAreRefused)
{
    auto page = Open<CTestPropPage>({ControlObject()});
    EXPECT_EQ(page->EditProperty(dispidCount), com::S_OK);
    EXPECT_EQ(::GetFocus(), Item(*page, idcCount));
    // Ratio belongs to no control on this page, so there is nothing to focus.
    EXPECT_EQ(page->EditProperty(dispidRatio), com::E_NOTIMPL);
    RECT rect {0, 0, 10, 10};
    // The page is still active from Open, and a second Activate must not create another window.
    EXPECT_EQ(page->Activate(frame, &rect), com::E_UNEXPECTED) << "a page has one window";

    // An object that offers no IDispatch, without which the page could not read or write
    // properties.
    ComPtr<TestContainer> plain = com::MakeComObject<TestContainer>();
    IUnknown* notDispatch[] = {plain.Get()};
    EXPECT_EQ(page->SetObjects(notDispatch), com::E_NOINTERFACE);
    EXPECT_EQ(page->GetObjectArray().size(), 1u) << "a refused set leaves the objects as they were";
}

// What the format pages build on: the colour request when the page first draws its controls,
// and a click posted to a radio button that counts as the user's.
class DrawingPage final : public CTestPropPage2 {
public:
    // Counts the request and passes it on, so the page is drawn as it would be without the
    // counter.
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType) override
    {
        ++colorRequests;
        return CTestPropPage2::OnCtlColor(dc, window, controlType);
    }
    int colorRequests = 0;
};

TEST_F(PropertyPageTest, DrawingAsksThePageForColoursAndAPostedClickIsAChange)
{
    std::vector<ComPtr<RecordingObject>> objects {com::MakeComObject<RecordingObject>()};
    // Ratio and Caption are left out on purpose of the count: their lookups answer
    // DISP_E_UNKNOWNNAME, and the page still opens and applies Count.
    objects[0]->properties = {{"Count", Variant(std::int16_t {0})}};
    auto page = Open<DrawingPage>({objects[0].Get()});
    // Relies on Open having shown the page and pumped its paint messages.
    EXPECT_GT(page->colorRequests, 0) << "painting the page's controls asks the page";
    EXPECT_EQ(page->IsPageDirty(), com::S_FALSE);
    ::PostMessage(Item(*page, idcCountTwo), BM_CLICK, 0, 0);
    // A posted click waits in the queue, unlike a sent one, so nothing has changed until it is
    // pumped.
    screen.Pump();
    EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, idcCountTwo), BST_CHECKED);
    EXPECT_EQ(page->IsPageDirty(), com::S_OK);
    EXPECT_EQ(page->Apply(), com::S_OK);
    EXPECT_EQ(objects[0]->Value("Count"), Variant(std::int32_t {2}));
}

} // namespace
} // namespace velk::control::test
