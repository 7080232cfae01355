#pragma once

// The master data-source control as the controls call it: its operations (LinkControl,
// GetDataFile, ReadFieldText, GoToRecordNumber, CanFlush, ...), link handles, control kinds,
// the button's action kinds, the notification codes and routine, under the names the controls
// use, brought into the foundation's namespace. The master owns the data files, the record
// buffer and when records are saved; a control owns only its link (until UnlinkControl, or until
// MN_LINKDROPPED tells it the master dropped it).
//
// No control module names the master's own namespace. The controls call these operations
// through ControlMaster (foundation/ControlMaster.h), whose real implementation is these.

#include <string_view>

#include "sarvel/MasterOperations.h"
#include "sarvel/MasterTypes.h"

namespace velk::foundation {

using sarvel::ActionKind;
using sarvel::LinkHandle;
using sarvel::NoneName;
using sarvel::NotificationRoutine;

using sarvel::KIND_BUTTON;
using sarvel::KIND_COMBO;
using sarvel::KIND_LIST;

using sarvel::MN_CLOSED;
using sarvel::MN_ENABLESTATE;
using sarvel::MN_FIELDCHANGED;
using sarvel::MN_LINKDROPPED;
using sarvel::MN_OPENED;
using sarvel::MN_RECORDMOVED;

using sarvel::MASTER_ERR_CHANGED;
using sarvel::MASTER_ERR_LOCKED;

using sarvel::AppendRecord;
using sarvel::AssignFieldNumber;
using sarvel::AssignFieldText;
using sarvel::CanFlush;
using sarvel::CanPack;
using sarvel::CanRefresh;
using sarvel::CanReindex;
using sarvel::CanToggleDeletion;
using sarvel::CanUndo;
using sarvel::CurrentRecord;
using sarvel::EnumDataSources;
using sarvel::EnumFields;
using sarvel::EnumTags;
using sarvel::FieldDecimals;
using sarvel::FieldNumberByName;
using sarvel::FieldTypeOf;
using sarvel::FieldWidth;
using sarvel::FlushChanges;
using sarvel::GetDataFile;
using sarvel::GetPageSize;
using sarvel::GoBottom;
using sarvel::GoTop;
using sarvel::GoToRecordNumber;
using sarvel::InvokeSearch;
using sarvel::IsBof;
using sarvel::IsDataSourceOpen;
using sarvel::IsDataSourceReadOnly;
using sarvel::IsDeleted;
using sarvel::IsEof;
using sarvel::IsLinkBusy;
using sarvel::KeepsOwnPosition;
using sarvel::LinkControl;
using sarvel::LinkControlDirect;
using sarvel::PackDataFile;
using sarvel::ReadFieldText;
using sarvel::RefreshRecord;
using sarvel::ReindexDataFile;
using sarvel::ReleaseDataFile;
using sarvel::SendEnableState;
using sarvel::SetDeleted;
using sarvel::SkipRecords;
using sarvel::UndoChanges;
using sarvel::UnlinkControl;

// A data-source, field or expression name of the combo or the list that is "" or NoneName
// names nothing. (The button compares its data source with "<none>" itself.)
inline bool IsNameSet(std::string_view name)
{
    return !name.empty() && name != NoneName;
}

} // namespace velk::foundation
