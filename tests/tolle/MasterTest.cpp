// Buttons on a form with the real master over a real data file: navigation, the deletion mark
// and the enable state the master gives.

#include <filesystem>
#include <unistd.h>

#include "ostrad/Cursor.h"
#include "ostrad/Table.h"
#include "sarvel/DataSource.h"
#include "sarvel/Master.h"
#include "tests/support/TempDirectory.h"
#include "tests/tolle/ButtonFixture.h"

namespace tolletest {
namespace {

// Runs buttons against a real master over a 25-record table written to a temporary directory. Each
// button is linked by drawing it once; from then on a click goes to the master, which changes the
// data source, and the resulting state comes back to the linked buttons as enabled or disabled and
// as the choice of picture set. The site answers without any dialog: it collects errors for the
// tests to check and declines searches.
class QuietSite final : public sarvel::MasterSite {
public:
    void ReportError(int code, const std::string& description) override { errors.emplace_back(code, description); }
    std::optional<sarvel::SearchRequest> AskForSearch(const sarvel::DataSource&) override { return std::nullopt; }
    void ShowNoMatch() override { }
    std::vector<std::pair<int, std::string>> errors;
};

class WithMaster : public ButtonFixture {
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        MakeNumbers(directory / "numbers.dbf", 25);
        master = std::make_unique<sarvel::Master>(&masterSite);
        master->SetBaseFolder(directory.path);
        sarvel::DataSourceSettings settings;
        settings.name = "Numbers";
        settings.file = "numbers.dbf";
        settings.pageSize = 10;
        // The source is set up but not opened. Each test opens it, either before or after it makes
        // its buttons, because both orders have to give the buttons the right state.
        master->SetDataSources({settings});
    }
    void TearDown() override
    {
        // Here the buttons go while the master still exists; the last test takes the opposite
        // order and destroys the master first.
        buttons.clear();
        master.reset();
        ButtonFixture::TearDown();
    }

    // Returns void because the ASSERT macros need it. A failed ASSERT leaves just this function,
    // so SetUp would carry on after it. Record i holds the number i, and each record is flushed
    // before the next is appended.
    static void MakeNumbers(const std::filesystem::path& path, int count)
    {
        using namespace velk::ostrad;
        std::vector<FieldSpec> fields = {{"N", 'N', 4, 0}};
        auto created = Table::Create(path, fields);
        ASSERT_TRUE(created) << created.GetError().Text();
        Cursor writer(*created);
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(writer.Append());
            ASSERT_TRUE(writer.AssignText(0, std::to_string(i)));
            ASSERT_TRUE(writer.Flush());
        }
    }

    // A running button of that action on "Numbers"; the master publishes under the form's id.
    CTolleCtrl& Button(std::int16_t dataAction)
    {
        ComPtr<CTolleCtrl> button = NewButton(false);
        Put(*button, "DataSource", Variant("Numbers"));
        Put(*button, "DataAction", Variant(dataAction));
        // The first draw makes the link, so the source, the action and the container id all have
        // to be set before it.
        master->SetContainerID(button->ContainerID());
        Draw(*button);
        // The list keeps a reference to the control, so the returned reference stays valid until
        // the buttons are cleared, even when the vector grows and moves its pointers.
        buttons.push_back(button);
        return *button;
    }

    sarvel::DataSource& Numbers() { return *master->Sources().front(); }

    TempDirectory directory; // outlives the master, which holds its files open
    QuietSite masterSite;
    // Hides the base fixture's recording master, so the name means the real one in these tests.
    std::unique_ptr<sarvel::Master> master;
    std::vector<ComPtr<CTolleCtrl>> buttons;
};

TEST_F(WithMaster, NavigationButtonsMoveTheMastersRecordByPageAndRecord)
{
    CTolleCtrl& nextPage = Button(4);
    CTolleCtrl& previousPage = Button(7);
    CTolleCtrl& nextRecord = Button(5);
    CTolleCtrl& bottom = Button(2);
    CTolleCtrl& top = Button(13);
    // These buttons were linked before the source opened, so opening must reach them. With a page
    // of 10 the record then goes 1, 11, 12, 2, 25 and back to 1.
    ASSERT_TRUE(Numbers().Open());
    ASSERT_EQ(Numbers().CurrentRecord(), 1u);

    nextPage.PerformClick();
    EXPECT_EQ(Numbers().CurrentRecord(), 11u);
    nextRecord.PerformClick();
    EXPECT_EQ(Numbers().CurrentRecord(), 12u);
    previousPage.PerformClick();
    EXPECT_EQ(Numbers().CurrentRecord(), 2u);
    bottom.PerformClick();
    EXPECT_EQ(Numbers().CurrentRecord(), 25u);
    EXPECT_FALSE(nextRecord.GetEnabled()) << "the master turns Next off at the last record";
    top.PerformClick();
    EXPECT_EQ(Numbers().CurrentRecord(), 1u);
    EXPECT_TRUE(nextRecord.GetEnabled());
    EXPECT_FALSE(previousPage.GetEnabled());
    EXPECT_TRUE(masterSite.errors.empty());
}

TEST_F(WithMaster, ButtonsLinkedToAnOpenSourceTakeTheMastersStateAtOnce)
{
    // Opened before any button exists: nothing changes in the source afterwards, so the states
    // below can come only from the linking itself.
    ASSERT_TRUE(Numbers().Open());
    ASSERT_EQ(Numbers().CurrentRecord(), 1u);
    CTolleCtrl& top = Button(13);
    CTolleCtrl& previousRecord = Button(8);
    CTolleCtrl& nextRecord = Button(5);
    CTolleCtrl& flush = Button(3);
    EXPECT_FALSE(top.GetEnabled()) << "already at the first record";
    EXPECT_FALSE(previousRecord.GetEnabled());
    EXPECT_TRUE(nextRecord.GetEnabled());
    EXPECT_FALSE(flush.GetEnabled()) << "nothing to flush";
}

TEST_F(WithMaster, ToggleDeletionMarksAndClearsTheRecordAndFlipsTheLook)
{
    ASSERT_TRUE(Numbers().Open());
    CTolleCtrl& toggle = Button(12);
    ASSERT_TRUE(toggle.GetEnabled());
    // The alternate pictures stand for a record that is not marked; marking it switches to the
    // normal set, so the flag is the reverse of IsDeleted.
    EXPECT_TRUE(Get(toggle, "UseAltBitmaps").GetBool());
    toggle.PerformClick();
    EXPECT_TRUE(Numbers().IsDeleted());
    EXPECT_FALSE(Get(toggle, "UseAltBitmaps").GetBool());
    toggle.PerformClick();
    EXPECT_FALSE(Numbers().IsDeleted());
    EXPECT_TRUE(Get(toggle, "UseAltBitmaps").GetBool());

    // Moving to a marked record shows its mark.
    toggle.PerformClick();
    CTolleCtrl& next = Button(5);
    next.PerformClick();
    EXPECT_TRUE(Get(toggle, "UseAltBitmaps").GetBool());
    // No button is clicked for this move, so the look has to follow the source's current record
    // and not the clicks.
    Numbers().GoTo(1);
    EXPECT_FALSE(Get(toggle, "UseAltBitmaps").GetBool());
}

TEST_F(WithMaster, FlushFollowsTheRecordBufferAndClosingStopsTheActions)
{
    CTolleCtrl& flush = Button(3);
    CTolleCtrl& next = Button(5);
    ASSERT_TRUE(Numbers().Open());
    EXPECT_FALSE(flush.GetEnabled()) << "nothing to flush";
    // The table's single field is number 1 to the data source, while the cursor in MakeNumbers
    // calls it 0.
    ASSERT_TRUE(Numbers().AssignText(1, "99"));
    EXPECT_TRUE(flush.GetEnabled());
    flush.PerformClick();
    EXPECT_FALSE(Numbers().HasUnsavedChanges());
    EXPECT_FALSE(flush.GetEnabled());

    Numbers().Close();
    // Clicking a button whose source is closed must leave the master's error list empty.
    next.PerformClick();
    EXPECT_TRUE(masterSite.errors.empty());
    master.reset(); // 503 to every button: they forget their links
    EXPECT_FALSE(next.IsLinked());
    // Nothing is compared after this click: the test passes if a button without a master gets
    // through it.
    next.PerformClick();
}

} // namespace
} // namespace tolletest
