#pragma once

// One data source of a master: a data file opened under a name, the master's own cursor on it
// (whose pending changes are the record buffer), the links of the controls bound to it and the
// notifications they get.
//
// Invariants:
// - While open, `data` is the master's cursor; its current record is the data source's current
//   record and its unsaved changes are the record buffer. Every move writes the buffer first;
//   a failed write is reported and nothing moves.
// - Links are notified in link order. A link removed during a broadcast is not called again;
//   a link made during a broadcast is not called by that broadcast. A routine may destroy the
//   master: every broadcast checks, after each call, that its data source still exists.
// - MN_RECORDMOVED goes to every link after each move, and also when the current record was written, read
//   again or the data source opened, so that lists place it anew in an order that may have
//   changed; the master's site hears of it (SourceMoved) after the links.
// - A record that Append made and that is left as blank as it was (moved away from, undone, or
//   the source closed) is not kept: it goes from the end of the file again.
// - Cursors lent by LendDataFile belong to the data source; they go when it closes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrad/Engine.h"
#include "sarvel/MasterTypes.h"

namespace velk::sarvel {

class Master;

// What the search dialog returns: with a tag selected, the value to find in its order; in
// record order, the field to look in and the value.
struct SearchRequest {
    std::string field;
    std::string value;
};

class DataSource {
public:
    DataSource(Master& owner, DataSourceSettings settings);
    ~DataSource(); // every link gets MN_LINKDROPPED and is forgotten, then the file closes without notifications
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    Master& Owner() const { return owner; }
    const DataSourceSettings& Settings() const { return settings; }
    const std::string& Name() const { return settings.name; }

    // Opening and closing. A file that cannot be opened is reported and leaves the source closed.
    bool Open();
    void Close();
    bool IsOpen() const { return data != nullptr; }
    // Read-only by its setting, or because the file opened read-only.
    bool IsReadOnly() const;
    // Broadcasting or opening.
    bool IsBusy() const { return busyDepth > 0; }

    // Links.
    LinkHandle Link(void* control, int kind, ActionKind action, NotificationRoutine routine);
    // A link made by the master for a control it connects itself; it is notified once
    // LinkDirect has given it a routine.
    LinkHandle ReserveLink();
    bool LinkDirect(LinkHandle link, void* control, int kind, ActionKind action, NotificationRoutine routine);
    void Unlink(LinkHandle link);
    bool HasLink(LinkHandle link) const;
    std::size_t LinkCount() const { return links.size(); }

    // The current record. Record numbers are 0 when there is none.
    bool HasCurrentRecord() const;
    std::uint32_t CurrentRecord() const;
    std::uint32_t RecordCount() const;

    // Navigation in the selected tag's order; each notifies MN_RECORDMOVED and MN_ENABLESTATE
    // when it moved.
    bool GoTop();
    bool GoBottom();
    bool Skip(std::int32_t count); // stops on the first or last record
    bool GoTo(std::uint32_t recordNumber); // refuses a record that does not exist

    // The record buffer.
    // False when the value was not taken; `refusal` then says why: -1 (no such field, a
    // read-only source, no current record) or the error code that was reported.
    bool AssignText(int fieldNumber, std::string_view text, int* refusal = nullptr);
    bool AssignNumber(int fieldNumber, double value, int* refusal = nullptr);
    // The current record's value in stored form, with the buffer's changes; nullopt for a bad
    // field number or a closed source.
    std::optional<std::string> FieldText(int fieldNumber);
    bool HasUnsavedChanges() const;
    bool Flush();
    bool Undo();
    bool Refresh();
    // Refreshes when the table tells that others changed it (a server table does), unless the
    // record buffer holds changes or the source is busy; whether it refreshed.
    bool RefreshIfChangedElsewhere();

    bool Append();
    bool SetDeleted(bool deleted);
    bool IsDeleted() const;
    bool Pack();
    bool Reindex();

    // Searching: the master's dialog asks for a request; found moves there.
    void InvokeSearch();
    // Found: moves to the record and returns true. Not found: no move, false.
    bool Search(const SearchRequest& request);

    // Structure.
    int FieldNumber(std::string_view name) const; // from 1; 0 when none
    char FieldType(int fieldNumber) const;        // 0 for none
    int FieldWidth(int fieldNumber) const;
    int FieldDecimals(int fieldNumber) const;
    // Also while closed: then they are read from the file.
    std::vector<std::string> FieldNames() const;
    std::vector<std::string> TagNames() const;

    // The selected tag of the master's cursor ("" for record order). Selecting an unknown tag
    // is reported and changes nothing.
    std::string SelectedTagName() const;
    bool SelectTag(std::string_view name);

    // Availability.
    bool CanFlush() const { return HasUnsavedChanges(); }
    // An appended record nobody filled can be undone too: undoing it takes it away.
    bool CanUndo() const { return HasUnsavedChanges() || (untouchedAppend != 0 && CurrentRecord() == untouchedAppend); }
    bool CanToggleDeletion() const { return HasCurrentRecord() && !IsReadOnly(); }
    bool CanRefresh() const { return HasCurrentRecord(); }
    bool CanPack() const { return IsOpen() && !IsReadOnly(); }
    bool CanReindex() const { return IsOpen() && !IsReadOnly(); }
    // The enabled state the master wants for a button of that action kind.
    bool ActionEnabled(ActionKind action) const;
    // Tells one button link the state the master wants for its action now. A button linked
    // while the source is already open hears no MN_ENABLESTATE until the next move, so it asks for it.
    void SendEnableState(LinkHandle link);

    // A cursor of the caller's own, on the current record, with the selected tag selected.
    ostrad::DataFile* LendDataFile();
    bool ReturnDataFile(ostrad::DataFile* data);

private:
    struct LinkEntry {
        LinkHandle handle;
        void* control;
        int kind;
        ActionKind action;
        NotificationRoutine routine; // null while reserved
    };
    // Whether the data source still exists when a broadcast returns; shared with the scope
    // guards of broadcasts, which may outlive it.
    struct Liveness {
        bool alive = true;
    };
    class BusyScope;

    LinkEntry* FindLink(LinkHandle link);
    // Each returns false when the data source was destroyed by a routine it called.
    [[nodiscard]] bool Broadcast(int code, std::int32_t first, std::int32_t second);
    [[nodiscard]] bool BroadcastEnableStates();
    // `appended`: the move was onto the record Append made (MN_RECORDMOVED tells it in data[0]).
    [[nodiscard]] bool AfterMove(bool appended = false);
    [[nodiscard]] bool AfterRecordChange(std::int32_t fieldNumber);
    // What follows the cursor's assignment of a field (`changedBefore`: the buffer held changes
    // before it): the refusal reported, or the edit lock released and the controls told when the
    // record is back as read, or the change announced.
    bool FinishAssignment(int fieldNumber, bool changedBefore, const Result<void>& assigned, int* refusal);

    // Editing: the current record's edit lock is taken before its first change and held until
    // the change is written or dropped, so that two programs never change one record at once.
    // BeginEdit refuses (and reports) when another program edits the record, or has saved it
    // since it was shown (the controls are then given what it saved). Gives 0, or the error
    // code it reported.
    int BeginEdit();
    // Releases the edit lock, once the record has no unsaved changes.
    void EndEdit();
    bool WriteBuffer();
    // The appended record when it was left blank: taken off the file (marked deleted when
    // another program appended after it).
    void DropUntouchedAppend();
    // After a move: an untouched appended record that is no longer current goes.
    void AfterLeaving();
    bool IsBlankRecord(std::uint32_t recordNumber);
    bool Moved(const Result<ostrad::Move>& moved, std::string_view what);
    // Whether the current record is the first (or last) of the selected order.
    bool AtEndOfOrder(std::int32_t direction) const;
    // The current record's unsaved changes alter its key in the selected order.
    bool EditMovesRecord() const;
    // False when an Error handler destroyed the data source meanwhile.
    bool Report(int code, const std::string& description) const;
    std::filesystem::path FilePath() const;
    // Why the data file may not open where it lies (a relative path that leaves a confined
    // base folder), or nothing.
    std::optional<std::string> OutsideBaseFolder() const;
    std::unique_ptr<ostrad::DataFile> StructureOnly() const;
    Result<std::shared_ptr<ostrad::Table>> OpenTable(ostrad::Access access) const;
    const ostrad::FieldDescriptor* Descriptor(int fieldNumber) const;

    Master& owner;
    DataSourceSettings settings;
    std::unique_ptr<ostrad::DataFile> data;  // the master's cursor
    std::unique_ptr<ostrad::DataFile> probe; // finds the ends of the order for availability
    std::vector<std::unique_ptr<ostrad::DataFile>> lent;
    std::vector<LinkEntry> links;
    std::optional<std::uint32_t> editLocked; // the record whose edit lock this source holds
    int busyDepth = 0;
    int broadcastDepth = 0;
    int siteDepth = 0;                    // SourceMoved and SourceChanged under way
    std::uint32_t untouchedAppend = 0;    // the record Append made, while nobody filled it
    std::uint32_t recordBeforeAppend = 0; // where Undo of that record goes back to
    std::shared_ptr<Liveness> liveness = std::make_shared<Liveness>();
    std::vector<std::pair<std::uint32_t, int>> memoProblemsTold; // (record, field) whose bad memo was reported
};

} // namespace velk::sarvel
