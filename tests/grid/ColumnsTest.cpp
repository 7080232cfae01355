// The grid's column list and its persisted text: what a text gives, what is written back, and
// the lines that are refused with the place and the reason.

#include "grid/GridColumns.h"

#include <gtest/gtest.h>

namespace {

using velk::grid::ColumnsText;
using velk::grid::GridColumn;
using velk::grid::ParseColumns;

// These tests drive the grid's column text in both directions: ParseColumns turns lines of
// Key=Value pairs into columns, and ColumnsText turns columns back into such lines. The first test
// reads a text and checks given and defaulted values, the second sends columns out and back in,
// and the last checks that a bad line gives no columns and a message. No state is shared between
// them.
TEST(GridColumns, TextGivesTheColumnsWithDefaultsForWhatItLeavesOut)
{
    // Four lines give three columns because the blank one is skipped, and the last line counts
    // without a closing line break. Keys match in any case, as datafield and WIDTH show.
    auto columns = ParseColumns("DataField=NAME\r\n\r\ndatafield=AGE;caption=Age;WIDTH=40;Alignment=2;ReadOnly=true\r\n"
                                "DataField=TRIM(NAME)+%3B;FormatType=3;Decimals=0;ThouSeparatorEnabled=1");
    ASSERT_TRUE(columns);
    ASSERT_EQ(columns->size(), 3u);
    const GridColumn& name = (*columns)[0];
    EXPECT_EQ(name.DataField, "NAME");
    // With no Caption in the text, the shown caption falls back to the DataField.
    EXPECT_EQ(name.ShownCaption(), "NAME");
    EXPECT_EQ(name.Width, velk::grid::DefaultColumnWidth);
    EXPECT_EQ(name.Alignment, velk::grid::ColumnAlignment::General);
    EXPECT_FALSE(name.ReadOnly);
    const GridColumn& age = (*columns)[1];
    EXPECT_EQ(age.ShownCaption(), "Age");
    EXPECT_EQ(age.Width, 40);
    EXPECT_EQ(age.Alignment, velk::grid::ColumnAlignment::Center);
    EXPECT_TRUE(age.ReadOnly);
    const GridColumn& amount = (*columns)[2];
    // The plus sign stays a plus: only % sequences are decoded, not the form encoding in which +
    // means a space.
    EXPECT_EQ(amount.DataField, "TRIM(NAME)+;"); // %3B is a ";" of the value
    EXPECT_EQ(amount.format.FormatType, 3);
    EXPECT_EQ(amount.format.Decimals, 0);
    EXPECT_TRUE(amount.format.ThouSeparatorEnabled);
}

TEST(GridColumns, WrittenTextReadsBackAsTheSameColumns)
{
    GridColumn date;
    date.DataField = "BORN";
    date.Caption = "Born; on";
    date.format.FormatType = 1;
    date.format.Mask = "DD.MM.CCYY";
    GridColumn plain;
    plain.DataField = "NAME";
    const std::string text = ColumnsText({date, plain});
    // Fields left at their defaults are not written, so the second column is its DataField alone.
    // The semicolon in the caption becomes %3B because a bare one would end the pair.
    EXPECT_EQ(text, "DataField=BORN;Caption=Born%3B on;FormatType=1;Mask=DD.MM.CCYY\r\nDataField=NAME");
    auto again = ParseColumns(text);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), 2u);
    EXPECT_EQ((*again)[0].Caption, "Born; on");
    EXPECT_EQ((*again)[0].format.Mask, "DD.MM.CCYY");
    // Writing the reread columns again also covers what is not compared one by one above, such as
    // FormatType.
    EXPECT_EQ(ColumnsText(*again), text);
    EXPECT_EQ(ColumnsText({}), "");
}

TEST(GridColumns, BadLinesAreRefusedNamingTheLineAndTheReason)
{
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"DataField=NAME\r\nNAME", "column line 2: 'NAME' is not Key=Value"},
        {"DataField=NAME;Colour=1", "column line 1: unknown key 'Colour'"},
        {"DataField=NAME;Width=3", "column line 1: Width: '3' is not a value it takes"},
        {"DataField=NAME;Width=wide", "column line 1: Width: 'wide' is not a value it takes"},
        {"DataField=NAME;Alignment=4", "column line 1: Alignment: '4' is not a value it takes"},
        {"DataField=NAME;ReadOnly=maybe", "column line 1: ReadOnly: 'maybe' is not a value it takes"},
        {"DataField=NAME;FormatType=9", "column line 1: FormatType: '9' is not a value it takes"},
        {"DataField=NAME;DecimalChar=,,", "column line 1: DecimalChar: ',,' is not a value it takes"},
        {"DataField=A%4", "column line 1: DataField: a % is not followed by two hexadecimal digits"},
        {"=NAME", "column line 1: '=NAME' is not Key=Value"},
    };
    for (const auto& entry : cases) {
        // A fresh string for each case keeps an earlier message from passing for this one.
        std::string why;
        EXPECT_FALSE(ParseColumns(entry.text, &why)) << entry.text;
        EXPECT_EQ(why, entry.why) << entry.text;
    }
}

} // namespace
