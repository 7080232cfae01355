#pragma once

// The vocabulary shared by the master, the controls that link to it and the master control:
// link handles, kinds, notification codes, data-source settings and the master's error codes.

#include <cstdint>
#include <string>

namespace velk::sarvel {

// One control's (or one combo portion's) registration with a data source. Handles are never
// reused, so a stale handle finds nothing instead of someone else's link.
enum class LinkHandle : std::uint32_t { None = 0 };

// The name that names no data source, field or expression (as "" does): the first choice of
// the controls' data pages and the default of their binding properties.
inline constexpr const char* NoneName = "<None>";

// Kinds of the controls that link (the codes they pass to LinkControl).
inline constexpr int KIND_BUTTON = 0;
inline constexpr int KIND_LIST = 5;
inline constexpr int KIND_COMBO = 6;

// The button's action kinds.
enum class ActionKind : int {
    None = -1,
    Top = 0,
    PreviousPage = 1,
    PreviousRecord = 2,
    Search = 3,
    NextRecord = 4,
    NextPage = 5,
    Bottom = 6,
    Append = 7,
    ToggleDeletion = 8,
    Undo = 9,
    Reindex = 10,
    Pack = 11,
    Flush = 12,
    Refresh = 13,
};

// Notification codes; data[0] and data[1] as noted.
inline constexpr int MN_ENABLESTATE = 500;  // data[1]: 1 enabled, 0 disabled (buttons with an action kind)
inline constexpr int MN_CLOSED = 501;       // the data source is about to close
inline constexpr int MN_OPENED = 502;       // the data source opened
inline constexpr int MN_LINKDROPPED = 503;  // the master goes away: forget the link, do not unlink
inline constexpr int MN_FIELDCHANGED = 504; // data[0]: the field number, or -1 for the record's state
inline constexpr int MN_RECORDMOVED = 505;  // data[1]: the new current record; data[0]: 1 when Append just made it

// The routine a control hands to LinkControl. `data` points at two values; the result is not read.
using NotificationRoutine = int (*)(void* control, int code, std::int32_t* data);

// One data source of a master, as the DataSources property persists it.
struct DataSourceSettings {
    std::string name{};           // unique per container, compared case-insensitively
    std::string file{};           // the data file; relative paths are taken from the form's folder
    std::string connection{};     // or a database server (a libpq connection string or service name) ...
    std::string table{};          // ... and the table on it (as velk dbf to-pg makes one)
    std::string tag{};            // the initial tag; "" or "<Natural Order>" for record order
    bool readOnly = false;
    std::int32_t pageSize = 10;   // records per page (GetPageSize); below 1 reads as 1
    bool keepOwnPosition = false; // KeepsOwnPosition: lists move only their own view
    bool openOnStart = true;      // opened when the master starts running

    bool operator==(const DataSourceSettings&) const = default;
};

// Codes of the master's Error event.
inline constexpr int MASTER_ERR_OPEN = -300;         // a data file could not be opened
inline constexpr int MASTER_ERR_DATASOURCES = -310;  // an empty or duplicate data-source name
inline constexpr int MASTER_ERR_WRITE = -320;        // the record buffer could not be written, or a move failed
inline constexpr int MASTER_ERR_VALUE = -330;        // a field refused an assigned value
inline constexpr int MASTER_ERR_TAG = -340;          // no such tag
inline constexpr int MASTER_ERR_MAINTENANCE = -350;  // pack, reindex or refresh failed
inline constexpr int MASTER_ERR_MEMO = -360;         // a memo field's pointer or block is bad (it reads as found, or empty)
inline constexpr int MASTER_ERR_LOCKED = -370;       // another program is editing the record
inline constexpr int MASTER_ERR_CHANGED = -380;      // another program saved the record since it was shown

} // namespace velk::sarvel
