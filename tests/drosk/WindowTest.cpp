// Input through the combo's own windows against a real master: characters and Backspace typed
// into the edit field of a managed combo go through editFormat and into the field at once, and
// the keys of the dropped list of a bound combo move the list's data source.

#include "ostrad/Cursor.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"
#include "sarvel/Master.h"
#include "sarvel/MasterOperations.h"
#include "tests/drosk/ComboFixture.h"
#include "platform/win/Clipboard.h"
#include "tests/sarvel/Fixture.h"

namespace drosktest {
namespace {

using Entry = control::CPropertyBag::Entry;

// Record r holds NAME "Rnnn" and CODE 1000 - r, so the CODE tag runs backwards; PHONE is blank.
void MakePeople(const std::filesystem::path& path, int count)
{
    using namespace velk::ostrad;
    std::vector<FieldSpec> fields = {{"NAME", 'C', 4, 0}, {"CODE", 'C', 4, 0}, {"PHONE", 'C', 10, 0}};
    auto created = Table::Create(path, fields);
    ASSERT_TRUE(created) << created.GetError().Text();
    {
        Cursor writer(*created);
        for (int r = 1; r <= count; ++r) {
            std::string name = std::to_string(r);
            name = "R" + std::string(3 - std::min<std::size_t>(3, name.size()), '0') + name;
            ASSERT_TRUE(writer.Append());
            ASSERT_TRUE(writer.AssignText(0, name));
            ASSERT_TRUE(writer.AssignText(1, std::to_string(1000 - r)));
            ASSERT_TRUE(writer.Flush());
        }
    }
    auto index = (*created)->EnsureIndex();
    ASSERT_TRUE(index) << index.GetError().Text();
    ASSERT_TRUE((*index)->CreateTag(TagSpec {"CODE", "CODE", "", false, false}));
}

std::string ClipboardText()
{
    std::string text;
    if (!::OpenClipboard(nullptr))
        return "<clipboard busy>";
    if (HANDLE block = ::GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(::GlobalLock(block))) {
            text.assign(bytes, strnlen(bytes, ::GlobalSize(block)));
            ::GlobalUnlock(block);
        }
    }
    ::CloseClipboard();
    return text;
}

class ComboWindow : public ComboFixture {
protected:
    void TearDown() override
    {
        if (observer != sarvel::LinkHandle::None)
            sarvel::UnlinkControl(&observerControl, observer);
        ComboFixture::TearDown();
        master.reset();
    }
    void Bind(std::vector<Entry> properties)
    {
        MakePeople(directory / "people.dbf", 30);
        Create(true, std::move(properties));
        master = std::make_unique<sarvel::Master>(&masterSite);
        master->SetBaseFolder(directory.path);
        master->SetDataSources({sarvel::DataSourceSettings {"People", "people.dbf"}});
        master->SetContainerID(control->ContainerID);
        master->Start();
        observer = sarvel::LinkControl(&observerControl, "People", control->ContainerID, sarvel::KIND_LIST, 0,
                                       sarveltest::RecordNote);
        ASSERT_NE(observer, sarvel::LinkHandle::None);
        Activate();
    }
    std::string Field(const char* name)
    {
        std::string text;
        sarvel::ReadFieldText(observer, sarvel::FieldNumberByName(observer, name), text);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
    void Create(bool runMode, std::vector<Entry> properties = {})
    {
        ComboFixture::Create(runMode, std::move(properties));
        pressSink = com::MakeEventSink([this](com::DISPID id, std::span<Variant> arguments) {
            if (id == com::DISPID_KEYPRESS && swallowPress != 0
                && arguments[0].Value().GetI2() == static_cast<std::int16_t>(swallowPress))
                arguments[0].AssignThroughReference(Variant(std::int16_t {0}));
        });
        std::uint32_t cookie = 0;
        ASSERT_EQ(control->Advise(pressSink.Get(), &cookie), com::S_OK);
    }
    void Type(const std::string& text)
    {
        for (char typed : text)
            ::SendMessage(control->editWindow, WM_CHAR, static_cast<unsigned char>(typed), 1);
    }
    std::size_t Count(com::DISPID id) const { return static_cast<std::size_t>(std::count(fired.begin(), fired.end(), id)); }

    sarveltest::TempDirectory directory;
    sarveltest::RecordingSite masterSite;
    std::unique_ptr<sarvel::Master> master;
    int observerControl = 0;
    sarvel::LinkHandle observer = sarvel::LinkHandle::None;
    com::ComPtr<com::IDispatch> pressSink;
    char swallowPress = 0;
};

TEST_F(ComboWindow, TypedCharactersGoThroughTheMaskIntoTheFieldAndBackspaceTakesOneBack)
{
    Bind({{"DataSourceEdit", Variant("People")},
          {"DataFieldEdit", Variant("PHONE")},
          {"FormatType", Variant(std::int16_t {2})},
          {"Mask", Variant("(999) 999-9999")},
          {"FormatStripping", Variant(std::int16_t {1})}});
    ASSERT_NE(control->editWindow, nullptr);
    fired.clear();
    Type("5551");
    EXPECT_EQ(Field("PHONE"), "5551");
    EXPECT_EQ(EditText().substr(0, 7), "(555) 1");
    EXPECT_EQ(Count(com::DISPID_KEYPRESS), 4u);
    EXPECT_EQ(Count(drosk::eventidChange), 4u);

    // A letter the mask refuses changes nothing, but is still reported.
    fired.clear();
    Type("x");
    EXPECT_EQ(Field("PHONE"), "5551");
    EXPECT_EQ(Count(com::DISPID_KEYPRESS), 1u);
    EXPECT_EQ(Count(drosk::eventidChange), 1u);

    fired.clear();
    ::SendMessage(control->editWindow, WM_KEYDOWN, 8, 1);
    EXPECT_EQ(Field("PHONE"), "555");
    EXPECT_EQ(EditText().find('1'), std::string::npos);
    EXPECT_EQ(Count(com::DISPID_KEYDOWN), 1u);
    EXPECT_EQ(Count(drosk::eventidChange), 1u);
    // The Backspace character that follows the key is not typed again.
    ::SendMessage(control->editWindow, WM_CHAR, 8, 1);
    EXPECT_EQ(Field("PHONE"), "555");
}

TEST_F(ComboWindow, ControlCCopiesTheFormattedSelectionAndShiftInsertPastesIt)
{
    Bind({{"DataSourceEdit", Variant("People")},
          {"DataFieldEdit", Variant("PHONE")},
          {"FormatType", Variant(std::int16_t {2})},
          {"Mask", Variant("(999) 999-9999")},
          {"FormatStripping", Variant(std::int16_t {1})}});
    Type("5551234567");
    ASSERT_EQ(Field("PHONE"), "5551234567");
    const std::string shown = EditText();
    ASSERT_EQ(shown, "(555) 123-4567");
    HWND edit = control->editWindow;
    auto key = [&](UINT message, WPARAM code) { ::SendMessage(edit, message, code, 1); };

    ::SendMessage(edit, EM_SETSEL, 0, 5); // "(555)"
    key(WM_KEYDOWN, 17);
    key(WM_KEYDOWN, 67);
    key(WM_KEYUP, 67);
    key(WM_KEYUP, 17);
    EXPECT_EQ(ClipboardText(), "(555)");
    EXPECT_EQ(Field("PHONE"), "5551234567") << "copying changes nothing";

    // The letter C without Control is not the control's: KeyDown fires twice, the control's and
    // then the platform's.
    fired.clear();
    key(WM_KEYDOWN, 67);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), com::DISPID_KEYDOWN), 2);

    // Pasted over the whole display, the digits of "(555)" are the value's start.
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    key(WM_KEYDOWN, 16);
    key(WM_KEYDOWN, 45);
    key(WM_KEYUP, 16);
    EXPECT_EQ(Field("PHONE"), "555");
    EXPECT_EQ(EditText().substr(0, 5), "(555)");
}

TEST_F(ComboWindow, AnUnmanagedComboLetsTheEditFieldEditAfterTheKeyEvents)
{
    Create(true);
    Activate();
    ASSERT_NE(control->editWindow, nullptr);
    swallowPress = 'b';
    fired.clear();
    Type("abc");
    EXPECT_EQ(EditText(), "ac") << "a KeyPress handler that sets the key to 0 swallows it";
    EXPECT_EQ(Count(com::DISPID_KEYPRESS), 3u);
    EXPECT_EQ(Count(drosk::eventidChange), 2u);
}

TEST_F(ComboWindow, KeysOfTheDroppedListMoveTheListDataSource)
{
    Bind({{"DataSourceList", Variant("People")},
          {"DataFieldExprList", Variant("NAME")},
          {"DataTagList", Variant("CODE")}});
    ASSERT_NE(control->listLink, sarvel::LinkHandle::None);
    ::SendMessage(control->GetSafeHwnd(), CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_NE(control->listWindow, nullptr);
    ::UpdateWindow(control->listWindow);
    screen.Pump();
    ASSERT_FALSE(control->listNotHooked) << "the list's first colour request hooks it";
    ASSERT_NE(control->listProcedure, nullptr);

    ::SendMessage(control->listWindow, WM_KEYDOWN, 36, 1); // Home: the first record in CODE order
    EXPECT_EQ(sarvel::CurrentRecord(observer), 30);
    ::SendMessage(control->listWindow, WM_KEYDOWN, 40, 1);
    EXPECT_EQ(sarvel::CurrentRecord(observer), 29);
    EXPECT_EQ(control->selectedRecord, 29);
}

} // namespace
} // namespace drosktest
