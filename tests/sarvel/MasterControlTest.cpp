// The VelkMaster control: persistence, the form's identity, opening in run mode, the dispatch
// interface for scripts, the Error event with its message box, and registration.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "host/DbfCommand.h"
#include <deque>
#include <sstream>

#include "platform/widgets/ComboBox.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/VirtualKeys.h"
#include "sarvel/SearchDialog.h"
#include "platform/backend/Headless.h"
#include "platform/com/DispatchCall.h"
#include "platform/com/RegistryStore.h"
#include "platform/control/PropertyBag.h"
#include "sarvel/VelkMasterCtrl.h"
#include "tests/com/RegistryTestSupport.h"
#include "tests/control/TestSite.h"

namespace sarveltest {
namespace {

using velk::com::CallOutcome;
using velk::com::ComPtr;
using velk::com::DISPATCH_METHOD;
using velk::com::DISPATCH_PROPERTYGET;
using velk::com::DISPATCH_PROPERTYPUT;
using velk::com::Variant;
using velk::control::CPropertyBag;
using velk::control::test::TestContainer;
using velk::control::test::TestSite;
namespace ostrad = velk::ostrad;

// Drives a VelkMaster control the way a form would, but on a headless screen with a test site and
// a temporary folder of data files. SetUp prepares the site and connects an event sink; a test may
// then change the site, and Load hands the control its site and a property bag, which resolves the
// identity and, in run mode with an identity known, opens the sources. Tests then look at the
// result from three sides: the link functions that data controls use, calls by name as scripts
// make them, and the recorded Error events and message boxes. Site changes that affect loading
// must come before Load.
class MasterControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorded notes are not a member of this fixture, so they outlive a test and have to
        // be emptied here; otherwise NotesWithCode could return those of an earlier test.
        notes.clear();
        velk::widgets::RegisterSystemClasses(); // the search dialog's controls, as the host registers them
        MakePeople(directory / "people.dbf");
        site->ambients[velk::com::DISPID_AMBIENT_DISPLAYNAME] = Variant("Master1");
        // Lets the tests write bare names such as people.dbf in DataSources; they are looked up in
        // this folder.
        site->ambients[velk::com::DispidAmbientFormFolder] = Variant(directory.path.string());
        // The address of this object is what the control takes as the form's identity, so it has
        // to stay alive as long as FormIdentity is compared with it.
        site->container = velk::com::MakeComObject<TestContainer>();
        site->SetUserMode(true);
        // The handler keeps the code and text of an Error event and passes over other events. Its
        // third argument is a by-reference flag: writing 0 through it tells the control not to
        // show its message box, while leaving it alone lets the box appear.
        sink = velk::com::MakeEventSink([this](velk::com::DISPID id, std::span<Variant> arguments) {
            if (id != velk::com::DISPID_ERROREVENT)
                return;
            errors.emplace_back(arguments[0].Value().GetI4(), arguments[1].Value().GetString());
            if (suppressBoxes)
                arguments[2].AssignThroughReference(Variant(std::int16_t {0}));
        });
        std::uint32_t cookie = 0;
        // Connected before Load, because loading itself can raise Error events and the tests count
        // those too.
        ASSERT_EQ(control->Advise(sink.Get(), &cookie), velk::com::S_OK);
    }

    // Loads the control from a bag holding these data sources (and a stale stored identity).
    void Load(const std::string& dataSources)
    {
        // The site goes in before the bag is read, so that the identity can be worked out during
        // Load. In the opposite order the control would have no form to ask, and the identity
        // would stay pending at 0.
        control->SetSite(site.Get());
        // 77 matches no real form here. A test that still sees it after loading knows that the
        // stored value was wrongly kept.
        ComPtr<CPropertyBag> bag = velk::com::MakeComObject<CPropertyBag>(
            std::vector<CPropertyBag::Entry>{{"DataSources", Variant(dataSources)}, {"ContainerID", Variant(std::int32_t {77})}});
        ASSERT_EQ(control->Load(bag.Get(), nullptr), velk::com::S_OK);
    }

    // Goes through the dispatch interface by method name, so the tests cover name lookup and
    // argument conversion as well as the operation itself.
    CallOutcome Call(std::string_view name, std::vector<Variant> arguments)
    {
        return velk::com::InvokeByName(*control, name, DISPATCH_METHOD, std::move(arguments));
    }

    std::int32_t FormIdentity() const
    {
        // The identity is a 32-bit value, so a 64-bit pointer is cut to its low half. The
        // control's own value has to be cut the same way for the two to compare equal.
        return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(site->container.Get()));
    }

    // Declared first, hence built first and destroyed last: the references to the control and the
    // site are released while the screen still exists.
    velk::backend::HeadlessBackend screen;
    TempDirectory directory;
    ComPtr<TestSite> site = velk::com::MakeComObject<TestSite>();
    ComPtr<CVelkMasterCtrl> control = velk::com::MakeComObject<CVelkMasterCtrl>();
    ComPtr<velk::com::IDispatch> sink;
    // Returns copies in order of arrival, so back() on the result is the latest note with that
    // code.
    std::vector<Note> NotesWithCode(int code) const
    {
        std::vector<Note> found;
        for (const Note& note : notes)
            if (note.code == code)
                found.push_back(note);
        return found;
    }

    std::vector<std::pair<std::int32_t, std::string>> errors;
    // Read at the time of each event, so a test can switch it on halfway and compare both
    // behaviours.
    bool suppressBoxes = false;
};

TEST_F(MasterControl, RunModeLoadPublishesUnderTheFormsIdentityAndOpens)
{
    Load("Name=People;File=people.dbf;Tag=NAME;PageSize=3");
    EXPECT_EQ(control->ContainerID(), FormIdentity()) << "the stored value is replaced once a site is known";
    // Only the address of this variable matters: it stands for the control in the link and in the
    // notes.
    int listControl = 0;
    // The source was loaded as "People"; asking for "people" shows that names match without regard
    // to case.
    LinkHandle link = LinkControl(&listControl, "people", FormIdentity(), KIND_LIST, 0, RecordNote);
    ASSERT_NE(link, LinkHandle::None);
    EXPECT_EQ(IsDataSourceOpen(link), 1);
    // The NAME tag puts Adams, record 2, first. In record order the source would have opened on
    // record 1.
    EXPECT_EQ(CurrentRecord(link), 2);
    EXPECT_EQ(GetPageSize(link), 3);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(screen.MessageBoxes().empty());
    // The link was made with the address of a local variable, so it is taken down before that
    // variable goes out of scope.
    UnlinkControl(&listControl, link);
}

TEST_F(MasterControl, DesignModeKeepsSourcesClosedAndSavesThemBack)
{
    site->SetUserMode(false);
    // Spells out every setting in the order in which Save writes them, since the saved text is
    // compared with this one character for character. A shorter text would come back with its
    // defaults filled in.
    const std::string text = "Name=People;File=people.dbf;Tag=NAME;ReadOnly=0;PageSize=10;KeepOwnPosition=0;OpenOnStart=1";
    Load(text);
    DataSource* people = control->GetMaster().Find("People");
    ASSERT_NE(people, nullptr);
    EXPECT_FALSE(people->IsOpen());
    std::string name;
    std::int32_t cookie = 0;
    EnumDataSources(name, FormIdentity(), cookie);
    EXPECT_EQ(name, "People");
    // The tag names can be asked for although the source is closed, so a form designer can offer
    // them.
    EnumTags("People", FormIdentity(), name, cookie);
    EXPECT_EQ(name, "NAME");

    ComPtr<CPropertyBag> saved = velk::com::MakeComObject<CPropertyBag>();
    ASSERT_EQ(control->Save(saved.Get(), true), velk::com::S_OK);
    ASSERT_NE(saved->Find("DataSources"), nullptr);
    EXPECT_EQ(*saved->Find("DataSources"), Variant(text));
    ASSERT_NE(saved->Find("ContainerID"), nullptr);
    // What is saved is the identity worked out from the site, not the 77 that was loaded.
    EXPECT_EQ(*saved->Find("ContainerID"), Variant(FormIdentity()));
}

TEST_F(MasterControl, IdentityFollowsTheSiteAsTheControlsDetermineIt)
{
    site->ambients[velk::com::DISPID_AMBIENT_DISPLAYNAME] = Variant("");
    Load("");
    EXPECT_EQ(control->ContainerID(), 1) << "an empty display name";

    // This control never gets a site, so the stored 77 is dropped and the identity reads 0 until a
    // form is known.
    ComPtr<CVelkMasterCtrl> siteless = velk::com::MakeComObject<CVelkMasterCtrl>();
    ComPtr<CPropertyBag> bag = velk::com::MakeComObject<CPropertyBag>(
        std::vector<CPropertyBag::Entry>{{"ContainerID", Variant(std::int32_t {77})}});
    ASSERT_EQ(siteless->Load(bag.Get(), nullptr), velk::com::S_OK);
    EXPECT_EQ(siteless->ContainerID(), 0) << "no site yet: pending";
}

TEST_F(MasterControl, ScriptsDriveTheDataSourcesThroughDispatch)
{
    Load("Name=People;File=people.dbf");
    EXPECT_EQ(Call("IsOpen", {Variant("People")}).result, Variant(true));
    EXPECT_EQ(Call("RecCount", {Variant("People")}).result, Variant(std::int32_t {4}));
    EXPECT_TRUE(Call("GoTo", {Variant("People"), Variant(std::int32_t {3})}).Succeeded());
    EXPECT_EQ(Call("RecNo", {Variant("people")}).result, Variant(std::int32_t {3}));
    // Field values come back padded to the width of the field: "Jones" fills eight characters. The
    // field name is matched without regard to case.
    EXPECT_EQ(Call("Field", {Variant("People"), Variant("name")}).result, Variant("Jones   "));
    EXPECT_TRUE(Call("SetField", {Variant("People"), Variant("AMOUNT"), Variant("7")}).Succeeded());
    // The field is five wide with one decimal, so "7" is stored and read back as "  7.0".
    EXPECT_EQ(Call("Field", {Variant("People"), Variant("AMOUNT")}).result, Variant("  7.0"));
    EXPECT_EQ(Call("Changed", {Variant("People")}).result, Variant(true));
    EXPECT_TRUE(Call("Undo", {Variant("People")}).Succeeded());
    EXPECT_EQ(Call("Field", {Variant("People"), Variant("AMOUNT")}).result, Variant(" -4.0"));
    EXPECT_TRUE(Call("Delete", {Variant("People"), Variant(true)}).Succeeded());
    EXPECT_EQ(Call("Deleted", {Variant("People")}).result, Variant(true));
    EXPECT_TRUE(Call("Flush", {Variant("People")}).Succeeded());
    EXPECT_EQ(Call("Changed", {Variant("People")}).result, Variant(false));
    EXPECT_EQ(Call("SetTag", {Variant("People"), Variant("name")}).result, Variant(true));
    // The tag was selected as "name" but is reported in the spelling of the data file.
    EXPECT_EQ(Call("Tag", {Variant("People")}).result, Variant("NAME"));
    EXPECT_TRUE(Call("GoTop", {Variant("People")}).Succeeded());
    EXPECT_EQ(Call("RecNo", {Variant("People")}).result, Variant(std::int32_t {2}));
    EXPECT_TRUE(Call("Skip", {Variant("People"), Variant(std::int32_t {-5})}).Succeeded());
    // Skipping back 5 from the first record stops on it instead of running off the start, so Bof
    // stays false.
    EXPECT_EQ(Call("Bof", {Variant("People")}).result, Variant(false));
    EXPECT_TRUE(Call("Append", {Variant("People")}).Succeeded());
    EXPECT_EQ(Call("RecNo", {Variant("People")}).result, Variant(std::int32_t {5}));
    EXPECT_TRUE(Call("Pack", {Variant("People")}).Succeeded());
    // Jones was marked deleted, and the appended record was left blank: both go.
    EXPECT_EQ(Call("RecCount", {Variant("People")}).result, Variant(std::int32_t {3}));
    EXPECT_TRUE(Call("Close", {Variant("People")}).Succeeded());
    EXPECT_EQ(Call("Eof", {Variant("People")}).result, Variant(true));
    EXPECT_EQ(Call("Open", {Variant("People")}).result, Variant(true));

    // A wrong name in a script's call fails that call, with the name in the error description. It
    // raises no Error event, as the check of errors at the end confirms.
    CallOutcome unknownSource = Call("GoTop", {Variant("Nobody")});
    EXPECT_EQ(unknownSource.Code(), velk::com::CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_NE(unknownSource.error.bstrDescription.find("Nobody"), std::string::npos);
    CallOutcome unknownField = Call("Field", {Variant("People"), Variant("SALARY")});
    EXPECT_EQ(unknownField.Code(), velk::com::CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_NE(unknownField.error.bstrDescription.find("SALARY"), std::string::npos);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MasterControl, DataErrorsFireErrorAndShowTheBoxUnlessTheHandlerSaysNo)
{
    Load("Name=Orders;File=orders.dbf\nName=orders;File=people.dbf\nName=Odd;Colour=red");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].first, MASTER_ERR_DATASOURCES);
    EXPECT_EQ(errors[0].second, "Master1: DataSources line 3: unknown key \"Colour\"");
    EXPECT_EQ(errors[1].first, MASTER_ERR_DATASOURCES);
    EXPECT_NE(errors[1].second.find("orders is used twice"), std::string::npos) << errors[1].second;
    EXPECT_EQ(errors[2].first, MASTER_ERR_OPEN);
    EXPECT_NE(errors[2].second.find("orders.dbf"), std::string::npos) << errors[2].second;
    const auto& boxes = screen.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].box.caption, "VelkMaster Error");
    // The box repeats the event's code and text, so the third box is matched against the third
    // event.
    EXPECT_EQ(boxes[2].box.text, "Error code: -300 \n\n" + errors[2].second);
    EXPECT_EQ(boxes[2].box.style, MB_ICONWARNING | MB_OK);

    suppressBoxes = true;
    // A file that cannot be opened makes Open return false and raises a fourth event. With the
    // flag set to 0 the number of boxes stays at 3.
    EXPECT_EQ(Call("Open", {Variant("Orders")}).result, Variant(false));
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_EQ(screen.MessageBoxes().size(), 3u);
}

TEST_F(MasterControl, OpensDataFilesMadeByVelkDbfAndAnswersTheOperations)
{
    {
        // The enclosing block closes the stream, so the rows are on disk before the import reads
        // the file.
        std::ofstream csv(directory / "cities.csv");
        csv << "CITY,POP\nOslo,709000\nBergen,291000\nAalborg,119000\n";
    }
    const std::string file = (directory / "cities.dbf").string();
    const std::string csvFile = (directory / "cities.csv").string();
    // Runs the command inside the test process and returns what it printed; a non-zero status
    // fails the test and shows the error output.
    auto velkDbf = [](std::vector<std::string_view> arguments) {
        std::ostringstream out, err;
        int status = velk::host::RunDbfCommand(arguments, out, err);
        EXPECT_EQ(status, 0) << err.str();
        return out.str();
    };
    velkDbf({"create", file, "--field", "CITY:C:12", "--field", "POP:N:8"});
    velkDbf({"import", file, csvFile});
    // The tag has to exist before Load, which asks for it with Tag=CITY.
    velkDbf({"index", file, "--tag", "CITY", "--key", "CITY"});

    Load("Name=Cities;File=cities.dbf;Tag=CITY");
    int listControl = 0, buttonControl = 0;
    LinkHandle list = LinkControl(&listControl, "Cities", FormIdentity(), KIND_LIST, 0, RecordNote);
    LinkHandle bottom = LinkControl(&buttonControl, "Cities", FormIdentity(), KIND_BUTTON, static_cast<int>(ActionKind::Bottom), RecordNote);
    ASSERT_EQ(IsDataSourceOpen(list), 1);
    EXPECT_EQ(CurrentRecord(list), 3); // Aalborg first by city
    std::string text;
    EXPECT_EQ(ReadFieldText(list, FieldNumberByName(list, "pop"), text), 0);
    // The column is eight wide, so the six digits of 119000 are set to the right behind two
    // blanks.
    EXPECT_EQ(text, "  119000");
    EXPECT_EQ(FieldTypeOf(list, 2), 'N');
    EXPECT_EQ(FieldWidth(list, 1), 12);
    // The move is made through the button's link and read through the list's: both links share the
    // position of the one source.
    GoBottom(bottom);
    EXPECT_EQ(CurrentRecord(list), 1); // Oslo
    // Oslo is the last city by name, so the Bottom button is told to switch off.
    EXPECT_EQ(NotesWithCode(MN_ENABLESTATE).back(), (Note{&buttonControl, MN_ENABLESTATE, 0, 0}));
    AssignFieldText(list, 2, "717710");
    // Writes the changed record to the file; without it the dump below would still show the old
    // figure for Oslo.
    FlushChanges(list);

    // A lent data file has a position of its own. It is moved to Aalborg here, and it is handed
    // back before the link it came from is removed.
    ostrad::DataFile* own = GetDataFile(list);
    EXPECT_EQ(ostrad::DataGoFirst(own), 0);
    EXPECT_EQ(ostrad::FieldText(ostrad::DataFieldByNumber(own, 1)), "Aalborg     ");
    ReleaseDataFile(list, own);
    UnlinkControl(&listControl, list);
    UnlinkControl(&buttonControl, bottom);

    std::string dump = velkDbf({"dump", file, "--csv"});
    EXPECT_NE(dump.find("Oslo,717710"), std::string::npos) << dump;
    EXPECT_TRUE(errors.empty());
}

TEST_F(MasterControl, DesignTimeBoxIsAGreyRaisedTileWithTheName)
{
    site->SetUserMode(false);
    Load("");
    HBITMAP bitmap = ::CreateBitmapFromSurface(velk::gfx::Surface(120, 40, 0xFFFFFFFFu));
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // Right and bottom lie outside a RECT, so the last pixel drawn is (99, 28), and (9, 5) is the
    // first one beyond the left side.
    RECT bounds {10, 5, 100, 29};
    ASSERT_EQ(control->DrawInto(dc, &bounds), velk::com::S_OK);
    EXPECT_EQ(::GetPixel(dc, 14, 9), RGB(192, 192, 192)) << "button face inside the edge";
    EXPECT_EQ(::GetPixel(dc, 99, 28), RGB(0, 0, 0)) << "the raised edge's dark outer corner";
    EXPECT_EQ(::GetPixel(dc, 9, 5), RGB(255, 255, 255)) << "nothing outside the bounds";
    // Counts pixels that differ from the button face in an area kept clear of the raised edge, so
    // that the edge is not taken for text.
    int textPixels = 0;
    for (int x = 12; x < 98; ++x)
        for (int y = 8; y < 26; ++y)
            textPixels += ::GetPixel(dc, x, y) != RGB(192, 192, 192);
    EXPECT_GT(textPixels, 20) << "the name is written in the box";
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
}

LRESULT FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(MasterControl, WithoutAContainerObjectTheFormWindowIsTheIdentityAndTheControlStaysHidden)
{
    // A static initialised once, because registering the same class name again in one process
    // fails, for instance when the test is repeated.
    static const bool registered = [] {
        WNDCLASS windowClass {};
        windowClass.lpfnWndProc = FormProcedure;
        windowClass.lpszClassName = "VelkMasterTestForm";
        return ::RegisterClass(&windowClass) != 0;
    }();
    ASSERT_TRUE(registered);
    HWND form = ::CreateWindowEx(0, "VelkMasterTestForm", "form", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(form, nullptr);
    site->window = form;
    // Without a container object the control has only the window to identify the form by, and it
    // learns of that on activation.
    site->container = nullptr;
    Load("Name=People;File=people.dbf");
    EXPECT_EQ(control->ContainerID(), 0) << "pending until the window exists";
    // Run mode alone does not open a source: it waits until the identity is known, since it is
    // published under that identity.
    EXPECT_FALSE(control->GetMaster().Find("People")->IsOpen());
    RECT position {10, 10, 100, 34};
    ASSERT_EQ(control->InPlaceActivate(&position), velk::com::S_OK);
    screen.Pump();
    const auto formIdentity = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(form));
    EXPECT_EQ(control->ContainerID(), formIdentity);
    EXPECT_TRUE(control->GetMaster().Find("People")->IsOpen());
    int listControl = 0;
    LinkHandle link = LinkControl(&listControl, "People", formIdentity, KIND_LIST, 0, nullptr);
    EXPECT_NE(link, LinkHandle::None);
    UnlinkControl(&listControl, link);
    ASSERT_NE(control->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(::IsWindowVisible(control->GetSafeHwnd())) << "invisible at run time";
    // The control is deactivated while its form still exists; destroying the form first would take
    // the child windows with it.
    control->InPlaceDeactivate();
    ::DestroyWindow(form);
    screen.Pump();
}

TEST_F(MasterControl, SearchDialogFindsInTheTagOrInAFieldAndSaysWhenNothingMatches)
{
    Load("Name=People;File=people.dbf;Tag=NAME");
    int listControl = 0;
    LinkHandle link = LinkControl(&listControl, "People", FormIdentity(), KIND_LIST, 0, RecordNote);
    // Each run of the dialog: type into the dialog's controls, then press a key that ends it.
    auto runDialog = [&](std::function<void(HWND dialog)> fill, int endKey) {
        // Shared, so that copies of the idle handler work on the same queue and no step runs
        // twice.
        auto steps = std::make_shared<std::deque<std::function<void()>>>();
        // The dialog's handle is not known to the test, so it is found as the parent of the
        // control that has the focus once the dialog is up.
        steps->push_back([fill] { fill(::GetParent(::GetFocus())); });
        steps->push_back([this, endKey] { screen.PressKey(endKey); });
        // InvokeSearch does not return until the dialog ends, so the input has to come from the
        // idle handler, one step at a time: fill in first, then the key. An empty queue returns
        // false, meaning nothing was done.
        screen.SetIdleHandler([steps] {
            if (steps->empty())
                return false;
            auto step = std::move(steps->front());
            // The step leaves the queue before it runs, so idle time that arises during the step
            // cannot start it again.
            steps->pop_front();
            step();
            return true;
        });
        InvokeSearch(link);
        // Removed after each run, so that no handler is left over for later message handling.
        screen.SetIdleHandler(nullptr);
    };
    runDialog([](HWND dialog) { ::SetDlgItemText(dialog, IDC_SEARCH_VALUE, "Jones"); }, VK_RETURN);
    EXPECT_EQ(CurrentRecord(link), 3);
    runDialog([](HWND dialog) { ::SetDlgItemText(dialog, IDC_SEARCH_VALUE, "Adams"); }, VK_ESCAPE);
    EXPECT_EQ(CurrentRecord(link), 3) << "Cancel does nothing";
    EXPECT_TRUE(screen.MessageBoxes().empty());
    runDialog([](HWND dialog) { ::SetDlgItemText(dialog, IDC_SEARCH_VALUE, "Zed"); }, VK_RETURN);
    EXPECT_EQ(CurrentRecord(link), 3);
    ASSERT_EQ(screen.MessageBoxes().size(), 1u);
    EXPECT_EQ(screen.MessageBoxes()[0].box.text, "No record matches.");

    // In record order the dialog asks for the field too.
    ASSERT_EQ(Call("SetTag", {Variant("People"), Variant("")}).result, Variant(true));
    // The list of fields counts from 0, so 1 picks AMOUNT, which the link functions know as field
    // 2. The value 100 is in record 4.
    runDialog(
        [](HWND dialog) {
            ::SendDlgItemMessage(dialog, IDC_SEARCH_FIELD, CB_SETCURSEL, 1, 0); // AMOUNT
            ::SetDlgItemText(dialog, IDC_SEARCH_VALUE, "100");
        },
        VK_RETURN);
    EXPECT_EQ(CurrentRecord(link), 4);
    UnlinkControl(&listControl, link);
}

TEST_F(MasterControl, ModuleRegistersTheClassUnderItsProgId)
{
    // Registration is directed to a store of the test's own for as long as this object lives.
    velk::com::test::ScopedRegistry registry;
    EXPECT_EQ(velk::control::ModuleRegisterServer(SarvelModule()), velk::com::S_OK);
    auto store = velk::com::RegistryStore::Load(registry.path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->FindProgId(VelkMasterProgId), CLSID_VelkMasterCtrl);
    auto entry = store->FindClass(CLSID_VelkMasterCtrl);
    ASSERT_TRUE(entry);
    EXPECT_EQ(velk::control::ModuleUnregisterServer(SarvelModule()), velk::com::S_OK);
    // Loaded again, because the store read earlier holds the entries as they were before the class
    // was unregistered.
    store = velk::com::RegistryStore::Load(registry.path);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->FindProgId(VelkMasterProgId));
}

} // namespace
} // namespace sarveltest
