#pragma once

// The master as every control reaches it: one interface over the master's operations, the same
// names and arguments (foundation/MasterInterface.h lists them), every one but LinkControl and
// UnlinkControl taking the link first. A control calls Master() (CVelkControl), which is
// SarvelMaster(), the master data-source control's own operations, unless a test handed the
// control a master of its own with UseMaster (tests/support/RecordingMaster.h records every
// call, answers as a test says, and can pass the calls on to the real master).
//
// Only the master's answers make a link's state: a control keeps nothing about the master but
// its link handles.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/EngineInterface.h"
#include "foundation/MasterInterface.h"

namespace velk::foundation {

class ControlMaster {
public:
    // --- Links ------------------------------------------------------------------------------
    virtual LinkHandle LinkControl(void* control, std::string_view dataSource, std::int32_t containerId, int kind,
                                   int actionKind, NotificationRoutine routine) = 0;
    virtual int LinkControlDirect(void* control, LinkHandle link, int kind, int actionKind,
                                  NotificationRoutine routine) = 0;
    virtual void UnlinkControl(void* control, LinkHandle link) = 0;
    virtual int IsDataSourceOpen(LinkHandle link) = 0;
    virtual int IsLinkBusy(LinkHandle link) = 0;
    virtual int IsDataSourceReadOnly(LinkHandle link) = 0;

    // --- The data file and its fields -------------------------------------------------------
    virtual DataFileHandle GetDataFile(LinkHandle link) = 0;
    virtual void ReleaseDataFile(LinkHandle link, DataFileHandle data) = 0;
    virtual int FieldNumberByName(LinkHandle link, std::string_view name) = 0;
    virtual char FieldTypeOf(LinkHandle link, int field) = 0;
    virtual int FieldWidth(LinkHandle link, int field) = 0;
    virtual int FieldDecimals(LinkHandle link, int field) = 0;
    virtual int ReadFieldText(LinkHandle link, int field, std::string& text) = 0;
    virtual int AssignFieldText(LinkHandle link, int field, std::string_view text) = 0;
    virtual int AssignFieldNumber(LinkHandle link, int field, double value) = 0;

    // --- The current record and its movement ------------------------------------------------
    virtual std::int32_t CurrentRecord(LinkHandle link) = 0;
    virtual int IsBof(LinkHandle link) = 0;
    virtual int IsEof(LinkHandle link) = 0;
    virtual void GoToRecordNumber(LinkHandle link, std::int32_t record) = 0;
    virtual int KeepsOwnPosition(LinkHandle link, std::int32_t record) = 0;
    virtual void GoTop(LinkHandle link) = 0;
    virtual void GoBottom(LinkHandle link) = 0;
    virtual void SkipRecords(LinkHandle link, std::int32_t count) = 0;
    virtual int GetPageSize(LinkHandle link) = 0;

    // --- The button's actions and their availability ----------------------------------------
    virtual void AppendRecord(LinkHandle link) = 0;
    virtual void FlushChanges(LinkHandle link) = 0;
    virtual void PackDataFile(LinkHandle link) = 0;
    virtual void RefreshRecord(LinkHandle link) = 0;
    virtual void ReindexDataFile(LinkHandle link) = 0;
    virtual void InvokeSearch(LinkHandle link) = 0;
    virtual void UndoChanges(LinkHandle link) = 0;
    virtual int IsDeleted(LinkHandle link) = 0;
    virtual void SetDeleted(LinkHandle link, std::int32_t deleted) = 0;
    virtual int CanFlush(LinkHandle link) = 0;
    virtual int CanPack(LinkHandle link) = 0;
    virtual int CanRefresh(LinkHandle link) = 0;
    virtual int CanReindex(LinkHandle link) = 0;
    virtual int CanToggleDeletion(LinkHandle link) = 0;
    virtual int CanUndo(LinkHandle link) = 0;
    // Asks for MN_ENABLESTATE now; a master without navigation states need not answer.
    virtual void SendEnableState(LinkHandle link) = 0;

protected:
    ~ControlMaster() = default;
};

// The master data-source control's operations.
ControlMaster& SarvelMaster();

} // namespace velk::foundation
