// A data file's view of one tag of its table's compound index: the IndexTag that DataFile selects
// and moves by.

#include "ostrad/index/TagCursor.h"

#include "ostrad/expression/TableBinding.h"
#include "ostrad/index/KeyEncoding.h"

namespace velk::ostrad {
namespace {

// Restarts before an operation holds writers off for its whole run (it then cannot restart).
constexpr int OptimisticAttempts = 4;

} // namespace

// Keeps references to the index and the tag and owns neither, so both must outlive this object.
TagCursor::TagCursor(CompoundIndex& owner, TagTree& tree) : index(owner), tag(tree) { }

// Runs an operation as an optimistic read: up to OptimisticAttempts tries without holding writers
// off, then one last try under a locked read. The operation may therefore run five times, moving
// the cursor each time, so it must work everything out afresh and carry no place over from an
// earlier try.
template<typename Operation>
auto TagCursor::Run(Cursor& cursor, Operation operation) -> decltype(operation())
{
    // Pending changes reach the table (and so the tag) before the walk.
    VELK_TRY(cursor.Flush());
    for (int attempt = 0; attempt < OptimisticAttempts; ++attempt) {
        index.BeginRead();
        if (tag.broken)
            return *tag.broken;
        auto result = operation();
        // Asked before the result is looked at: an error met while pages were changing is thrown
        // away just as a success is.
        if (!index.RestartNeeded())
            return result;
        // The abandoned try may have noted a place through GoToEntry; the next one must search
        // again.
        rememberedValid = false;
    }
    // The destructor ends the locked read on each way out below, the broken tag and the errors
    // included.
    struct LockedRead {
        CompoundIndex& index;
        ~LockedRead() { index.EndLockedRead(); }
    } locked{index};
    index.BeginLockedRead();
    if (tag.broken)
        return *tag.broken;
    auto result = operation();
    if (index.RestartNeeded()) {
        rememberedValid = false;
        return Error{tag.Where(), "the index keeps changing under this reader"};
    }
    return result;
}

// Finds the cursor's record in the tag without moving the cursor. At end of file the place is
// empty; otherwise it is the remembered place, or the result of a search by key and record number.
Result<TagCursor::Located> TagCursor::Locate(Cursor& cursor)
{
    if (cursor.IsEof())
        return Located{LeafPlace{}, false, true};
    Table& table = cursor.GetTable();
    // All four tests are needed: the record number catches a cursor moved by other means, the
    // change count a leaf place gone stale, and the generation a table write that may have altered
    // the key.
    if (rememberedValid && rememberedRecord == cursor.RecordNumber() && rememberedChange == index.ChangeCount()
        && rememberedGeneration == table.Generation())
        return remembered;
    CursorRecord record(cursor);
    const bool included = !tag.filter || tag.filter->EvaluateLogical(record);
    // The key is built even for a record the filter leaves out, so that Skip has a place in the
    // order to start from.
    const std::string key = index.KeyIgnoringFilter(tag, record);
    auto place = index.LowerBound(tag, key, cursor.RecordNumber());
    if (!place)
        return place.GetError();
    // LowerBound lands on the next entry when the record has none. If record 7 has key B and the
    // tag holds only A and C, the place is C and exact is false. AtEnd is tested first, since past
    // the end there is no entry to read.
    Located located{*place, included && !place->AtEnd() && place->Record() == cursor.RecordNumber() && place->Key() == key, false};
    remembered = located;
    rememberedValid = true;
    rememberedRecord = cursor.RecordNumber();
    rememberedChange = index.ChangeCount();
    rememberedGeneration = table.Generation();
    return located;
}

Result<Move> TagCursor::GoToEnd(Cursor& cursor)
{
    // At end of file Locate answers without a remembered place, so none is kept.
    rememberedValid = false;
    auto moved = cursor.GoTo(0);
    if (!moved)
        return moved;
    return Move::EndOfFile;
}

Result<Move> TagCursor::GoToEntry(Cursor& cursor, const LeafPlace& place)
{
    if (place.AtEnd())
        return GoToEnd(cursor);
    Table& table = cursor.GetTable();
    const std::uint32_t record = place.Record();
    // A record number above the known count may belong to a row added since the table was last
    // read, so the count is refreshed once before the entry is reported as an error.
    if (record < 1 || record > table.RecordCount()) {
        VELK_TRY(table.Refresh());
        if (record < 1 || record > table.RecordCount())
            return Error{tag.Where(), "an entry names record " + std::to_string(record) + " but the data file has "
                                          + std::to_string(table.RecordCount()) + " (reindex to repair)"};
    }
    auto moved = cursor.PassTo(record);
    if (!moved)
        return moved;
    // Noted only after the cursor has moved, so the next Skip can start from this leaf without a
    // search.
    remembered = Located{place, true, false};
    rememberedValid = true;
    rememberedRecord = record;
    rememberedChange = index.ChangeCount();
    rememberedGeneration = table.Generation();
    return Move::Done;
}

Result<bool> TagCursor::StepForward(LeafPlace& place, std::int64_t steps)
{
    // Stepping off the last entry leaves the place at the end and gives false. With zero steps the
    // result only tells whether the place is on an entry.
    for (std::int64_t i = 0; i < steps; ++i) {
        if (place.AtEnd())
            return false;
        VELK_TRY(index.Next(tag, place));
    }
    return !place.AtEnd();
}

Result<bool> TagCursor::StepBackward(LeafPlace& place, std::int64_t steps)
{
    for (std::int64_t i = 0; i < steps; ++i) {
        // Coming back from past the end, landing on the last stored entry uses up one step.
        if (place.AtEnd()) {
            auto last = index.Last(tag);
            if (!last)
                return last.GetError();
            if (last->AtEnd())
                return false;
            place = *last;
            continue;
        }
        auto moved = index.Previous(tag, place);
        if (!moved)
            return moved.GetError();
        if (!*moved)
            return false;
    }
    return true;
}

Result<Move> TagCursor::GoFirst(Cursor& cursor)
{
    return Run(cursor, [&]() -> Result<Move> {
        auto place = tag.descending ? index.Last(tag) : index.First(tag);
        if (!place)
            return place.GetError();
        return GoToEntry(cursor, *place);
    });
}

Result<Move> TagCursor::GoLast(Cursor& cursor)
{
    return Run(cursor, [&]() -> Result<Move> {
        auto place = tag.descending ? index.First(tag) : index.Last(tag);
        if (!place)
            return place.GetError();
        return GoToEntry(cursor, *place);
    });
}

Result<Move> TagCursor::Skip(Cursor& cursor, std::int64_t count)
{
    return Run(cursor, [&]() -> Result<Move> {
        auto located = Locate(cursor);
        if (!located)
            return located.GetError();
        if (count == 0)
            return located->atEnd ? Move::EndOfFile : Move::Done;
        // Forward in the tag's order is backward in stored order when the tag is descending:
        // Skip(1) there steps to the previous stored entry, and Skip(-1) to the next.
        const bool storedForward = (count > 0) != tag.descending;
        const std::int64_t steps = count > 0 ? count : -count;
        LeafPlace place = located->place;
        std::int64_t remaining = steps;
        if (located->atEnd) {
            if (count > 0)
                return GoToEnd(cursor);
            // From past the logical end, the first step back lands on the logical last entry.
            auto last = tag.descending ? index.First(tag) : index.Last(tag);
            if (!last)
                return last.GetError();
            if (last->AtEnd())
                return GoToEnd(cursor);
            place = *last;
            // Skip(-1) from the end has no steps left and stays on the last entry; Skip(-3) takes
            // two more.
            remaining = steps - 1;
        } else if (!located->exact && storedForward) {
            // Off the tag, the place where the key would go is the first step forward.
            remaining = steps - 1;
            // For a record whose key falls between A and C, Skip(1) lands on C with no further
            // step. Going backward needs no such correction, because one step back from C already
            // gives A.
            if (place.AtEnd())
                remaining = steps;
        }
        Result<bool> inside = storedForward ? StepForward(place, remaining) : StepBackward(place, remaining);
        if (!inside)
            return inside.GetError();
        if (*inside)
            return GoToEntry(cursor, place);
        if (count > 0)
            return GoToEnd(cursor);
        auto first = tag.descending ? index.Last(tag) : index.First(tag);
        if (!first)
            return first.GetError();
        // Running off the front leaves the cursor on the logical first entry and reports
        // BeginningOfFile. In an empty tag GoToEntry gives EndOfFile instead, which is passed on
        // unchanged.
        auto moved = GoToEntry(cursor, *first);
        if (!moved || *moved != Move::Done)
            return moved;
        return Move::BeginningOfFile;
    });
}

Result<double> TagCursor::Position(Cursor& cursor)
{
    return Run(cursor, [&]() -> Result<double> {
        if (cursor.IsEof()) {
            auto first = index.First(tag);
            if (!first)
                return first.GetError();
            return first->AtEnd() ? 0.0 : 1.0;
        }
        CursorRecord record(cursor);
        const std::string key = index.KeyIgnoringFilter(tag, record);
        std::vector<CompoundIndex::PathStep> path;
        auto place = index.LowerBound(tag, key, cursor.RecordNumber(), &path);
        if (!place)
            return place.GetError();
        // A key after all stored entries counts as 1.0, which a descending tag turns into 0.0
        // below.
        double stored = 1.0;
        if (!place->AtEnd()) {
            // FractionOf measures along the path, so the path has to end in the leaf that holds
            // the entry. Searching for that entry's own key and record makes it so.
            if (place->leaf != path.back().node) {
                // The key falls between two leaves: measure at the entry it lands on.
                place = index.LowerBound(tag, place->Key(), place->Record(), &path);
                if (!place)
                    return place.GetError();
            }
            auto fraction = index.FractionOf(tag, path);
            if (!fraction)
                return fraction.GetError();
            stored = *fraction;
        }
        return tag.descending ? 1.0 - stored : stored;
    });
}

Result<Move> TagCursor::SetPosition(Cursor& cursor, double fraction)
{
    return Run(cursor, [&]() -> Result<Move> {
        // The mirror image of Position: 0.1 in a descending tag is 0.9 in stored order.
        auto place = index.AtFraction(tag, tag.descending ? 1.0 - fraction : fraction);
        if (!place)
            return place.GetError();
        return GoToEntry(cursor, *place);
    });
}

Result<bool> TagCursor::SeekCurrent(Cursor& cursor)
{
    return Run(cursor, [&]() -> Result<bool> {
        auto located = Locate(cursor);
        if (!located)
            return located.GetError();
        return located->exact;
    });
}

Result<Move> TagCursor::Seek(Cursor& cursor, const KeyValue& key, SeekMode mode)
{
    lastSeekExact = false;
    // Encoded once, outside Run, because the value does not depend on the index pages and need not
    // be redone on a restart.
    auto value = cdx::EncodeSeekValue(key, tag.keyType, tag.InnerKeyLength(), tag.Where());
    if (!value)
        return value.GetError();
    // Keys of such a tag carry a prefix, so the value needs it too for the bytes to line up.
    if (tag.nullPrefixField >= 0)
        value->insert(value->begin(), ValueKeyPrefix);
    return Run(cursor, [&]() -> Result<Move> {
        LeafPlace place;
        if (!tag.descending) {
            // The last argument is the comparison result an entry must exceed. With keys A, B, B,
            // C and value B, -1 stops at the first B and 0 at C.
            auto found = index.FirstAbove(tag, *value, mode == SeekMode::AtLeast ? -1 : 0);
            if (!found)
                return found.GetError();
            place = *found;
        } else {
            // In descending order the first key at least the value (in that order) is the last
            // stored key not above it.
            auto above = index.FirstAbove(tag, *value, mode == SeekMode::AtLeast ? 0 : -1);
            if (!above)
                return above.GetError();
            place = *above;
            auto inside = StepBackward(place, 1);
            if (!inside)
                return inside.GetError();
            if (!*inside)
                return GoToEnd(cursor);
        }
        if (!place.AtEnd())
            lastSeekExact = cdx::CompareWithValue(place.Key(), *value, tag.keyType) == 0;
        return GoToEntry(cursor, place);
    });
}

void AttachIndexTags(DataFile& data)
{
    // A table with a record store attaches its own tags, and the compound index is not consulted.
    if (RecordStore* store = data.GetTable().Store()) {
        store->AttachTags(data);
        return;
    }
    CompoundIndex* index = data.GetTable().Index();
    if (!index)
        return;
    for (const auto& tag : index->Tags())
        if (tag->key)
            data.AttachTag(std::make_unique<TagCursor>(*index, *tag));
}

} // namespace velk::ostrad
