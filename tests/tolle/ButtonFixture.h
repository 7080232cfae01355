/*
 * Plays both partners of a button, its master and its container, so a test can drive it and read
 * back what it did. NewButton wires the master, event sink and site in that order. A successful
 * LinkControl then leaves the button's routine and control pointer in the master, and Notify uses
 * them to call back into the button. Operations flow the other way, through Record into the
 * master's call list, while events pass through the sink into the fixture's lists. Tests change
 * the answer fields between steps, since they are read afresh on each call.
 */
#pragma once

// A button on a test form: the headless screen, a container window and site, a sink that
// records the button's events (and answers Error's Response), and a master that records every
// operation the button calls and answers as the test says.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/com/DispatchCall.h"
#include "platform/com/EventMap.h"
#include "platform/gfx/GdiObjects.h"
#include "tests/control/TestSite.h"
#include "tolle/TolleCtrl.h"

namespace tolletest {

using namespace velk;
using com::ComPtr;
using com::Variant;
using tolle::CTolleCtrl;
using tolle::LinkHandle;

constexpr LinkHandle TheLink = static_cast<LinkHandle>(77);

class RecordingMaster final : public tolle::ButtonMaster {
public:
    // Answers.
    std::set<std::string> dataSources {"People"};
    int open = 1;
    int pageSize = 10;
    int deleted = 0;
    // Keys are whole method names: can["CanUndo"] = 0 makes CanUndo answer 0 and leaves the other
    // queries at 1.
    std::map<std::string, int> can; // by query name; 1 when not set

    // What the button did: one line per call, with its arguments.
    std::vector<std::string> calls;
    // This and the three fields below are filled only by a successful LinkControl, and
    // UnlinkControl leaves them as they are.
    void* control = nullptr;
    foundation::NotificationRoutine routine = nullptr;
    int actionKind = -2;
    std::int32_t containerId = 0;

    // Needs a successful LinkControl first, as routine is null until then. The data lives on this
    // stack frame, so it is valid only while the routine runs.
    int Notify(int code, std::int32_t first = 0, std::int32_t second = 0)
    {
        std::int32_t data[2] = {first, second};
        return routine(control, code, data);
    }
    void Clear() { calls.clear(); }
    std::vector<std::string> CallsExceptQueries() const
    {
        std::vector<std::string> kept;
        // rfind with position 0 tests for a prefix, so "CanUndo" is dropped. IsDeleted and
        // GetPageSize stay in the list although they are questions too.
        for (const std::string& call : calls)
            if (call.rfind("Can", 0) != 0 && call != "IsDataSourceOpen")
                kept.push_back(call);
        return kept;
    }

    LinkHandle LinkControl(void* linking, std::string_view name, std::int32_t container, int kind, int action,
                           foundation::NotificationRoutine notify) override
    {
        // Recorded before the name is looked up, so a refused attempt shows in the list as well.
        calls.push_back("LinkControl " + std::string(name) + " " + std::to_string(kind) + " " + std::to_string(action));
        if (!dataSources.contains(std::string(name)))
            return LinkHandle::None;
        control = linking;
        routine = notify;
        actionKind = action;
        containerId = container;
        return TheLink;
    }
    void UnlinkControl(void*, LinkHandle link) override { Record("UnlinkControl", link); }
    // The comma operator records the call first, then yields the answer; GetPageSize and IsDeleted
    // work the same way.
    int IsDataSourceOpen(LinkHandle link) override { return Record("IsDataSourceOpen", link), open; }
    void AppendRecord(LinkHandle link) override { Record("AppendRecord", link); }
    void GoBottom(LinkHandle link) override { Record("GoBottom", link); }
    void FlushChanges(LinkHandle link) override { Record("FlushChanges", link); }
    void PackDataFile(LinkHandle link) override { Record("PackDataFile", link); }
    void RefreshRecord(LinkHandle link) override { Record("RefreshRecord", link); }
    void ReindexDataFile(LinkHandle link) override { Record("ReindexDataFile", link); }
    void InvokeSearch(LinkHandle link) override { Record("InvokeSearch", link); }
    void GoTop(LinkHandle link) override { Record("GoTop", link); }
    void UndoChanges(LinkHandle link) override { Record("UndoChanges", link); }
    void SkipRecords(LinkHandle link, std::int32_t count) override
    {
        // The count becomes part of the line, so a skip of -10 reads "SkipRecords -10".
        Record("SkipRecords " + std::to_string(count), link);
    }
    int GetPageSize(LinkHandle link) override { return Record("GetPageSize", link), pageSize; }
    int IsDeleted(LinkHandle link) override { return Record("IsDeleted", link), deleted; }
    void SetDeleted(LinkHandle link, std::int32_t mark) override
    {
        Record("SetDeleted " + std::to_string(mark), link);
        // Kept so that the next IsDeleted reports the new mark, as a real record would.
        deleted = mark;
    }
    int CanFlush(LinkHandle link) override { return Query("CanFlush", link); }
    int CanPack(LinkHandle link) override { return Query("CanPack", link); }
    int CanRefresh(LinkHandle link) override { return Query("CanRefresh", link); }
    int CanReindex(LinkHandle link) override { return Query("CanReindex", link); }
    int CanToggleDeletion(LinkHandle link) override { return Query("CanToggleDeletion", link); }
    int CanUndo(LinkHandle link) override { return Query("CanUndo", link); }

private:
    void Record(const std::string& call, LinkHandle link)
    {
        // Every operation must get the handle LinkControl gave.
        EXPECT_EQ(link, TheLink) << call;
        calls.push_back(call);
    }
    int Query(const std::string& name, LinkHandle link)
    {
        Record(name, link);
        // Looked up with find because operator[] would insert a 0 for an unset name and turn the
        // default 1 into a refusal.
        auto found = can.find(name);
        return found == can.end() ? 1 : found->second;
    }
};

struct ErrorSeen {
    std::int32_t code;
    std::string description;
};

class ButtonFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        site->ambients[com::DISPID_AMBIENT_DISPLAYNAME] = Variant("VelkButton1");
        site->SetUserMode(true);
        site->container = com::MakeComObject<control::test::TestContainer>();
    }
    // The members outlive this call, so handlers run by the pump can still reach the master, site
    // and event lists.
    void TearDown() override { screen.Pump(); }

    // A new button on the site, with the recording master, its events recorded.
    ComPtr<CTolleCtrl> NewButton(bool withRecordingMaster = true)
    {
        ComPtr<CTolleCtrl> button = com::MakeComObject<CTolleCtrl>();
        button->AttachModule(tolle::TolleModule());
        if (withRecordingMaster)
            button->UseMaster(master);
        // Connected before the site is set and InitNew runs, so events fired during those steps
        // are recorded too.
        Connect(*button);
        button->SetSite(site.Get());
        button->InitNew();
        return button;
    }

    void Connect(CTolleCtrl& button)
    {
        ComPtr<com::IDispatch> sink = com::MakeEventSink([this](com::DISPID id, std::span<Variant> arguments) {
            events.push_back(id);
            if (id == com::DISPID_ERROREVENT) {
                errors.push_back({arguments[0].Value().GetI4(), arguments[1].Value().GetString()});
                // Runs before the response is written back, so the callback can still change
                // errorResponse for this same event.
                if (onError)
                    onError();
                (void)arguments[2].AssignThroughReference(Variant(errorResponse));
            }
        });
        std::uint32_t cookie = 0;
        // ASSERT_EQ needs a function returning void. On failure it leaves only Connect, and
        // NewButton carries on.
        ASSERT_EQ(button.Advise(sink.Get(), &cookie), com::S_OK);
    }

    // Draws the button once, as the container paints it: the first draw in run mode links.
    static void Draw(CTolleCtrl& button)
    {
        HBITMAP bitmap = ::CreateBitmapFromSurface(gfx::Surface(200, 100, 0xFFFFFFFFu));
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        int width = 0;
        int height = 0;
        button.GetControlSize(&width, &height);
        RECT bounds {0, 0, width, height};
        // EXPECT rather than ASSERT, so a failed draw still reaches the clean-up below, where the
        // bitmap must be deselected before it is deleted.
        EXPECT_EQ(button.DrawInto(dc, &bounds), com::S_OK);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(bitmap);
    }

    static Variant Get(CTolleCtrl& button, std::string_view name)
    {
        com::CallOutcome outcome = com::InvokeByName(button, name, com::DISPATCH_PROPERTYGET);
        EXPECT_TRUE(outcome.Succeeded()) << name << ": " << outcome.Describe();
        return outcome.result;
    }
    static com::CallOutcome Put(CTolleCtrl& button, std::string_view name, Variant value)
    {
        com::CallOutcome outcome = com::InvokeByName(button, name, com::DISPATCH_PROPERTYPUT, {std::move(value)});
        EXPECT_TRUE(outcome.Succeeded()) << name << ": " << outcome.Describe();
        return outcome;
    }

    int Count(com::DISPID id) const { return static_cast<int>(std::count(events.begin(), events.end(), id)); }

    // Declared first, so it is constructed before the site and the master and destroyed after
    // them.
    backend::HeadlessBackend screen;
    ComPtr<control::test::TestSite> site = com::MakeComObject<control::test::TestSite>();
    RecordingMaster master;
    std::vector<com::DISPID> events;
    std::vector<ErrorSeen> errors;
    std::int16_t errorResponse = 1;
    std::function<void()> onError;
};

} // namespace tolletest
