// The edit portion bound to a field of a real master over a data file made in the test: the
// first run-mode paint links and loads, the value follows the current record (505) and changes
// of its field (504), every change is written straight back in the form FormatStripping and
// FormatType ask for, a loaded value is never written back, and link and field errors report,
// disable the control and keep it disabled.

#include "ostrad/Cursor.h"
#include "ostrad/Table.h"
#include "sarvel/Master.h"
#include "sarvel/MasterOperations.h"
#include "tests/drosk/ComboFixture.h"
#include "tests/sarvel/Fixture.h"

namespace drosktest {
namespace {

using Entry = control::CPropertyBag::Entry;

// One record of the test file, each value as the text that AssignText converts for its field.
struct Contact {
    const char* name;
    const char* amount;
    const char* phone;
};
// The order fixes the record numbers the tests go to: Smith is record 1, Adams 2 and Jones 3.
constexpr Contact contacts[] = {
    {"Smith", "12.50", "5551234567"},
    {"Adams", "3.00", "5559876543"},
    {"Jones", "-4.25", ""},
};

// Returns void because the ASSERT macros need it; a failed one leaves this function but not its
// caller.
void MakeContacts(const std::filesystem::path& path)
{
    using namespace velk::ostrad;
    // The tests rely on these widths. NAME's 10 and PHONE's 14 come back as MaxLength, the 14 just
    // hold "(555) 111-2222", and AMOUNT's two decimals turn a written -7.5 into -7.50.
    std::vector<FieldSpec> fields = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 9, 2}, {"PHONE", 'C', 14, 0}};
    auto created = Table::Create(path, fields);
    ASSERT_TRUE(created) << created.GetError().Text();
    Cursor writer(*created);
    for (const Contact& contact : contacts) {
        ASSERT_TRUE(writer.Append());
        // The cursor counts fields from 0, while the master's field numbers start at 1, so NAME is
        // 0 here and 1 in the tests.
        ASSERT_TRUE(writer.AssignText(0, contact.name));
        ASSERT_TRUE(writer.AssignText(1, contact.amount));
        ASSERT_TRUE(writer.AssignText(2, contact.phone));
        ASSERT_TRUE(writer.Flush());
    }
}

// Strips blanks at both ends: character fields are padded on the right, numbers on the left, so an
// AMOUNT of "    -7.50" compares as "-7.50".
std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // An all-blank text is already empty here and gives npos, which substr would answer with an
    // exception.
    std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start);
}

// Adds a real master and a second link, the observer, to the combo's form. Tests move records and
// change fields through the observer; those calls go straight to the master, so the recorder holds
// the combo's calls alone.
class EditBinding : public ComboFixture {
protected:
    void SetUp() override
    {
        ComboFixture::SetUp();
        // The notes are shared by all tests in the process, so those of an earlier test must go
        // first.
        sarveltest::notes.clear();
        MakeContacts(directory / "contacts.dbf");
    }
    // Takes things down in the reverse order of Bind: the observer's link, then the control and
    // its form, and the master last, so that both links end while the master still exists.
    void TearDown() override
    {
        // A test that has unlinked the observer itself sets it to None, which skips this second
        // unlink.
        if (observer != sarvel::LinkHandle::None)
            sarvel::UnlinkControl(&observerControl, observer);
        ComboFixture::TearDown();
        master.reset();
    }

    // A run-mode combo with these properties, a master publishing "Contacts" under its form,
    // and the first paint done.
    void Bind(std::vector<Entry> properties)
    {
        // The control comes first because the master and the observer both need its container ID.
        Create(true, std::move(properties));
        master = std::make_unique<sarvel::Master>(&masterSite);
        master->SetBaseFolder(directory.path);
        master->SetDataSources({sarvel::DataSourceSettings {"Contacts", "contacts.dbf"}});
        master->SetContainerID(control->ContainerID());
        master->Start();
        // The address of observerControl identifies the owner of this link; TearDown passes the
        // same address to unlink it.
        observer = sarvel::LinkControl(&observerControl, "Contacts", control->ContainerID(), sarvel::KIND_LIST, 0,
                                       sarveltest::RecordNote);
        ASSERT_NE(observer, sarvel::LinkHandle::None);
        // Must come last: the first paint links the combo, and without a started master it would
        // report an error instead.
        Activate();
    }
    // Reads through the observer's link, so the result is what the master holds for the current
    // record and not the combo's own copy of the value.
    std::string FieldInBuffer(const char* name)
    {
        std::string text;
        sarvel::ReadFieldText(observer, sarvel::FieldNumberByName(observer, name), text);
        return text;
    }

    sarveltest::TempDirectory directory;
    sarveltest::RecordingSite masterSite;
    std::unique_ptr<sarvel::Master> master;
    int observerControl = 0;
    sarvel::LinkHandle observer = sarvel::LinkHandle::None;
};

TEST_F(EditBinding, FirstPaintLinksAndTheValueFollowsTheCurrentRecord)
{
    Bind({{"DataSourceEdit", Variant("Contacts")}, {"DataFieldEdit", Variant("NAME")}});
    EXPECT_EQ(recorder.LinksTo("Contacts"), 1);
    EXPECT_GE(recorder.Count("ReadFieldText 1"), 1) << "the value is NAME's, field 1";
    EXPECT_EQ(Trimmed(GetString("Text")), "Smith");
    EXPECT_EQ(Trimmed(EditText()), "Smith");
    EXPECT_EQ(GetNumber("MaxLength"), 10) << "the field's width";
    EXPECT_EQ(GetNumber("Decimals"), 0) << "the field's decimals";

    sarvel::GoToRecordNumber(observer, 3);
    // Read before any paint, so the new value must have come with the master's notification.
    EXPECT_EQ(Trimmed(GetString("Text")), "Jones");
    Paint();
    EXPECT_EQ(Trimmed(EditText()), "Jones") << "the paint after the notification shows it";
    EXPECT_EQ(sarvel::CanUndo(observer), 0) << "a loaded value is not written back";
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditBinding, FieldChangesReloadOnlyTheBoundField)
{
    Bind({{"DataSourceEdit", Variant("Contacts")}, {"DataFieldEdit", Variant("NAME")}});
    ASSERT_TRUE(Put("Text", Variant("local")).Succeeded());
    // Cleared after the write above, so that the count below covers only what the PHONE change
    // causes.
    recorder.Clear();
    sarvel::AssignFieldText(observer, sarvel::FieldNumberByName(observer, "PHONE"), "5550000000");
    EXPECT_EQ(GetString("Text"), "local") << "504 for another field";
    EXPECT_EQ(recorder.Count("ReadFieldText"), 0) << "504 for another field reads nothing";
    sarvel::AssignFieldText(observer, 1, "Baker");
    EXPECT_EQ(Trimmed(GetString("Text")), "Baker") << "504 for its own field";

    // A value replaced before the paint that would have shown the loaded one stays replaced.
    errorResponse = 0;
    // No paint has run since "Baker" was loaded. The bad field name empties the value, and the
    // paint that follows must not bring "Baker" back.
    ASSERT_TRUE(Put("DataFieldEdit", Variant("WRONG")).Succeeded());
    Paint();
    EXPECT_EQ(EditText(), "");
    EXPECT_EQ(GetString("Text"), "");
}

TEST_F(EditBinding, TextWritesTheFieldOfTheCurrentRecordAtOnce)
{
    Bind({{"DataSourceEdit", Variant("Contacts")}, {"DataFieldEdit", Variant("NAME")}});
    // Linking may leave notes too; from here on they come from the write.
    sarveltest::notes.clear();
    ASSERT_TRUE(Put("Text", Variant("Zed")).Succeeded());
    EXPECT_EQ(Trimmed(FieldInBuffer("NAME")), "Zed");
    EXPECT_EQ(Trimmed(GetString("Text")), "Zed");
    ASSERT_FALSE(sarveltest::notes.empty()) << "the master told the others";
    // Leaving record 1 and returning makes the combo load NAME again, so "Zed" below is read from
    // the record and is not a leftover value.
    sarvel::GoToRecordNumber(observer, 2);
    EXPECT_EQ(Trimmed(GetString("Text")), "Adams");
    sarvel::GoToRecordNumber(observer, 1);
    EXPECT_EQ(Trimmed(GetString("Text")), "Zed") << "the master saved the record when it was left";
}

// One round of the write-back test: the settings to bind with, the text put in and the field's
// content expected afterwards.
struct WriteCase {
    const char* field;
    std::int16_t formatType;
    const char* mask;
    std::int16_t formatStripping;
    bool thousands;
    const char* written; // through Text
    const char* inField; // the field afterwards, trimmed
};

TEST_F(EditBinding, WriteBackTakesTheFormAndTypeTheSettingsAsk)
{
    // In the PHONE rows, stripping 1 removes the mask's characters on writing and 2 adds them, so
    // the field gets "5551112222" and "(555) 111-2222". With 3 and 0 the text arrives in the form
    // it was given.
    const WriteCase cases[] = {
        {"PHONE", 2, "(999) 999-9999", 1, false, "(555) 111-2222", "5551112222"},
        {"PHONE", 2, "(999) 999-9999", 3, false, "5551112222", "5551112222"},
        {"PHONE", 2, "(999) 999-9999", 0, false, "(555) 111-2222", "(555) 111-2222"},
        {"PHONE", 2, "(999) 999-9999", 2, false, "5551112222", "(555) 111-2222"},
        // A number goes in as a number, even from a display form with separators.
        {"AMOUNT", 3, "", 0, true, " 1,234.50", "1234.50"},
        {"AMOUNT", 3, "", 3, false, "-7.5", "-7.50"},
        // Without the numeric format the text goes in as it stands.
        {"NAME", 3, "", 3, false, "42", "42"},
        {"AMOUNT", 0, "", 3, false, "8.25", "8.25"},
    };
    for (const WriteCase& entry : cases) {
        // Does nothing in the first round. Later the handle is forgotten along with the master
        // that issued it, since Bind makes a new pair.
        observer = sarvel::LinkHandle::None;
        // Bind builds the new master before its assignment would destroy the old one; resetting
        // here keeps the two from publishing "Contacts" at the same time.
        master.reset();
        Bind({{"DataSourceEdit", Variant("Contacts")},
              {"DataFieldEdit", Variant(entry.field)},
              {"FormatType", Variant(entry.formatType)},
              {"Mask", Variant(entry.mask)},
              {"FormatStripping", Variant(entry.formatStripping)},
              {"ThouSeparatorEnabled", Variant(entry.thousands)}});
        ASSERT_TRUE(Put("Text", Variant(entry.written)).Succeeded());
        EXPECT_EQ(Trimmed(FieldInBuffer(entry.field)), entry.inField)
            << entry.field << " type " << entry.formatType << " stripping " << entry.formatStripping;
        // Create would replace the control without deactivating it, and the control has to be gone
        // before the next round resets its master.
        control->InPlaceDeactivate();
        control = nullptr;
    }
}

// The master's refusal is all this needs: a master that answers itself, without a form or a file.
TEST_F(EditBinding, UnknownDataSourceReportsDisablesAndEmptiesTheValue)
{
    testsupport::RecordingMaster answering;
    answering.dataSources = {"Contacts"};
    answering.allowCallsWithoutLink = true;
    Create(
        true, {{"DataSourceEdit", Variant("CUSTOMER")}, {"DataFieldEdit", Variant("NAME")}, {"Text", Variant("old")}});
    // Create has set the fixture's recorder; the replacement must be in place before Activate,
    // whose paint makes the link.
    control->UseMaster(answering);
    Activate();
    // The emptied value goes to no link, which the master refuses.
    EXPECT_EQ(answering.calls, (std::vector<std::string> {"LinkControl CUSTOMER 6 0", "AssignFieldText -1 "}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -50);
    EXPECT_EQ(errors[0].description, "VelkCombo1: Unable to link the edit portion to DataSourceEdit: CUSTOMER");
    // The handler leaves errorResponse at 1, which lets the message box appear; an answer of 0
    // suppresses it.
    ASSERT_EQ(screen.MessageBoxes().size(), 1u);
    EXPECT_EQ(screen.MessageBoxes()[0].box.caption, "VelkCombo Error");
    EXPECT_EQ(screen.MessageBoxes()[0].box.text,
              "Error code: -50 \n\nVelkCombo1: Unable to link the edit portion to DataSourceEdit: CUSTOMER");
    EXPECT_EQ(answering.live.size(), 0u) << "no link";
    EXPECT_FALSE(control->GetEnabled());
    EXPECT_EQ(GetString("Text"), "");
    ASSERT_TRUE(Put("Enabled", Variant(true)).Succeeded());
    EXPECT_FALSE(control->GetEnabled()) << "a failed portion keeps the control disabled";
    // The control refers to the local master, which ends with this body and before TearDown runs,
    // so the control is released here.
    control->InPlaceDeactivate();
    control = nullptr;
}

TEST_F(EditBinding, UnknownFieldReportsAndAQuietHandlerStillLeavesTheControlDisabled)
{
    // Set before Bind because the error fires during the first paint, inside Bind.
    errorResponse = 0;
    Bind({{"DataSourceEdit", Variant("Contacts")}, {"DataFieldEdit", Variant("NOPE")}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -70);
    EXPECT_EQ(errors[0].description, "VelkCombo1: Invalid DataFieldEdit property: NOPE");
    EXPECT_TRUE(screen.MessageBoxes().empty()) << "the handler answered 0";
    EXPECT_FALSE(control->GetEnabled());
    EXPECT_EQ(recorder.Count("ReadFieldText"), 0) << "no field to read";
    EXPECT_EQ(GetString("Text"), "");

    // A bad name at run time resets the property and the value; a good one makes the portion
    // usable again, but only setting Enabled enables the control.
    ASSERT_TRUE(Put("DataFieldEdit", Variant("WRONG")).Succeeded());
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(GetString("DataFieldEdit"), "");
    ASSERT_TRUE(Put("DataFieldEdit", Variant("PHONE")).Succeeded());
    EXPECT_TRUE(control->IsUsable());
    // The master still stands on record 1, so choosing the field loads Smith's phone without a
    // move.
    EXPECT_EQ(Trimmed(GetString("Text")), "5551234567");
    EXPECT_EQ(GetNumber("MaxLength"), 14);
    EXPECT_FALSE(control->GetEnabled());
    ASSERT_TRUE(Put("Enabled", Variant(true)).Succeeded());
    EXPECT_TRUE(control->GetEnabled());
}

TEST_F(EditBinding, UnboundEditPortionStartsEmptyWithoutErrors)
{
    Bind({{"DataSourceEdit", Variant("<None>")}, {"Text", Variant("designed")}});
    EXPECT_EQ(recorder.Count("LinkControl"), 0);
    EXPECT_TRUE(errors.empty());
    // The designed text is dropped at run time even though no field supplies another value.
    EXPECT_EQ(GetString("Text"), "");
    EXPECT_TRUE(control->GetEnabled());
    ASSERT_TRUE(Put("Text", Variant("typed")).Succeeded()) << "a write-back without a link does nothing";
    EXPECT_EQ(Trimmed(FieldInBuffer("NAME")), "Smith");
}

TEST_F(EditBinding, ChangingTheDataSourceRelinksWithoutAField)
{
    Bind({{"DataSourceEdit", Variant("Contacts")}, {"DataFieldEdit", Variant("NAME")}});
    ASSERT_EQ(recorder.live.size(), 1u);
    // Copied out because relinking replaces the entry in the recorder's map of live links.
    const sarvel::LinkHandle first = recorder.live.begin()->first;
    // Setting the same name again still counts as a change: it relinks and clears the field name.
    ASSERT_TRUE(Put("DataSourceEdit", Variant("Contacts")).Succeeded());
    ASSERT_EQ(recorder.live.size(), 1u);
    EXPECT_NE(recorder.live.begin()->first, first) << "the old link was dropped";
    EXPECT_EQ(recorder.Count("UnlinkControl"), 1);
    EXPECT_EQ(GetString("DataFieldEdit"), "");
    EXPECT_EQ(GetString("Text"), "") << "no field chosen, no value";
    EXPECT_TRUE(errors.empty());
    sarvel::GoToRecordNumber(observer, 2);
    EXPECT_EQ(GetString("Text"), "");
    // The field loads from record 2, where the observer moved the master while no field was
    // chosen.
    ASSERT_TRUE(Put("DataFieldEdit", Variant("NAME")).Succeeded());
    EXPECT_EQ(Trimmed(GetString("Text")), "Adams");
}

TEST_F(EditBinding, ClosingOpeningAndTheMastersEndAreFollowed)
{
    Bind({{"DataSourceEdit", Variant("Contacts")}, {"DataFieldEdit", Variant("NAME")}});
    (*master->Sources().front()).Close();
    EXPECT_EQ(GetString("Text"), "") << "501";
    // Leaves only the calls made by reopening, so exactly one field look-up is expected.
    recorder.Clear();
    ASSERT_TRUE((*master->Sources().front()).Open());
    EXPECT_EQ(recorder.Count("FieldNumberByName NAME"), 1) << "502 resolved the field again";
    sarvel::GoToRecordNumber(observer, 2);
    EXPECT_EQ(Trimmed(GetString("Text")), "Adams");

    // The observer has to unlink while the master exists; None then keeps TearDown from trying
    // again.
    sarvel::UnlinkControl(&observerControl, observer);
    observer = sarvel::LinkHandle::None;
    // The combo is still linked here, so it learns of the master's end by notification.
    master.reset();
    recorder.Clear();
    ASSERT_TRUE(Put("Text", Variant("after")).Succeeded()) << "nothing to write to, nothing breaks";
    // Calls may still be made, but each must carry no link; making no call at all passes too.
    for (std::size_t i = 0; i < recorder.calls.size(); ++i)
        EXPECT_EQ(recorder.callLinks[i], sarvel::LinkHandle::None) << recorder.calls[i] << ": 503 forgot the link";
}

} // namespace
} // namespace drosktest
