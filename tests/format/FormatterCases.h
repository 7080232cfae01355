#pragma once

// Table rows for the formatter tests: settings, a starting value, a sequence of operations,
// and the display, stored form and caret expected after them.

#include "format/CFormatter.h"
#include "format/MonthNameSource.h"
#include "format/TodaySource.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velk::format::testing {

struct Operation {
    enum class Kind { Type, Insert, Backspace, DeleteForward, DeleteSelection, Copy, TypeCharRaw };
    Kind kind = Kind::Type;
    std::string text; // typed or inserted text; for Copy the expected result
    int count = 1; // repeat count
    int selStart = 0; // -1 for Type: at the current caret
    int selEnd = 0;
};

// Types the characters one by one, the first at `at` (or the current caret), each next one at
// the caret the previous keystroke left, as an edit window does.
inline Operation Type(std::string text, int at = -1)
{
    return {Operation::Kind::Type, std::move(text), 1, at, at};
}
inline Operation Insert(std::string text, int selStart, int selEnd)
{
    return {Operation::Kind::Insert, std::move(text), 1, selStart, selEnd};
}
inline Operation Back(int at, int count = 1)
{
    return {Operation::Kind::Backspace, {}, count, at, at};
}
inline Operation BackSelection(int selStart, int selEnd)
{
    return {Operation::Kind::Backspace, {}, 1, selStart, selEnd};
}
inline Operation Delete(int at, int count = 1)
{
    return {Operation::Kind::DeleteForward, {}, count, at, at};
}
inline Operation DeleteSelected(int selStart, int selEnd)
{
    return {Operation::Kind::DeleteSelection, {}, 1, selStart, selEnd};
}
inline Operation Copy(int selStart, int selEnd, std::string expected)
{
    return {Operation::Kind::Copy, std::move(expected), 1, selStart, selEnd};
}
// TypeChar with an explicit character, repeat count and selection.
inline Operation Key(char ch, int count, int selStart, int selEnd)
{
    return {Operation::Kind::TypeCharRaw, std::string(1, ch), count, selStart, selEnd};
}

struct Start {
    enum class Kind { Stored, Display } kind = Kind::Stored;
    std::string text;
};
inline Start Stored(std::string text)
{
    return {Start::Kind::Stored, std::move(text)};
}
inline Start Display(std::string text)
{
    return {Start::Kind::Display, std::move(text)};
}

struct Case {
    std::string name;
    std::function<void(FormatSettings&)> settings;
    Start start;
    std::vector<Operation> operations;
    std::string display;
    std::string stored;
    std::optional<int> caret; // unset where no operation defines the caret
};

inline void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.name;
}

inline const FixedToday& TestToday()
{
    static const FixedToday today(CivilDate {2026, 12, 20});
    return today;
}

inline void RunCase(const Case& row)
{
    CFormatter formatter(EnglishMonthNames(), TestToday());
    row.settings(formatter.settings);
    if (row.start.kind == Start::Kind::Stored)
        formatter.SetStored(row.start.text);
    else
        formatter.SetDisplayText(row.start.text);
    for (std::size_t step = 0; step < row.operations.size(); ++step) {
        const Operation& operation = row.operations[step];
        SCOPED_TRACE("operation " + std::to_string(step) + " on display \"" + formatter.GetDisplay() + "\"");
        switch (operation.kind) {
        case Operation::Kind::Type: {
            int at = operation.selStart;
            for (const char c : operation.text) {
                if (at < 0)
                    at = formatter.GetCaret();
                EXPECT_EQ(formatter.TypeChar(c, 1, at, at), 1);
                at = -1;
            }
            break;
        }
        case Operation::Kind::TypeCharRaw:
            formatter.TypeChar(operation.text[0], operation.count, operation.selStart, operation.selEnd);
            break;
        case Operation::Kind::Insert:
            EXPECT_EQ(formatter.InsertText(operation.text, operation.selStart, operation.selEnd), 1);
            break;
        case Operation::Kind::Backspace:
            EXPECT_EQ(formatter.Backspace(operation.count, operation.selStart, operation.selEnd), 1);
            break;
        case Operation::Kind::DeleteForward:
            EXPECT_EQ(formatter.DeleteForward(operation.count, operation.selStart, operation.selEnd), 1);
            break;
        case Operation::Kind::DeleteSelection:
            formatter.DeleteSelection(operation.selStart, operation.selEnd);
            break;
        case Operation::Kind::Copy:
            EXPECT_EQ(formatter.CopySelection(operation.selStart, operation.selEnd), operation.text);
            break;
        }
    }
    EXPECT_EQ(formatter.GetDisplay(), row.display);
    EXPECT_EQ(formatter.GetStored(), row.stored);
    if (row.caret) {
        EXPECT_EQ(formatter.GetCaret(), *row.caret);
    }
}

// A test-name-safe rendering of a row's name.
inline std::string RowName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char c : info.param.name)
        name += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    return name;
}

} // namespace velk::format::testing
