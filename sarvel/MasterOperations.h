#pragma once

// The master operations the controls call, by the names they use. Every operation takes the
// link the control got from LinkControl (or LinkControlDirect); a link that is none, stale or
// unknown, a field number out of range and a record that does not exist are refused: the
// operation does nothing and returns its empty value (0, "", none).
//
// Record numbers are 32-bit from 1 and field numbers from 1, as the engine counts them. The
// moving and changing operations notify the linked controls (MasterTypes.h) before they return.

#include <cstdint>
#include <string>
#include <string_view>

#include "ostrad/Engine.h"
#include "sarvel/MasterTypes.h"

namespace velk::sarvel {

// Links.
// A link to the data source of that name published under `containerId`; none when there is none.
// `actionKind` is the button's (ActionKind values), -1 or 0 for the other kinds.
LinkHandle LinkControl(void* control, std::string_view dataSourceName, std::int32_t containerId, int kind, int actionKind,
                       NotificationRoutine routine);
// Gives a link that the master handed out its control, kind and routine; 0 done, -1 no such link.
int LinkControlDirect(void* control, LinkHandle link, int kind, int actionKind, NotificationRoutine routine);
// Removes the link at once; its routine is not called again (not even by a broadcast under way).
void UnlinkControl(void* control, LinkHandle link);
int IsDataSourceOpen(LinkHandle link);
int IsLinkBusy(LinkHandle link); // nonzero while the data source broadcasts or opens
// Nonzero when the data source takes no changes: ReadOnly=1, or a file the user may only read.
int IsDataSourceReadOnly(LinkHandle link);

// Enumerations: one name per call. `cookie` 0 starts; it comes back 0 with the last name (or
// with "" when there is nothing to enumerate).
void EnumDataSources(std::string& name, std::int32_t containerId, std::int32_t& cookie);
void EnumFields(std::string_view dataSourceName, std::int32_t containerId, std::string& name, std::int32_t& cookie);
void EnumTags(std::string_view dataSourceName, std::int32_t containerId, std::string& name, std::int32_t& cookie);

// Cursors of the caller's own, on the data source's table with its current tag selected; they
// belong to the data source and go when it closes.
ostrad::DataFile* GetDataFile(LinkHandle link);
void ReleaseDataFile(LinkHandle link, ostrad::DataFile* data);

// Structure of the data file.
int FieldNumberByName(LinkHandle link, std::string_view name); // case-insensitive; 0 none
char FieldTypeOf(LinkHandle link, int field);                  // 0 none
int FieldWidth(LinkHandle link, int field);
int FieldDecimals(LinkHandle link, int field);

// The current record through the record buffer.
int ReadFieldText(LinkHandle link, int field, std::string& text); // 0 read; -1 refused (text "")
// 0 when the value was taken; otherwise -1 (no link, no such field, a read-only source, no
// current record) or the master's error code (reported through its Error event).
int AssignFieldText(LinkHandle link, int field, std::string_view text);
int AssignFieldNumber(LinkHandle link, int field, double value);
std::int32_t CurrentRecord(LinkHandle link); // 0 when there is none
int IsBof(LinkHandle link);                  // nonzero: no current record
int IsEof(LinkHandle link);
int IsDeleted(LinkHandle link);
void SetDeleted(LinkHandle link, std::int32_t deleted);

// Movement and maintenance.
void GoToRecordNumber(LinkHandle link, std::int32_t record);
int KeepsOwnPosition(LinkHandle link, std::int32_t record);
void GoTop(LinkHandle link);
void GoBottom(LinkHandle link);
void SkipRecords(LinkHandle link, std::int32_t count);
void AppendRecord(LinkHandle link);
void FlushChanges(LinkHandle link);
void PackDataFile(LinkHandle link);
void RefreshRecord(LinkHandle link);
void ReindexDataFile(LinkHandle link);
void InvokeSearch(LinkHandle link);
void UndoChanges(LinkHandle link);
int GetPageSize(LinkHandle link);

// Availability: 0 when not possible now.
int CanToggleDeletion(LinkHandle link);
int CanFlush(LinkHandle link);
int CanPack(LinkHandle link);
int CanRefresh(LinkHandle link);
int CanReindex(LinkHandle link);
int CanUndo(LinkHandle link);
// Sends the button behind `link` MN_ENABLESTATE with the state the master wants for its
// action; nothing for other links.
void SendEnableState(LinkHandle link);

} // namespace velk::sarvel
