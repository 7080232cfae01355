// The common editing skeleton and the none type.

#include "FormatterCases.h"

namespace velk::format::testing {
namespace {

const auto none = [](FormatSettings& s) { s.FormatType = 0; };
// Four characters: x at 0, CR at 1, LF at 2 and y at 3. A caret of 3 therefore stands just after
// the pair and a caret of 1 just before it.
const std::string crlf = "x\r\ny";

class NoneType : public ::testing::TestWithParam<Case> { };

TEST_P(NoneType, EditsTheTextAsItStands)
{
    RunCase(GetParam());
}

// A CR LF pair is removed as a unit: Back(3) and Delete(1) both leave "xy", and a selection
// starting on the LF at 2 is widened to take the CR at 1. In the inverted selection row, Back(3)
// first leaves "ab", then the range 2 to 0 counts as a bare caret at 2, so only the b goes. A copy
// moves the caret to the end of its range, clipped to the text (99 becomes 3), but an inverted
// range leaves the caret where it was.
INSTANTIATE_TEST_SUITE_P(Rows, NoneType, ::testing::Values(
    Case { "TypingIntoEmptyAppends", none, Stored(""), { Type("abc", 0) }, "abc", "abc", 3 },
    Case { "BackspaceRepeatTwo", none, Stored("abc"), { Back(3, 2) }, "a", "a", 1 },
    Case { "DeleteForwardRepeatFivePastTheEnd", none, Stored("abc"), { Delete(0, 5) }, "", "", 0 },
    Case { "RepeatCountTypesCopies", none, Stored(""), { Key('z', 3, 0, 0) }, "zzz", "zzz", 3 },
    Case { "InsertReplacesSelection", none, Stored("hello"), { Insert("J", 0, 1) }, "Jello", "Jello", 1 },
    Case { "InsertBeyondTheTextAppends", none, Stored("ab"), { Insert("c", 10, 10) }, "abc", "abc", 3 },
    Case { "BackspaceAfterLfRemovesTheWholePair", none, Stored(crlf), { Back(3) }, "xy", "xy", 1 },
    Case { "DeleteForwardOnCrRemovesTheWholePair", none, Stored(crlf), { Delete(1) }, "xy", "xy", 1 },
    Case { "SelectionOfCrLfAndAfterRemovesExactlyThose", none, Stored(crlf), { DeleteSelected(1, 4) }, "x", "x", 1 },
    Case { "SelectionStartingOnLfTakesItsCr", none, Stored(crlf), { BackSelection(2, 4) }, "x", "x", 1 },
    Case { "InvertedSelectionIsACaretAtItsStart", none, Stored("abc"), { Back(3), BackSelection(2, 0) }, "a", "a", 1 },
    Case { "NegativePositionsRemoveNothing", none, Stored("abc"), { Back(-5), Delete(-9, 2) }, "abc", "abc", 0 },
    Case { "CaretBeyondTheTextStandsAtItsEnd", none, Stored("abc"), { Back(100) }, "abc", "abc", 3 },
    Case { "CopyMinusOneIsTheWholeTextAndCaretAtEnd", none, Stored("abc"), { Copy(-1, 0, "abc") }, "abc", "abc", 0 },
    Case { "CopyClipsToTheText", none, Stored("abc"), { Copy(1, 99, "bc") }, "abc", "abc", 3 },
    Case { "CopyOfInvertedRangeLeavesCaret", none, Stored("abc"), { Type("d", 3), Copy(2, 1, "") }, "abcd", "abcd", 4 },
    Case { "UnknownFormatTypeActsAsNone", [](FormatSettings& s) { s.FormatType = 7; s.Mask = "999"; },
           Stored("a"), { Type("b", 1) }, "ab", "ab", 2 }
), RowName);

// Backspace does not delete through TypeChar: character 8 gives 0 there for the format types 0 to
// 3 and leaves display, stored value, raw text and caret alone.
TEST(Formatter, TypeCharBackspaceReturnsZeroAndChangesNothing)
{
    for (const std::int16_t type : {0, 1, 2, 3}) {
        CFormatter formatter(EnglishMonthNames(), TestToday());
        formatter.settings.FormatType = type;
        // One loop body serves the four types, so the settings are filled in together; type 1 gets
        // a date picture here and the others share the digit mask.
        formatter.settings.Mask = type == 1 ? "CCYY/MM/DD" : "999-999";
        formatter.settings.AllowPrompt = true;
        formatter.settings.PromptChar = "_";
        formatter.settings.Decimals = 2;
        // A number type with MaxLength 0 has no room for digits and would show zero, which would
        // make the comparison below say little.
        formatter.settings.MaxLength = 256;
        formatter.SetStored("1997");
        // An ordinary character comes first, so that the state compared below is one left by an
        // edit and not merely by loading.
        formatter.TypeChar('1', 1, 4, 4);
        // These copies are taken before the backspace; the getters are asked again afterwards and
        // must give the same answers.
        const std::string display = formatter.GetDisplay();
        const std::string stored = formatter.GetStored();
        const std::string raw = formatter.RawText();
        const int caret = formatter.GetCaret();
        EXPECT_EQ(formatter.TypeChar(8, 1, 2, 2), 0) << "type " << type;
        EXPECT_EQ(formatter.GetDisplay(), display) << "type " << type;
        EXPECT_EQ(formatter.GetStored(), stored) << "type " << type;
        EXPECT_EQ(formatter.RawText(), raw) << "type " << type;
        EXPECT_EQ(formatter.GetCaret(), caret) << "type " << type;
    }
}

TEST(Formatter, LoadingKeepsTheCaretInsideTheNewDisplay)
{
    CFormatter formatter(EnglishMonthNames(), TestToday());
    formatter.SetStored("a long value");
    formatter.TypeChar('!', 1, 12, 12);
    // The caret has to stand well beyond the next, shorter text, or the checks below would pass
    // without any clamping. The value has 12 characters, so the "!" typed at 12 leaves the caret
    // at 13.
    ASSERT_EQ(formatter.GetCaret(), 13);
    formatter.SetStored("ab");
    EXPECT_EQ(formatter.GetCaret(), 2);
    formatter.SetDisplayText("");
    EXPECT_EQ(formatter.GetCaret(), 0);
}

TEST(Formatter, HoldersShareNothing)
{
    CFormatter edit(EnglishMonthNames(), TestToday());
    edit.settings.FormatType = 2;
    edit.settings.Mask = "99";
    // The copy is made before either holder has a value, and its mask is changed afterwards. If
    // the two shared their settings, the edit would show "1-2" as well.
    CFormatter list = edit;
    list.settings.Mask = "9-9";
    edit.SetStored("12");
    list.SetStored("12");
    EXPECT_EQ(edit.GetDisplay(), "12");
    EXPECT_EQ(list.GetDisplay(), "1-2");
}

} // namespace
} // namespace velk::format::testing
