// A query finds the first record, in the data file's selected order, that satisfies a condition.

#include "ostrad/Query.h"

namespace velk::ostrad {

Query::Query(DataFile& dataFile) : data(dataFile) { }

bool Query::SetCondition(std::string_view text)
{
    condition.reset();
    prepared = false;
    ParseResult parsed = Expression::Parse(text, data.Fields());
    if (!parsed || parsed.Value().Type() != 'L')
        return false;
    condition.emplace(parsed.TakeValue());
    return true;
}

void Query::Prepare()
{
    plan = Plan::Scan;
    preparedTag = data.SelectedTag();
    prepared = true;
    // A descending tag is scanned, since Seek relies on ascending keys.
    if (!condition || !preparedTag || preparedTag->IsDescending())
        return;
    std::optional<Expression::KeyComparison> comparison = condition->AsKeyComparison();
    const Expression& key = preparedTag->KeyExpression();
    if (comparison && *comparison->leftCanonical == key.Canonical() && comparison->constant.type == key.Type())
        plan = Plan::Seek;
}

bool Query::Holds() { return condition->EvaluateLogical(data.CurrentRecord()); }

Result<Move> Query::GoFirst()
{
    if (!condition)
        return Error{"query", "no condition"};
    if (!prepared || preparedTag != data.SelectedTag())
        Prepare();
    Cursor& cursor = data.GetCursor();
    std::uint32_t startedOn = cursor.RecordNumber();
    Result<Move> found = plan == Plan::Seek ? Seek(*preparedTag) : Scan();
    if (found && *found == Move::Done)
        return Move::Done;
    // Nothing found, or the file failed midway: back to where the search began.
    Result<Move> back = cursor.GoTo(startedOn);
    // The error of the search itself takes precedence over a failure to move back.
    if (!found)
        return found;
    if (!back)
        return back.GetError();
    return Move::EndOfFile;
}

Result<Move> Query::Seek(IndexTag& tag)
{
    Expression::KeyComparison comparison = *condition->AsKeyComparison();
    Cursor& cursor = data.GetCursor();
    Result<Move> moved = Move::EndOfFile;
    switch (comparison.comparison) {
    case Comparison::ExactEqual:
        if (comparison.constant.type == 'C') {
            // The keys that equal the value, trailing blanks ignored, are the value padded to
            // the key's length; seeking the bare value could stop on a key that continues
            // with a byte below the blank.
            std::string_view value = comparison.constant.text;
            // For an all-blank value find_last_not_of gives npos, and npos + 1 wraps to 0, leaving
            // an empty string. With a key length of 5, 'AB ' is cut to 'AB' and then padded to 'AB
            // '.
            value = value.substr(0, value.find_last_not_of(' ') + 1);
            paddedKey.assign(value);
            if (paddedKey.size() < static_cast<std::size_t>(tag.KeyExpression().Length()))
                paddedKey.resize(static_cast<std::size_t>(tag.KeyExpression().Length()), ' ');
            KeyValue padded = comparison.constant;
            padded.text = paddedKey;
            moved = tag.Seek(cursor, padded, SeekMode::AtLeast);
            break;
        }
        [[fallthrough]];
    case Comparison::Equal:
    case Comparison::GreaterEqual: moved = tag.Seek(cursor, comparison.constant, SeekMode::AtLeast); break;
    case Comparison::Greater: moved = tag.Seek(cursor, comparison.constant, SeekMode::After); break;
    case Comparison::Less:
    case Comparison::LessEqual:
        // In ascending order the first key is the smallest: it holds, or no key does.
        moved = tag.GoFirst(cursor);
        break;
    }
    if (!moved)
        return moved;
    if (*moved != Move::Done || cursor.IsEof())
        return Move::EndOfFile;
    // AtLeast may stop on a larger key, as when 'Smi' is sought and 'Snow' comes next, so the
    // condition decides.
    return Holds() ? Move::Done : Move::EndOfFile;
}

// Tests record after record, so the cost grows with the number passed over; a failed move ends the
// loop and is returned.
Result<Move> Query::Scan()
{
    Result<Move> moved = data.GoFirst();
    while (moved && *moved == Move::Done && !data.GetCursor().IsEof()) {
        if (Holds())
            return Move::Done;
        moved = data.Skip(1);
    }
    if (!moved)
        return moved;
    return Move::EndOfFile;
}

} // namespace velk::ostrad
