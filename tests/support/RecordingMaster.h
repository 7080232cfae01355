#pragma once

// A master for the controls' tests (CVelkControl::UseMaster): it records every call the control
// makes, one line each with its arguments, keeps the links it handed out and not taken back,
// and answers either as the test says or, with `through` set, as the master it passes every
// call on to (the real master of a test form).
//
// Answering itself, it links only to the names in dataSources and hands out TheLink; every
// other call must then come with that link. It opens nothing: GetDataFile gives none, a field
// read is refused, and the movements only record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ControlMaster.h"

namespace velk::testsupport {

using foundation::LinkHandle;

class RecordingMaster final : public foundation::ControlMaster {
public:
    static constexpr LinkHandle TheLink = static_cast<LinkHandle>(77);

    RecordingMaster() = default;
    explicit RecordingMaster(foundation::ControlMaster& passOnTo) : through(&passOnTo) { }

    // Answers when there is no master behind this one.
    std::set<std::string> dataSources {"People"};
    int open = 1;
    int pageSize = 10;
    int deleted = 0;
    std::map<std::string, int> can; // by query name; 1 when not set
    // Calls without a link (the master refuses them) are recorded too instead of failing.
    bool allowCallsWithoutLink = false;

    // What the control did, and the link each call came with (none for LinkControl).
    std::vector<std::string> calls;
    std::vector<LinkHandle> callLinks;
    // The links handed out and not unlinked, with the data source each is to.
    std::map<LinkHandle, std::string> live;
    // The last link made: its control, routine, action kind and form.
    void* control = nullptr;
    foundation::NotificationRoutine routine = nullptr;
    int actionKind = -2;
    std::int32_t containerId = 0;
    // The data file GetDataFile handed out last.
    foundation::DataFileHandle lastDataFile = nullptr;

    // Calls the last link's routine as the master notifies.
    int Notify(int code, std::int32_t first = 0, std::int32_t second = 0)
    {
        std::int32_t data[2] = {first, second};
        return routine(control, code, data);
    }
    void Clear()
    {
        calls.clear();
        callLinks.clear();
    }
    std::vector<std::string> CallsExceptQueries() const
    {
        std::vector<std::string> kept;
        for (const std::string& call : calls)
            if (call.rfind("Can", 0) != 0 && call != "IsDataSourceOpen")
                kept.push_back(call);
        return kept;
    }
    // How many calls began with `prefix`.
    int Count(std::string_view prefix) const
    {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.rfind(prefix, 0) == 0;
        }));
    }
    // The live links to `dataSource`.
    int LinksTo(std::string_view dataSource) const
    {
        return static_cast<int>(std::count_if(live.begin(), live.end(), [&](const auto& link) {
            return link.second == dataSource;
        }));
    }

    // --- Links ------------------------------------------------------------------------------
    LinkHandle LinkControl(void* linking, std::string_view name, std::int32_t container, int kind, int action,
                           foundation::NotificationRoutine notify) override
    {
        calls.push_back("LinkControl " + std::string(name) + " " + std::to_string(kind) + " " + std::to_string(action));
        callLinks.push_back(LinkHandle::None);
        LinkHandle link = LinkHandle::None;
        if (through)
            link = through->LinkControl(linking, name, container, kind, action, notify);
        else if (dataSources.contains(std::string(name)))
            link = TheLink;
        if (link == LinkHandle::None)
            return link;
        live[link] = std::string(name);
        control = linking;
        routine = notify;
        actionKind = action;
        containerId = container;
        return link;
    }
    int LinkControlDirect(void* linking, LinkHandle link, int kind, int action,
                          foundation::NotificationRoutine notify) override
    {
        Record("LinkControlDirect", link);
        if (!through)
            return -1;
        const int done = through->LinkControlDirect(linking, link, kind, action, notify);
        if (done == 0)
            live[link] = "";
        return done;
    }
    void UnlinkControl(void* unlinking, LinkHandle link) override
    {
        Record("UnlinkControl", link);
        live.erase(link);
        if (through)
            through->UnlinkControl(unlinking, link);
    }
    int IsDataSourceOpen(LinkHandle link) override
    {
        Record("IsDataSourceOpen", link);
        return through ? through->IsDataSourceOpen(link) : open;
    }
    int IsLinkBusy(LinkHandle link) override { return Answer("IsLinkBusy", link, &ControlMaster::IsLinkBusy, 0); }
    int IsDataSourceReadOnly(LinkHandle link) override
    {
        return Answer("IsDataSourceReadOnly", link, &ControlMaster::IsDataSourceReadOnly, 0);
    }

    // --- The data file and its fields -------------------------------------------------------
    foundation::DataFileHandle GetDataFile(LinkHandle link) override
    {
        Record("GetDataFile", link);
        lastDataFile = through ? through->GetDataFile(link) : nullptr;
        return lastDataFile;
    }
    void ReleaseDataFile(LinkHandle link, foundation::DataFileHandle data) override
    {
        Record("ReleaseDataFile", link);
        if (through)
            through->ReleaseDataFile(link, data);
    }
    int FieldNumberByName(LinkHandle link, std::string_view name) override
    {
        Record("FieldNumberByName " + std::string(name), link);
        return through ? through->FieldNumberByName(link, name) : 0;
    }
    char FieldTypeOf(LinkHandle link, int field) override
    {
        Record("FieldTypeOf " + std::to_string(field), link);
        return through ? through->FieldTypeOf(link, field) : '\0';
    }
    int FieldWidth(LinkHandle link, int field) override
    {
        Record("FieldWidth " + std::to_string(field), link);
        return through ? through->FieldWidth(link, field) : 0;
    }
    int FieldDecimals(LinkHandle link, int field) override
    {
        Record("FieldDecimals " + std::to_string(field), link);
        return through ? through->FieldDecimals(link, field) : 0;
    }
    int ReadFieldText(LinkHandle link, int field, std::string& text) override
    {
        Record("ReadFieldText " + std::to_string(field), link);
        if (through)
            return through->ReadFieldText(link, field, text);
        text.clear();
        return -1;
    }
    int AssignFieldText(LinkHandle link, int field, std::string_view text) override
    {
        Record("AssignFieldText " + std::to_string(field) + " " + std::string(text), link);
        return through ? through->AssignFieldText(link, field, text) : -1;
    }
    int AssignFieldNumber(LinkHandle link, int field, double value) override
    {
        Record("AssignFieldNumber " + std::to_string(field), link);
        return through ? through->AssignFieldNumber(link, field, value) : -1;
    }

    // --- The current record and its movement ------------------------------------------------
    std::int32_t CurrentRecord(LinkHandle link) override
    {
        Record("CurrentRecord", link);
        return through ? through->CurrentRecord(link) : 0;
    }
    int IsBof(LinkHandle link) override { return Answer("IsBof", link, &ControlMaster::IsBof, 1); }
    int IsEof(LinkHandle link) override { return Answer("IsEof", link, &ControlMaster::IsEof, 1); }
    void GoToRecordNumber(LinkHandle link, std::int32_t record) override
    {
        Record("GoToRecordNumber " + std::to_string(record), link);
        if (through)
            through->GoToRecordNumber(link, record);
    }
    int KeepsOwnPosition(LinkHandle link, std::int32_t record) override
    {
        Record("KeepsOwnPosition " + std::to_string(record), link);
        return through ? through->KeepsOwnPosition(link, record) : 0;
    }
    void GoTop(LinkHandle link) override { Do("GoTop", link, &ControlMaster::GoTop); }
    void GoBottom(LinkHandle link) override { Do("GoBottom", link, &ControlMaster::GoBottom); }
    void SkipRecords(LinkHandle link, std::int32_t count) override
    {
        Record("SkipRecords " + std::to_string(count), link);
        if (through)
            through->SkipRecords(link, count);
    }
    int GetPageSize(LinkHandle link) override
    {
        Record("GetPageSize", link);
        return through ? through->GetPageSize(link) : pageSize;
    }

    // --- The button's actions and their availability ----------------------------------------
    void AppendRecord(LinkHandle link) override { Do("AppendRecord", link, &ControlMaster::AppendRecord); }
    void FlushChanges(LinkHandle link) override { Do("FlushChanges", link, &ControlMaster::FlushChanges); }
    void PackDataFile(LinkHandle link) override { Do("PackDataFile", link, &ControlMaster::PackDataFile); }
    void RefreshRecord(LinkHandle link) override { Do("RefreshRecord", link, &ControlMaster::RefreshRecord); }
    void ReindexDataFile(LinkHandle link) override { Do("ReindexDataFile", link, &ControlMaster::ReindexDataFile); }
    void InvokeSearch(LinkHandle link) override { Do("InvokeSearch", link, &ControlMaster::InvokeSearch); }
    void UndoChanges(LinkHandle link) override { Do("UndoChanges", link, &ControlMaster::UndoChanges); }
    int IsDeleted(LinkHandle link) override
    {
        Record("IsDeleted", link);
        return through ? through->IsDeleted(link) : deleted;
    }
    void SetDeleted(LinkHandle link, std::int32_t mark) override
    {
        Record("SetDeleted " + std::to_string(mark), link);
        if (through)
            through->SetDeleted(link, mark);
        else
            deleted = mark;
    }
    int CanFlush(LinkHandle link) override { return Query("CanFlush", link, &ControlMaster::CanFlush); }
    int CanPack(LinkHandle link) override { return Query("CanPack", link, &ControlMaster::CanPack); }
    int CanRefresh(LinkHandle link) override { return Query("CanRefresh", link, &ControlMaster::CanRefresh); }
    int CanReindex(LinkHandle link) override { return Query("CanReindex", link, &ControlMaster::CanReindex); }
    int CanToggleDeletion(LinkHandle link) override
    {
        return Query("CanToggleDeletion", link, &ControlMaster::CanToggleDeletion);
    }
    int CanUndo(LinkHandle link) override { return Query("CanUndo", link, &ControlMaster::CanUndo); }
    // Not recorded: the button asks for it whenever it links to an open source.
    void SendEnableState(LinkHandle link) override
    {
        if (through)
            through->SendEnableState(link);
    }

private:
    void Record(const std::string& call, LinkHandle link)
    {
        // Answering itself, the master handed out only TheLink.
        if (!through && !(allowCallsWithoutLink && link == LinkHandle::None)) {
            EXPECT_EQ(link, TheLink) << call;
        }
        calls.push_back(call);
        callLinks.push_back(link);
    }
    void Do(const std::string& name, LinkHandle link, void (ControlMaster::*operation)(LinkHandle))
    {
        Record(name, link);
        if (through)
            (through->*operation)(link);
    }
    int Answer(const std::string& name, LinkHandle link, int (ControlMaster::*query)(LinkHandle), int answer)
    {
        Record(name, link);
        return through ? (through->*query)(link) : answer;
    }
    int Query(const std::string& name, LinkHandle link, int (ControlMaster::*query)(LinkHandle))
    {
        Record(name, link);
        if (through)
            return (through->*query)(link);
        auto found = can.find(name);
        return found == can.end() ? 1 : found->second;
    }

    foundation::ControlMaster* through = nullptr;
};

} // namespace velk::testsupport
