#pragma once

// The record actions of a button. DataAction numbers them in the order the Data page's sorted
// list shows their names; the master numbers the same actions its own way (ActionKind). Each
// action is one master operation, two for the page moves (the page size first), and some are
// possible only when the master says so (the availability query).

#include <cstdint>
#include <span>

#include "foundation/MasterInterface.h"

namespace velk::tolle {

using foundation::ActionKind;

enum class ActionOperation {
    None,
    AppendRecord,
    GoBottom,
    FlushChanges,
    NextPage,       // SkipRecords by +GetPageSize
    NextRecord,     // SkipRecords by +1
    PackDataFile,
    PreviousPage,   // SkipRecords by -GetPageSize
    PreviousRecord, // SkipRecords by -1
    RefreshRecord,
    ReindexDataFile,
    InvokeSearch,
    ToggleDeletion, // IsDeleted, SetDeleted with the opposite, IsDeleted for the look
    GoTop,
    UndoChanges,
};

enum class AvailabilityQuery { None, CanFlush, CanPack, CanRefresh, CanReindex, CanToggleDeletion, CanUndo };

struct ButtonAction {
    std::int16_t dataAction;
    const char* name; // as the Data page lists it
    ActionKind kind;
    ActionOperation operation;
    AvailabilityQuery query;
};

inline constexpr std::int16_t DataActionCustom = 0;
inline constexpr std::int16_t DataActionToggleDeletion = 12;

inline constexpr ButtonAction ButtonActions[] = {
    {0, "<Custom>", ActionKind::None, ActionOperation::None, AvailabilityQuery::None},
    {1, "Append", ActionKind::Append, ActionOperation::AppendRecord, AvailabilityQuery::None},
    {2, "Bottom", ActionKind::Bottom, ActionOperation::GoBottom, AvailabilityQuery::None},
    {3, "Flush Changes", ActionKind::Flush, ActionOperation::FlushChanges, AvailabilityQuery::CanFlush},
    {4, "Next Page", ActionKind::NextPage, ActionOperation::NextPage, AvailabilityQuery::None},
    {5, "Next Record", ActionKind::NextRecord, ActionOperation::NextRecord, AvailabilityQuery::None},
    {6, "Pack", ActionKind::Pack, ActionOperation::PackDataFile, AvailabilityQuery::CanPack},
    {7, "Previous Page", ActionKind::PreviousPage, ActionOperation::PreviousPage, AvailabilityQuery::None},
    {8, "Previous Record", ActionKind::PreviousRecord, ActionOperation::PreviousRecord, AvailabilityQuery::None},
    {9, "Refresh Record", ActionKind::Refresh, ActionOperation::RefreshRecord, AvailabilityQuery::CanRefresh},
    {10, "Reindex", ActionKind::Reindex, ActionOperation::ReindexDataFile, AvailabilityQuery::CanReindex},
    {11, "Search", ActionKind::Search, ActionOperation::InvokeSearch, AvailabilityQuery::None},
    {12, "Toggle Deletion Status", ActionKind::ToggleDeletion, ActionOperation::ToggleDeletion,
     AvailabilityQuery::CanToggleDeletion},
    {13, "Top", ActionKind::Top, ActionOperation::GoTop, AvailabilityQuery::None},
    {14, "Undo", ActionKind::Undo, ActionOperation::UndoChanges, AvailabilityQuery::CanUndo},
};

// The action of a DataAction value; a value outside 0 to 14 acts as "<Custom>" does.
inline const ButtonAction& ActionOf(std::int16_t dataAction)
{
    if (dataAction < 0 || dataAction >= static_cast<std::int16_t>(std::size(ButtonActions)))
        return ButtonActions[0];
    return ButtonActions[dataAction];
}

} // namespace velk::tolle
