#pragma once

// What a control that lists the records of a data source (the combo's list portion, the list)
// holds of its binding: the link, the data file the master lent it, the expression of the rows
// resolved (a field or an expression), whether that all worked, and the rows. The control keeps
// what else its list needs beside it.

#include "foundation/ControlMaster.h"
#include "foundation/RecordAccess.h"
#include "foundation/RowWindow.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace velk::foundation {

struct BoundList {
    explicit BoundList(RowSink& sink)
        : rows {sink}
    { }
    BoundList(const BoundList&) = delete;
    BoundList& operator=(const BoundList&) = delete;

    LinkHandle link = LinkHandle::None;
    DataFileHandle data = nullptr; // present only while linked to an open source
    std::int16_t fieldIndex = -1; // the field the rows show; -1 for an expression or none
    bool isExpression = false;
    ExprHandle expr = nullptr;
    bool ok = true; // the link and the expression resolved (a usability flag of the control)
    // The rows: the record of each, the selected record (0 for none), the tag order they were
    // laid out in, the scroll position.
    BoundRowWindow rows;

    // The source closed: the data file goes back to the master; the link stays. False when
    // there was no link.
    bool ReleaseData(ControlMaster& master);
    // The master dropped the link: the data file goes back, the expression is freed and the
    // link forgotten. False when there was no link.
    bool Forget(ControlMaster& master, RecordAccess& access);
    // The user chose `record`: the data source goes there, or, where it keeps its own position,
    // `layOutAround` lays the rows out around it (the master moves nothing then). The master's
    // record before the choice; none when the data file has no such record (it goes back to
    // the selected one).
    std::optional<std::int32_t> Choose(ControlMaster& master, RecordAccess& access, std::int32_t record,
                                       const std::function<void()>& layOutAround);
    // The link was just made: a source that is open already gives no MN_OPENED, so the control
    // takes its data now (`opened`) and shows the master's current record (`moved`).
    void FollowOpenSource(ControlMaster& master, const std::function<void()>& opened,
                          const std::function<void(std::int32_t)>& moved);
    // The control ends the link: as Forget, and the master is told. False when there was none.
    bool Unlink(ControlMaster& master, void* control, RecordAccess& access);
};

} // namespace velk::foundation
