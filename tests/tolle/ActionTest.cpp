// The button's data side against a recording master: linking, the actions a click carries out,
// the notifications, the enable rules and the link error.

#include "tests/tolle/ButtonFixture.h"

namespace tolletest {
namespace {

using Actions = ButtonFixture;

// One row of the table below: the DataAction set on the button, and the calls expected from it.
struct ActionCase {
    std::int16_t dataAction;
    int linkedKind;                   // the ActionKind LinkControl gets
    std::vector<std::string> onClick; // what a click calls (queries aside)
};

TEST_F(Actions, EachDataActionLinksWithItsKindAndCallsExactlyItsOperations)
{
    // The kind is not the DataAction itself: DataAction 1 links with kind 7, and 13 with kind 0.
    // The values 0, 15 and -3 link with kind -1, and their click calls nothing. The page moves
    // show 10 because that is the recorder's default pageSize. DataAction 12 reads the mark (0),
    // sets the opposite (1) and reads it again.
    const ActionCase cases[] = {
        {0, -1, {}},
        {1, 7, {"AppendRecord"}},
        {2, 6, {"GoBottom"}},
        {3, 12, {"FlushChanges"}},
        {4, 5, {"GetPageSize", "SkipRecords 10"}},
        {5, 4, {"SkipRecords 1"}},
        {6, 11, {"PackDataFile"}},
        {7, 1, {"GetPageSize", "SkipRecords -10"}},
        {8, 2, {"SkipRecords -1"}},
        {9, 13, {"RefreshRecord"}},
        {10, 10, {"ReindexDataFile"}},
        {11, 3, {"InvokeSearch"}},
        {12, 8, {"IsDeleted", "SetDeleted 1", "IsDeleted"}},
        {13, 0, {"GoTop"}},
        {14, 9, {"UndoChanges"}},
        {15, -1, {}},
        {-3, -1, {}},
    };
    for (const ActionCase& action : cases) {
        SCOPED_TRACE("DataAction " + std::to_string(action.dataAction));
        // Assigning a fresh recorder resets its answers and recorded calls but keeps the object at
        // the same address. It also drops what the previous round's button recorded when it was
        // released at the end of the loop body.
        master = RecordingMaster();
        master.deleted = 0;
        ComPtr<CTolleCtrl> button = NewButton();
        Put(*button, "DataSource", Variant("People"));
        Put(*button, "DataAction", Variant(action.dataAction));
        events.clear();
        Draw(*button);
        // LinkControl has to be the very first call. The 0 after the name is the control kind, and
        // the last number is the action kind.
        ASSERT_EQ(master.calls.front(), "LinkControl People 0 " + std::to_string(action.linkedKind));
        EXPECT_EQ(master.containerId, button->ContainerID());
        master.Clear();
        ASSERT_EQ(com::InvokeById(*button, com::DISPID_DOCLICK, com::DISPATCH_METHOD).status, com::S_OK);
        // The filter drops IsDataSourceOpen and the calls beginning with "Can". GetPageSize and
        // IsDeleted stay in the list, so the rows have to name them.
        EXPECT_EQ(master.CallsExceptQueries(), action.onClick);
        EXPECT_EQ(Count(com::DISPID_CLICK), 1);
    }
}

TEST_F(Actions, PageMovesFollowThePageSizeTheMasterGives)
{
    master.pageSize = 25;
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("People"));
    Put(*button, "DataAction", Variant(std::int16_t {7}));
    Draw(*button);
    master.Clear();
    button->PerformClick();
    // The whole list is compared here, unfiltered, so this click may not ask an availability query
    // either.
    EXPECT_EQ(master.calls, (std::vector<std::string> {"GetPageSize", "SkipRecords -25"}));
}

TEST_F(Actions, ChangingDataActionAtRunTimeChangesTheClickButNotTheLinkedKind)
{
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("People"));
    Put(*button, "DataAction", Variant(std::int16_t {5}));
    Draw(*button);
    ASSERT_EQ(master.actionKind, 4);
    Put(*button, "DataAction", Variant(std::int16_t {4}));
    master.Clear();
    button->PerformClick();
    EXPECT_EQ(master.calls, (std::vector<std::string> {"GetPageSize", "SkipRecords 10"}));
    // The recorder writes actionKind in a successful LinkControl, and Clear leaves it as it is. A
    // new link for DataAction 4 would have changed it to 5.
    EXPECT_EQ(master.actionKind, 4) << "the master keeps the kind from the link";
}

TEST_F(Actions, NoDataSourceNamesAndDesignModeNeverLink)
{
    for (const char* name : {"<none>", ""}) {
        master = RecordingMaster();
        ComPtr<CTolleCtrl> button = NewButton();
        Put(*button, "DataSource", Variant(name));
        Draw(*button);
        EXPECT_TRUE(master.calls.empty()) << '"' << name << '"';
        EXPECT_TRUE(errors.empty());
    }
    master = RecordingMaster();
    site->SetUserMode(false);
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("People"));
    Draw(*button);
    Draw(*button);
    EXPECT_TRUE(master.calls.empty());
}

TEST_F(Actions, ClickOnlyFiresClickUntilReadyAndAfterCloseOrDrop)
{
    // With open at 0 the link succeeds but IsDataSourceOpen answers 0, so the button is linked
    // without being ready.
    master.open = 0;
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("People"));
    Put(*button, "DataAction", Variant(std::int16_t {13}));
    Draw(*button);
    master.Clear();
    button->PerformClick();
    EXPECT_TRUE(master.calls.empty()) << "linked, but waiting for 502";

    master.Notify(foundation::MN_OPENED);
    master.Clear();
    button->PerformClick();
    EXPECT_EQ(master.calls, (std::vector<std::string> {"GoTop"}));

    const bool enabledBefore = button->GetEnabled();
    master.Notify(foundation::MN_CLOSED);
    EXPECT_EQ(button->GetEnabled(), enabledBefore) << "501 leaves Enabled alone";
    master.Clear();
    button->PerformClick();
    EXPECT_TRUE(master.calls.empty());

    master.Notify(foundation::MN_OPENED);
    // The source is opened again first, so that the silent click that follows comes from the
    // dropped link and not from the earlier close.
    master.Notify(foundation::MN_LINKDROPPED);
    master.Clear();
    button->PerformClick();
    EXPECT_TRUE(master.calls.empty());
    button.Reset();
    EXPECT_TRUE(master.calls.empty()) << "a dropped link is not unlinked";
    // One click each while waiting, open, closed and dropped: the Click event fires in all four
    // states, though the master is called in just one of them.
    EXPECT_EQ(Count(com::DISPID_CLICK), 4);
}

TEST_F(Actions, SettingDataSourceUnlinksAndLinksAgainOnceRunning)
{
    // Without this name the recorder would answer LinkHandle::None, and the second link would
    // fail.
    master.dataSources.insert("Orders");
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("People"));
    EXPECT_TRUE(master.calls.empty()) << "no link before the first run-mode draw";
    Draw(*button);
    master.Clear();
    Put(*button, "DataSource", Variant("Orders"));
    // The order matters to the recorder too. It hands out the same handle, 77, for both names, so
    // unlinking after the new link would erase the new entry from its live links. The kind is -1
    // because DataAction was not set.
    EXPECT_EQ(master.calls, (std::vector<std::string> {"UnlinkControl", "LinkControl Orders 0 -1", "IsDataSourceOpen"}));
    master.Clear();
    button.Reset();
    EXPECT_EQ(master.calls, (std::vector<std::string> {"UnlinkControl"}));
}

// --- Enable rules ---------------------------------------------------------------------------

TEST_F(Actions, FlushIsOffWhileTheMasterSaysNoAndTheMastersOwnEnableIsNotQuestioned)
{
    // A query missing from this map answers 1, so a test has to name just the ones that refuse.
    master.can["CanFlush"] = 0;
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("People"));
    Put(*button, "DataAction", Variant(std::int16_t {3}));
    Draw(*button);
    EXPECT_FALSE(button->GetEnabled());

    Put(*button, "Enabled", Variant(true));
    EXPECT_FALSE(button->GetEnabled()) << "the container's Enabled is put to CanFlush";

    master.Clear();
    // The second number carries the state: 1 enables and 0 disables. CanFlush still answers 0 at
    // this point, which is what shows that the notification overrides it.
    master.Notify(foundation::MN_ENABLESTATE, 0, 1);
    EXPECT_TRUE(button->GetEnabled());
    EXPECT_TRUE(master.calls.empty()) << "500 enables without asking";

    // Enabled must be false again before CanFlush is allowed, or the last check would pass without
    // the property having done anything.
    master.Notify(foundation::MN_ENABLESTATE, 0, 0);
    EXPECT_FALSE(button->GetEnabled());
    master.can["CanFlush"] = 1;
    Put(*button, "Enabled", Variant(true));
    EXPECT_TRUE(button->GetEnabled());
}

TEST_F(Actions, ReadyStateSetsEnabledByDataActionAndItsQuery)
{
    struct Case {
        std::int16_t dataAction;
        const char* query;
        int answer;
        bool enabled;
    };
    // Rows without a query leave the recorder's answers at their defaults. For example, DataAction
    // 6 with CanPack at 0 stays disabled, while DataAction 9 with CanRefresh at 1 becomes enabled.
    const Case cases[] = {
        {0, nullptr, 0, false},   // 0 leaves Enabled as the button had it (false below)
        {15, nullptr, 0, true},   // outside the table: performs nothing, but is enabled
        {5, nullptr, 0, true},
        {6, "CanPack", 0, false},
        {9, "CanRefresh", 1, true},
        {10, "CanReindex", 0, false},
        {12, "CanToggleDeletion", 0, false},
        {14, "CanUndo", 1, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE("DataAction " + std::to_string(item.dataAction));
        master = RecordingMaster();
        // A closed source keeps the draw from making the button ready, so readiness comes with the
        // MN_OPENED sent further down.
        master.open = 0;
        if (item.query)
            master.can[item.query] = item.answer;
        ComPtr<CTolleCtrl> button = NewButton();
        Put(*button, "DataSource", Variant("People"));
        Put(*button, "DataAction", Variant(item.dataAction));
        Draw(*button);
        // Starting from a disabled button means that an enabled one afterwards can be due to
        // MN_OPENED alone.
        master.Notify(foundation::MN_ENABLESTATE, 0, 0);
        ASSERT_FALSE(button->GetEnabled());
        master.Notify(foundation::MN_OPENED);
        EXPECT_EQ(button->GetEnabled(), item.enabled);
    }
}

TEST_F(Actions, ADesignTimeDisabledButtonIsDisabledAtTheFirstReadinessOnly)
{
    master.open = 0;
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("People"));
    Put(*button, "DataAction", Variant(std::int16_t {5}));
    // Set before the first draw, this holds through the first MN_OPENED. A button disabled by
    // MN_ENABLESTATE is not held back that way: DataAction 5 in the test above is enabled by its
    // first MN_OPENED.
    Put(*button, "Enabled", Variant(false));
    Draw(*button);
    master.Notify(foundation::MN_OPENED);
    EXPECT_FALSE(button->GetEnabled());
    master.Notify(foundation::MN_OPENED);
    EXPECT_TRUE(button->GetEnabled());
}

// --- Toggle deletion ------------------------------------------------------------------------

TEST_F(Actions, ToggleDeletionFlipsTheMarkAndShowsTheNormalPictureWhileMarked)
{
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("People"));
    Put(*button, "DataAction", Variant(std::int16_t {12}));
    Draw(*button);
    EXPECT_TRUE(Get(*button, "UseAltBitmaps").GetBool()) << "an unmarked record shows the alternate picture";

    // The recorder stores what SetDeleted passes, so the second IsDeleted of this click answers 1
    // and the alternate picture goes off. The next click takes the same path from 1 back to 0.
    button->PerformClick();
    EXPECT_EQ(master.deleted, 1);
    EXPECT_FALSE(Get(*button, "UseAltBitmaps").GetBool());
    master.Clear();
    button->PerformClick();
    EXPECT_EQ(master.calls, (std::vector<std::string> {"IsDeleted", "SetDeleted 0", "IsDeleted"}));
    EXPECT_TRUE(Get(*button, "UseAltBitmaps").GetBool());

    // The master changes the mark itself: only 504 with -1 and 505 refresh the look.
    master.deleted = 1;
    // The first number is the field. A change to field 2 must not refresh the look, so the picture
    // still shows the old mark although the recorder already answers 1.
    master.Notify(foundation::MN_FIELDCHANGED, 2, 0);
    EXPECT_TRUE(Get(*button, "UseAltBitmaps").GetBool());
    master.Notify(foundation::MN_FIELDCHANGED, -1, 0);
    EXPECT_FALSE(Get(*button, "UseAltBitmaps").GetBool());
    master.deleted = 0;
    master.Notify(foundation::MN_RECORDMOVED, 0, 3);
    EXPECT_TRUE(Get(*button, "UseAltBitmaps").GetBool());
    EXPECT_TRUE(button->IsModified());
}

TEST_F(Actions, OtherButtonsIgnoreTheDeletionNotifications)
{
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("People"));
    Put(*button, "DataAction", Variant(std::int16_t {5}));
    Draw(*button);
    master.Clear();
    master.Notify(foundation::MN_FIELDCHANGED, -1, 0);
    master.Notify(foundation::MN_RECORDMOVED, 0, 2);
    EXPECT_TRUE(master.calls.empty());
    EXPECT_FALSE(Get(*button, "UseAltBitmaps").GetBool());
    // The routine must also accept a null control with null data, and answer 0.
    EXPECT_EQ(CTolleCtrl::NotificationRoutine(nullptr, foundation::MN_OPENED, nullptr), 0);
}

// --- The link error -------------------------------------------------------------------------

TEST_F(Actions, UnknownDataSourceReportsMinus40AndKeepsTheButtonDisabled)
{
    for (const char* name : {"Nowhere", "<None>"}) {
        SCOPED_TRACE(name);
        // The recorder, the reported errors and the message boxes are all cleared, so the counts
        // of one below hold for each name separately.
        master = RecordingMaster();
        errors.clear();
        screen.ClearMessageBoxes();
        ComPtr<CTolleCtrl> button = NewButton();
        Put(*button, "DataSource", Variant(name));
        Put(*button, "DataAction", Variant(std::int16_t {5}));
        Draw(*button);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, -40);
        EXPECT_EQ(errors[0].description, std::string("VelkButton1: Unable to link VelkButton to DataSource: ") + name);
        ASSERT_EQ(screen.MessageBoxes().size(), 1u);
        EXPECT_EQ(screen.MessageBoxes()[0].box.caption, "VelkButton Error");
        EXPECT_EQ(screen.MessageBoxes()[0].box.text, "Error code: -40 \n\n" + errors[0].description);
        EXPECT_FALSE(button->GetEnabled());
        // DataAction 5 was enabled without a query in the readiness test, so the refusal here
        // comes from the failed link and not from an availability answer.
        Put(*button, "Enabled", Variant(true));
        EXPECT_FALSE(button->GetEnabled()) << "a failed link cannot be enabled";
    }
}

TEST_F(Actions, AnErrorHandlerAnsweringZeroSuppressesTheBoxOnly)
{
    // The answer affects the message box. The error is still reported once, and the button still
    // ends up disabled.
    errorResponse = 0;
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("Nowhere"));
    Draw(*button);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(screen.MessageBoxes().empty());
    EXPECT_FALSE(button->GetEnabled());
}

TEST_F(Actions, AnErrorHandlerThatLinksAnewKeepsTheButtonEnabled)
{
    ComPtr<CTolleCtrl> button = NewButton();
    CTolleCtrl* raw = button.Get();
    // The handler runs during the draw, while the failed link is being reported, and links to a
    // name the recorder knows. The failure must then not disable the button that has just been
    // linked. The lambda holds a plain pointer, so the button has to outlive its use.
    onError = [raw] { Put(*raw, "DataSource", Variant("People")); };
    Put(*button, "DataSource", Variant("Nowhere"));
    Put(*button, "DataAction", Variant(std::int16_t {13}));
    Draw(*button);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(button->IsUsable());
    EXPECT_TRUE(button->GetEnabled());
    onError = nullptr;
    master.Clear();
    button->PerformClick();
    EXPECT_EQ(master.calls, (std::vector<std::string> {"GoTop"}));
}

TEST_F(Actions, SettingDataSourceLeavesTheFailedState)
{
    ComPtr<CTolleCtrl> button = NewButton();
    Put(*button, "DataSource", Variant("Nowhere"));
    Put(*button, "DataAction", Variant(std::int16_t {2}));
    Draw(*button);
    ASSERT_FALSE(button->GetEnabled());
    // The button has already been drawn in run mode, so setting the property links at once. The
    // recorder's source is open by default, and no further draw or notification is needed before
    // Enabled is checked.
    Put(*button, "DataSource", Variant("People"));
    EXPECT_TRUE(button->IsUsable());
    EXPECT_TRUE(button->GetEnabled()) << "ready at once: the data source is open";
}

} // namespace
} // namespace tolletest
