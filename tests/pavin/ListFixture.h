#pragma once

// A VelkList on a headless form beside a real master: a site with the display name VelkList1
// and a container object, design or run mode as a test sets it, a master over a data file of
// numbered records made in the test, dispatch by name, and the events the list fired.

#include "ostrad/Cursor.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"
#include "pavin/PavinCtrl.h"
#include "platform/backend/Headless.h"
#include "platform/com/DispatchCall.h"
#include "platform/control/PropertyBag.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"
#include "sarvel/Master.h"
#include "tests/control/TestSite.h"
#include "tests/support/RecordingMaster.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace pavintest {

using namespace velk;
using com::CallOutcome;
using com::DISPATCH_METHOD;
using com::DISPATCH_PROPERTYGET;
using com::DISPATCH_PROPERTYPUT;
using com::Variant;
using pavin::CPavinCtrl;

// Record r holds NAME "Rnnn" and CODE the digits of 1000 - r, so that the CODE tag runs
// backwards through the records; PHONE holds ten digits.
inline void MakeRecords(const std::filesystem::path& path, int count)
{
    using namespace velk::ostrad;
    // The order matters: AssignText below addresses the fields by position 0, 1 and 2.
    std::vector<FieldSpec> fields = {{"NAME", 'C', 4, 0}, {"CODE", 'C', 4, 0}, {"PHONE", 'C', 10, 0}};
    auto created = Table::Create(path, fields);
    // A failed ASSERT returns from this function only, so the calling test goes on; it is also why
    // the function must return void.
    ASSERT_TRUE(created) << created.GetError().Text();
    {
        // The inner scope ends the writing cursor before the index is built.
        Cursor writer(*created);
        for (int r = 1; r <= count; ++r) {
            std::string name = std::to_string(r);
            std::string code = std::to_string(1000 - r);
            // Pads to three digits: record 7 gives R007 and, with four digits, code 0993. The min
            // keeps the unsigned subtraction from wrapping when the number is longer than the
            // padding. NAME is four wide, so counts up to 999 fit.
            name = "R" + std::string(3 - std::min<std::size_t>(3, name.size()), '0') + name;
            code = std::string(4 - std::min<std::size_t>(4, code.size()), '0') + code;
            ASSERT_TRUE(writer.Append());
            ASSERT_TRUE(writer.AssignText(0, name));
            ASSERT_TRUE(writer.AssignText(1, code));
            ASSERT_TRUE(writer.AssignText(2, ""));
            ASSERT_TRUE(writer.Flush());
        }
    }
    // The tag is made after the rows are in. Three records hold 0999, 0998 and 0997, so CODE order
    // visits records 3, 2, 1.
    auto index = (*created)->EnsureIndex();
    ASSERT_TRUE(index) << index.GetError().Text();
    ASSERT_TRUE((*index)->CreateTag(TagSpec {"CODE", "CODE", "", false, false}));
}

struct FiredError {
    std::int32_t code;
    std::string description;
};

class ListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgets::RegisterSystemClasses();
        // SetUp runs for each test, but a class name can be registered only once in a process, so
        // the result of the first attempt is kept.
        static const bool registered = [] {
            WNDCLASS windowClass {};
            windowClass.lpfnWndProc = ::DefWindowProc;
            windowClass.lpszClassName = "PavinTestForm";
            return ::RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        form = ::CreateWindowEx(0, "PavinTestForm", "form", WS_POPUP | WS_VISIBLE, 0, 0, 600, 900, nullptr, nullptr,
                                nullptr, nullptr);
        site->window = form;
        site->container = com::MakeComObject<control::test::TestContainer>();
        // Error descriptions carry this name, as in "The VelkList1 MaxLength property is too
        // small".
        site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("VelkList1");
        site->SetUserMode(false);
    }
    void TearDown() override
    {
        // The control goes first, while its form and master still exist. A test may already have
        // released it, hence the check.
        if (control)
            control->InPlaceDeactivate();
        control = nullptr;
        master.reset();
        if (form)
            ::DestroyWindow(form);
    }

    // A list in the given mode, loaded from `properties` (defaults when empty), events watched.
    void Create(bool runMode, std::vector<control::CPropertyBag::Entry> properties = {})
    {
        site->SetUserMode(runMode);
        control = com::MakeComObject<CPavinCtrl>();
        control->UseMaster(recorder);
        control->SetSite(site.Get());
        if (properties.empty()) {
            ASSERT_EQ(control->InitNew(), com::S_OK);
        } else {
            auto bag = com::MakeComObject<control::CPropertyBag>(std::move(properties));
            ASSERT_EQ(control->Load(bag.Get(), nullptr), com::S_OK);
        }
        sink = com::MakeEventSink([this](com::DISPID id, std::span<Variant> arguments) {
            fired.push_back(id);
            if (id == com::DISPID_ERROREVENT) {
                errors.push_back({arguments[0].Value().GetI4(), arguments[1].Value().GetString()});
                arguments[2].AssignThroughReference(Variant(std::int16_t {0})); // no box
            }
            if (id == pavin::eventidReposition)
                repositions.push_back({arguments[0].Value().GetI4(), arguments[1].Value().GetI4()});
        });
        std::uint32_t cookie = 0;
        ASSERT_EQ(control->Advise(sink.Get(), &cookie), com::S_OK);
    }

    // A master on the form with the data source People over a file of `count` records.
    void UseMaster(int count, bool keepOwnPosition = false)
    {
        MakeRecords(directory.path / "people.dbf", count);
        master = std::make_unique<sarvel::Master>();
        master->SetBaseFolder(directory.path);
        sarvel::DataSourceSettings settings;
        settings.name = "People";
        settings.file = "people.dbf";
        settings.keepOwnPosition = keepOwnPosition;
        ASSERT_TRUE(master->SetDataSources({settings}));
        ASSERT_TRUE(master->Sources().front()->Open());
    }

    // In place, sized to `rows` rows, painted until it linked (the first run-mode paint only
    // refreshes the size).
    void Activate(int rows = 10)
    {
        RECT position {10, 10, 170, 130};
        ASSERT_EQ(control->InPlaceActivate(&position), com::S_OK);
        itemHeight = static_cast<int>(::SendMessage(control->GetSafeHwnd(), LB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(itemHeight, 0);
        Resize(rows);
        if (master)
            master->SetContainerID(control->ContainerID());
        Paint();
        Paint();
    }
    void Resize(int rows)
    {
        RECT position {10, 10, 170, 10 + rows * itemHeight};
        ASSERT_EQ(control->SetObjectRects(&position), com::S_OK);
    }
    void Paint()
    {
        control->InvalidateControl();
        ::UpdateWindow(control->GetSafeHwnd());
        screen.Pump();
    }

    // A record-mode list over NAME in natural order, `rows` rows high, over `count` records.
    void RecordList(int count, int rows = 10, const char* tag = "<Natural Order>")
    {
        UseMaster(count);
        // DataAction 1 is record mode; the value 2 in other tests is value mode.
        Create(true, {{"DataSource", Variant("People")},
                      {"DataExpr", Variant("NAME")},
                      {"DataAction", Variant(std::int16_t {1})},
                      {"DataTag", Variant(tag)}});
        Activate(rows);
    }

    sarvel::LinkHandle MasterLink()
    {
        if (masterLink == sarvel::LinkHandle::None)
            masterLink = sarvel::LinkControl(&masterLinkOwner, "People", control->ContainerID(), sarvel::KIND_BUTTON, 0,
                                             [](void*, int, std::int32_t*) { return 0; });
        return masterLink;
    }
    void MoveTo(std::int32_t record) { sarvel::GoToRecordNumber(MasterLink(), record); }
    std::int32_t Current() { return sarvel::CurrentRecord(MasterLink()); }

    // The record each row of the window shows (its NAME "Rnnn"), the rows below the last record
    // that fit the window empty (-1).
    std::vector<std::int32_t> Rows() const
    {
        std::vector<std::int32_t> records;
        for (int row = 0; row < WindowRows(); ++row) {
            const std::string text = RowText(row);
            records.push_back(text.size() >= 4 && text[0] == 'R' ? std::atoi(text.c_str() + 1) : -1);
        }
        if (static_cast<int>(records.size()) < RowsThatFit())
            records.resize(static_cast<std::size_t>(RowsThatFit()), -1);
        return records;
    }
    // The rows of the control's height.
    int RowsThatFit() const
    {
        RECT bounds {};
        ::GetWindowRect(control->GetSafeHwnd(), &bounds);
        const auto height = static_cast<int>(::SendMessage(control->GetSafeHwnd(), LB_GETITEMHEIGHT, 0, 0));
        return height <= 0 ? 0 : (bounds.bottom - bounds.top) / height;
    }
    // More records lie outside the window: the list shows the scroll bar the control drives.
    bool ScrollBarShown() const { return (::GetWindowLong(control->GetSafeHwnd(), GWL_STYLE) & WS_VSCROLL) != 0; }
    // The list scrolls itself (not record mode) rather than through the bar the control drives
    // over the range 0..1000.
    bool ListScrollsItself() const
    {
        int minimum = 0;
        int maximum = 0;
        ::GetScrollRange(control->GetSafeHwnd(), SB_VERT, &minimum, &maximum);
        return (::GetWindowLong(control->GetSafeHwnd(), GWL_STYLE) & WS_VSCROLL) != 0 && maximum != 1000;
    }
    // A property as the list saves it.
    Variant Saved(const std::string& name)
    {
        auto bag = com::MakeComObject<control::CPropertyBag>();
        EXPECT_EQ(control->Save(bag.Get(), true), com::S_OK);
        const Variant* found = bag->Find(name);
        return found ? *found : Variant();
    }
    std::vector<std::int32_t> Range(std::int32_t first, std::int32_t last) const
    {
        std::vector<std::int32_t> records;
        for (std::int32_t r = first; r <= last; ++r)
            records.push_back(r);
        return records;
    }
    int SelectedRow() const { return static_cast<int>(::SendMessage(control->GetSafeHwnd(), LB_GETCURSEL, 0, 0)); }
    std::string RowText(int row) const
    {
        char buffer[256] = {};
        ::SendMessage(control->GetSafeHwnd(), LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    int WindowRows() const { return static_cast<int>(::SendMessage(control->GetSafeHwnd(), LB_GETCOUNT, 0, 0)); }

    CallOutcome Get(std::string_view name) { return com::InvokeByName(*control, name, DISPATCH_PROPERTYGET); }
    CallOutcome Put(std::string_view name, Variant value)
    {
        return com::InvokeByName(*control, name, DISPATCH_PROPERTYPUT, {std::move(value)});
    }
    CallOutcome Call(std::string_view name, std::initializer_list<Variant> arguments = {})
    {
        return com::InvokeByName(*control, name, DISPATCH_METHOD, arguments);
    }
    CallOutcome GetIndexed(std::string_view name, Variant index)
    {
        return com::InvokeByName(*control, name, DISPATCH_PROPERTYGET, {std::move(index)});
    }

    backend::HeadlessBackend screen;
    // Every call of the list to the master, passed on to the master of the test's form.
    testsupport::RecordingMaster recorder {foundation::SarvelMaster()};
    HWND form = nullptr;
    com::ComPtr<control::test::TestSite> site = com::MakeComObject<control::test::TestSite>();
    com::ComPtr<CPavinCtrl> control;
    com::ComPtr<com::IDispatch> sink;
    std::vector<com::DISPID> fired;
    std::vector<FiredError> errors;
    std::vector<std::pair<std::int32_t, std::int32_t>> repositions;
    TempDirectory directory;
    std::unique_ptr<sarvel::Master> master;
    int masterLinkOwner = 0;
    sarvel::LinkHandle masterLink = sarvel::LinkHandle::None;
    int itemHeight = 0;
};

} // namespace pavintest
