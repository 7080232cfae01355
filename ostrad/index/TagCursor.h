#pragma once

// A data file's view of one tag of its table's compound index: the IndexTag that DataFile
// selects and moves by. It remembers where its cursor stood in the tag, so a walk costs a
// step per record; when the cursor was moved by record number, the table was written or the
// index changed, it finds the cursor's record again by its key (O(depth)).
//
// Stored order is ascending; a descending tag walks it backwards, so "first" is the last
// stored entry and positions run from the end.

#include <memory>

#include "ostrad/Engine.h"
#include "ostrad/index/CompoundIndex.h"

namespace velk::ostrad {

class TagCursor final : public IndexTag {
public:
    TagCursor(CompoundIndex& index, TagTree& tag);

    std::string_view Name() const override { return tag.name; }
    const Expression& KeyExpression() const override { return *tag.key; }
    bool IsDescending() const override { return tag.descending; }

    Result<Move> GoFirst(Cursor& cursor) override;
    Result<Move> GoLast(Cursor& cursor) override;
    Result<Move> Skip(Cursor& cursor, std::int64_t count) override;
    Result<double> Position(Cursor& cursor) override;
    Result<Move> SetPosition(Cursor& cursor, double fraction) override;
    Result<bool> SeekCurrent(Cursor& cursor) override;
    Result<Move> Seek(Cursor& cursor, const KeyValue& key, SeekMode mode) override;

    // Whether the last Seek stopped on a key equal to the value (over the value's length).
    bool LastSeekWasExact() const { return lastSeekExact; }

private:
    struct Located {
        LeafPlace place; // the entry of the current record, or where its key would go
        bool exact = false;
        bool atEnd = false; // the cursor is at end of file
    };
    template<typename Operation>
    auto Run(Cursor& cursor, Operation operation) -> decltype(operation());
    Result<Located> Locate(Cursor& cursor);
    Result<Move> GoToEntry(Cursor& cursor, const LeafPlace& place);
    Result<Move> GoToEnd(Cursor& cursor);
    // Steps in stored order; false when the walk left the tag at that end.
    Result<bool> StepForward(LeafPlace& place, std::int64_t steps);
    Result<bool> StepBackward(LeafPlace& place, std::int64_t steps);

    CompoundIndex& index;
    TagTree& tag;
    // Where the cursor stood after this object last moved or found it.
    Located remembered;
    bool rememberedValid = false;
    std::uint32_t rememberedRecord = 0;
    std::uint64_t rememberedChange = 0;
    std::uint64_t rememberedGeneration = 0;
    bool lastSeekExact = false;
};

// Gives `data` one TagCursor per usable tag of its table's index (a tag whose key expression
// cannot be read is left out; CompoundIndex::Check names it).
void AttachIndexTags(DataFile& data);

} // namespace velk::ostrad
