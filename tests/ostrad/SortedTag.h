/*
 * Evaluates the key once for each record that passes the filter and keeps a sorted list of key and
 * record number; every movement is then arithmetic on places in that list. The current place is
 * not stored but looked up from the cursor's record number, so a cursor moved by other code
 * between two calls is still followed. A place outside the list becomes end of file in one shared
 * helper. The list is a snapshot: records changed or added after construction do not alter it.
 */
#pragma once

// An index tag held in memory for tests of the query and the engine operations: the records
// sorted by a key expression at construction (optionally filtered by a FOR condition) and
// searched from the start. It follows the IndexTag contract, so a query or a movement
// that works on it works on any tag that keeps the contract.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ostrad/Engine.h"

class SortedTag final : public velk::ostrad::IndexTag {
public:
    // Walks the cursor over the whole table to read the keys, then leaves it on the table's first
    // record, which need not be the tag's first. A key or filter that does not parse throws out of
    // the constructor.
    SortedTag(velk::ostrad::DataFile& data, std::string tagName, std::string_view key, std::string_view filter = {})
        : name(std::move(tagName)), expression(Parse(data, key))
    {
        velk::ostrad::Cursor& cursor = data.GetCursor();
        std::optional<velk::ostrad::Expression> condition;
        if (!filter.empty())
            condition.emplace(Parse(data, filter));
        std::uint32_t count = cursor.GetTable().RecordCount();
        for (std::uint32_t record = 1; record <= count; ++record) {
            (void)cursor.GoTo(record);
            if (condition && !condition->EvaluateLogical(data.CurrentRecord()))
                continue;
            entries.push_back(Entry{KeyOf(data.CurrentRecord()), record});
        }
        // Entries were added by rising record number, so the stable sort keeps records with equal
        // keys in that order.
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return Order(a.key, b.key) < 0; });
        (void)cursor.GoFirst();
    }

    std::string_view Name() const override { return name; }
    const velk::ostrad::Expression& KeyExpression() const override { return expression; }
    bool IsDescending() const override { return false; }

    using Move = velk::ostrad::Move;
    template<typename T>
    using Result = velk::Result<T>;

    Result<Move> GoFirst(velk::ostrad::Cursor& cursor) override { return GoToPlace(cursor, 0); }
    Result<Move> GoLast(velk::ostrad::Cursor& cursor) override
    {
        return GoToPlace(cursor, entries.empty() ? 0 : static_cast<std::int64_t>(entries.size()) - 1);
    }
    Result<Move> Skip(velk::ostrad::Cursor& cursor, std::int64_t count) override
    {
        std::int64_t place = PlaceOf(cursor);
        // From end of file, or from a record the filter left out, there is no place to count from:
        // a skip either way ends at end of file.
        if (place < 0)
            return GoToPlace(cursor, static_cast<std::int64_t>(entries.size()));
        std::int64_t target = place + count;
        // Skipping back past the start stops on the first entry: from place 1, a count of -3 gives
        // -2.
        if (target < 0) {
            (void)GoToPlace(cursor, 0);
            return Move::BeginningOfFile;
        }
        return GoToPlace(cursor, target);
    }
    Result<double> Position(velk::ostrad::Cursor& cursor) override
    {
        std::int64_t place = PlaceOf(cursor);
        if (place < 0)
            return 1.0;
        // Place 1 of 5 entries is 1 / 4 = 0.25; a single entry would divide by zero, so it gives
        // 0.
        return entries.size() <= 1 ? 0.0 : static_cast<double>(place) / static_cast<double>(entries.size() - 1);
    }
    Result<Move> SetPosition(velk::ostrad::Cursor& cursor, double fraction) override
    {
        if (entries.empty())
            return GoToPlace(cursor, 0);
        // Adding 0.5 rounds to the nearest place: with 5 entries, 0.4 gives 1.6 + 0.5 = 2.1, so
        // place 2.
        return GoToPlace(cursor, static_cast<std::int64_t>(fraction * static_cast<double>(entries.size() - 1) + 0.5));
    }
    Result<bool> SeekCurrent(velk::ostrad::Cursor& cursor) override { return PlaceOf(cursor) >= 0; }
    Result<Move> Seek(velk::ostrad::Cursor& cursor, const velk::ostrad::KeyValue& value, velk::ostrad::SeekMode mode) override
    {
        Key wanted = KeyOf(value);
        // The first match in sorted order is the answer: AtLeast accepts an equal key, otherwise
        // the key must be greater. With no match the place equals the list's size, which means end
        // of file.
        auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
            int order = Order(entry.key, wanted, Partial::Yes);
            return mode == velk::ostrad::SeekMode::AtLeast ? order >= 0 : order > 0;
        });
        ++seeks;
        return GoToPlace(cursor, found - entries.begin());
    }

    int seeks = 0; // how often a query asked this tag to seek

private:
    struct Key {
        std::string text;
        double number = 0;
    };
    struct Entry {
        Key key;
        std::uint32_t record;
    };
    enum class Partial { No, Yes };

    // Static because the constructor calls it while its members are still being initialised.
    static velk::ostrad::Expression Parse(velk::ostrad::DataFile& data, std::string_view text)
    {
        velk::ostrad::ParseResult parsed = velk::ostrad::Expression::Parse(text, data.Fields());
        if (!parsed)
            throw std::runtime_error(parsed.GetError().reason);
        return parsed.TakeValue();
    }

    Key KeyOf(velk::ostrad::RecordSource& record)
    {
        switch (expression.Type()) {
        case 'N': return Key{{}, expression.EvaluateNumber(record)};
        case 'D': {
            velk::ostrad::Date date = expression.EvaluateDate(record);
            return Key{{}, date.IsEmpty() ? 0.0 : static_cast<double>(date.DayNumber())};
        }
        default: {
            std::string text(expression.EvaluateText(record));
            // Blanks bring every text key to the expression's full length, so trailing blanks
            // never decide the order.
            text.resize(static_cast<std::size_t>(expression.Length()), ' ');
            return Key{text, 0};
        }
        }
    }
    Key KeyOf(const velk::ostrad::KeyValue& value) const
    {
        switch (value.type) {
        case 'N': return Key{{}, value.number};
        case 'D': return Key{{}, value.date.IsEmpty() ? 0.0 : static_cast<double>(value.date.DayNumber())};
        case 'L': return Key{value.logical ? "T" : "F", 0};
        // A sought text keeps its own length, which is what lets Order match it as a prefix.
        default: return Key{std::string(value.text), 0};
        }
    }
    // With Partial::Yes the stored key is cut, or padded with blanks, to the length of the sought
    // one: "ANNA" sought with "AN" compares as "AN" and is equal. The expression's type decides
    // whether number or text is compared.
    int Order(const Key& key, const Key& other, Partial partial = Partial::No) const
    {
        if (expression.Type() == 'N' || expression.Type() == 'D')
            return key.number < other.number ? -1 : key.number > other.number ? 1 : 0;
        std::string left = key.text;
        if (partial == Partial::Yes)
            left.resize(other.text.size(), ' ');
        return left.compare(other.text) < 0 ? -1 : left.compare(other.text) > 0 ? 1 : 0;
    }

    std::int64_t PlaceOf(velk::ostrad::Cursor& cursor) const
    {
        if (cursor.IsEof())
            return -1;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].record == cursor.RecordNumber())
                return static_cast<std::int64_t>(i);
        return -1;
    }
    Result<Move> GoToPlace(velk::ostrad::Cursor& cursor, std::int64_t place)
    {
        if (place < 0 || place >= static_cast<std::int64_t>(entries.size())) {
            Result<Move> moved = cursor.GoTo(0);
            if (!moved)
                return moved;
            // Replaces whatever move GoTo(0) reported; only its error is passed on.
            return Move::EndOfFile;
        }
        return cursor.GoTo(entries[static_cast<std::size_t>(place)].record);
    }

    std::string name;
    velk::ostrad::Expression expression;
    std::vector<Entry> entries;
};
