// Date pictures. English month names; today is 20 December 2026; AllowPrompt TRUE with
// PromptChar "_" unless a row says otherwise.

#include "FormatterCases.h"

namespace velk::format::testing {
namespace {

// Day 0 of that count is 30 December 1899, so 36161 is reached as 19990101. As a default date it
// supplies the century 19 and the month and day 01 that the rows below expect in unfilled places.
constexpr double January1st1999 = 36161; // OLE Automation day count

// Builds the settings callback that RunCase applies before it loads the start value. The row's own
// changes in `more` run last, so they can override any setting made here, as noFillin does with
// AutoMonthFillin.
std::function<void(FormatSettings&)> Date(std::string picture, std::function<void(FormatSettings&)> more = {})
{
    // Both arguments are captured by value because the callback is stored in a Case and runs long
    // after this call has returned.
    return [picture, more](FormatSettings& s) {
        s.FormatType = 1;
        s.Mask = picture;
        s.AllowPrompt = true;
        s.PromptChar = "_";
        s.AutoMonthFillin = true;
        // An empty std::function throws when called, and rows without extra settings pass none.
        if (more)
            more(s);
    };
}

const auto noFillin = [](FormatSettings& s) { s.AutoMonthFillin = false; };
// Nine letters hold the longest English name, September; shorter ones are padded, so March is
// followed by four blanks. The display is then 4+1+9+1+2 = 17 characters, which is why a
// completely typed date leaves the caret at 17.
const std::string longMonth = "CCYY/MMMMMMMMM/DD";
// The stored form has eight places, year, month and day in that order whatever the picture's
// order, with blanks for parts that are absent or incomplete.
const std::string blanks8(8, ' ');

class DatePicture : public ::testing::TestWithParam<Case> { };

// One body serves the three row tables below. Rows share no formatter, because RunCase creates a
// new one each time, so their order does not matter.
TEST_P(DatePicture, ShowsAndEditsTheDate)
{
    RunCase(GetParam());
}

// These rows run no operations, so the caret stays unset. Parts the picture lacks are stored as
// blanks: 19970105 under YY/MM/DD becomes two blanks and 970105. Display text is cut up by picture
// position without being checked: "nonsense" under YY/MM/DD gives "no", "se" and "se", skipping
// the characters at the separators. A DefaultDate of 1.0 stands for today, not for day 1 of the
// OLE count.
INSTANTIATE_TEST_SUITE_P(Loading, DatePicture,
    ::testing::Values(Case {"FullPicture", Date("CCYY/MM/DD"), Stored("19970105"), {}, "1997/01/05", "19970105", {}},
        Case {"TwoDigitYearShowsOnlyTheYear", Date("YY/MM/DD"), Stored("19970105"), {}, "97/01/05", "  970105", {}},
        Case {"ShortMonthName", Date("CCYY/MMM/DD"), Stored("19970105"), {}, "1997/Jan/05", "19970105", {}},
        Case {"MonthThirteenShowsPrompts", Date("CCYY/MMM/DD"), Stored("19971305"), {}, "1997/___/05", "1997  05", {}},
        Case {"UpperCaseNames", Date("CCYY/MMM/DD", [](FormatSettings& s) { s.Case = 1; }), Stored("19970105"), {},
            "1997/JAN/05", "19970105", {}},
        Case {"LowerCaseNames", Date("CCYY/MMM/DD", [](FormatSettings& s) { s.Case = 2; }), Stored("19970105"), {},
            "1997/jan/05", "19970105", {}},
        Case {"LongNamePaddedWithBlanks", Date(longMonth), Stored("19970305"), {}, "1997/March    /05", "19970305", {}},
        Case {"EmptyWithoutDefault", Date("CCYY/MM/DD"), Stored(""), {}, "____/__/__", blanks8, {}},
        Case {"EightBlanksAreEmpty", Date("CCYY/MM/DD"), Stored(blanks8), {}, "____/__/__", blanks8, {}},
        Case {"EmptyWithTodayAsDefault", Date("CCYY/MM/DD", [](FormatSettings& s) { s.DefaultDate = 1.0; }), Stored(""),
            {}, "2026/12/20", "20261220", {}},
        Case {"ShortValueCompletedFromDefault",
            Date("CCYY/MM/DD", [](FormatSettings& s) { s.DefaultDate = January1st1999; }), Stored("2001"), {},
            "2001/01/01", "20010101", {}},
        Case {"ShortValueWithoutDefaultShowsPrompts", Date("CCYY/MM/DD"), Stored("2001"), {}, "2001/__/__", "2001    ",
            {}},
        Case {"DayFirstPicture", Date("DD.MM.CCYY"), Stored("19970105"), {}, "05.01.1997", "19970105", {}},
        Case {"EscapedMBeforeTheMonth", Date("\\MCCYY-MM"), Stored("19970105"), {}, "M1997-01", "199701  ", {}},
        Case {"EscapedBackslashDoesNotHideTheMonth", Date("\\\\MM"), Stored("19970105"), {}, "\\01", "    01  ", {}},
        Case {"ThirdYearLetterIsLiteral", Date("CCYYYY/MM/DD"), Stored("19970105"), {}, "1997YY/01/05", "19970105", {}},
        Case {"TrailingBlanksOfStoredValueIgnored", Date("CCYY/MM/DD"), Stored("19970105  "), {}, "1997/01/05",
            "19970105", {}},
        Case {"DisplayTextGivesEightCharacters", Date("CCYY/MMM/DD"), Display("1997/Feb/28"), {}, "1997/Feb/28",
            "19970228", {}},
        Case {
            "UncheckedDisplayStillStoresEight", Date("YY/MM/DD"), Display("nonsense"), {}, "nonsense", "  nosese", {}},
        Case {"UnknownMonthNameKeepsDefaultMonth",
            Date("CCYY/MMM/DD", [](FormatSettings& s) { s.DefaultDate = January1st1999; }), Display("2005/Foo/09"), {},
            "2005/Foo/09", "20050109", {}}),
    RowName);

// A month name is completed once its letters fit a single month: "mar" becomes March and the next
// digits go to the day, while "ma" still fits May, so the stored month stays blank and the caret
// stops at 5+2 = 7. Without fill-in, digits after "mar" are swallowed until the whole name is
// typed. Typing 2 at position 8 of 1997/01/05 pushes the 5 out, and the 7 that follows pushes the
// 0 out, leaving 27. Dropped characters still count as handled: RunCase expects 1 for them too.
INSTANTIATE_TEST_SUITE_P(Typing, DatePicture,
    ::testing::Values(
        Case {"TwoDigitYearTyped", Date("YY/MM/DD"), Stored(""), {Type("991231", 0)}, "99/12/31", "  991231", 8},
        Case {"TwoDigitYearTypedWithDefaultCentury",
            Date("YY/MM/DD", [](FormatSettings& s) { s.DefaultDate = January1st1999; }), Stored(""),
            // the default fills the empty value; typing over all of it replaces the digits
            {Insert("051231", 0, 8)}, "05/12/31", "19051231", 8},
        Case {"NonDigitIsDroppedWithoutMovingCaret", Date("CCYY/MM/DD"), Stored(""), {Type("19x", 0)}, "19__/__/__",
            "19      ", 2},
        Case {"AutoFillinCompletesTheName", Date(longMonth), Stored(""), {Type("1997mar05", 0)}, "1997/March    /05",
            "19970305", 17},
        Case {"PastedTextAutoFilled", Date(longMonth), Stored(""), {Insert("1997mar05", 0, 0)}, "1997/March    /05",
            "19970305", 17},
        Case {"TwoLettersLeaveTheNameOpen", Date(longMonth), Stored(""), {Type("1997ma", 0)}, "1997/Ma_______/__",
            "1997    ", 7},
        Case {"WithoutFillinDigitsAreConsumedAtTheMonth", Date(longMonth, noFillin), Stored(""), {Type("1997mar05", 0)},
            "1997/Mar______/__", "1997    ", 8},
        Case {"WithoutFillinTheWholeNameTyped", Date(longMonth, noFillin), Stored(""), {Type("1997march05", 0)},
            "1997/March    /05", "19970305", 17},
        Case {"LetterThatBeginsNoMonthIsDropped", Date("CCYY/MMM/DD"), Stored("1997"), {Type("x", 5)}, "1997/___/__",
            "1997    ", 4},
        Case {"EverythingAfterSuchALetterIsDropped", Date("CCYY/MMM/DD"), Stored("1997"), {Insert("xjan05", 5, 5)},
            "1997/___/__", "1997    ", 4},
        Case {"TypedMonthInUpperCasePicture", Date("CCYY/MMM/DD", [](FormatSettings& s) { s.Case = 1; }), Stored(""),
            {Type("1997dec24", 0)}, "1997/DEC/24", "19971224", 11},
        Case {"TypingInsertsAndPushesLaterDigitsOut", Date("CCYY/MM/DD"), Stored("19970105"), {Type("2", 8), Type("7")},
            "1997/01/27", "19970127", 10},
        Case {"BlankPromptKeepsAWholeNamesBlanks", Date(longMonth, [](FormatSettings& s) { s.AllowPrompt = false; }),
            Stored("19970305"), {Insert("07", 15, 17)}, "1997/March    /07", "19970307", 17}),
    RowName);

INSTANTIATE_TEST_SUITE_P(Deleting, DatePicture,
    ::testing::Values(Case {"DeleteForwardOnSeparatorSkipsIt", Date("CCYY/MM/DD"), Stored("19970105"), {Delete(4)},
                          "1997/01/05", "19970105", 5},
        Case {"BackspaceAfterSeparatorStepsBeforeIt", Date("CCYY/MM/DD"), Stored("19970105"), {Back(5)}, "1997/01/05",
            "19970105", 4},
        // Only the digit's own group closes up; the day does not move into the month.
        Case {"BackspaceRemovesADigitAndItsGroupClosesUp", Date("CCYY/MM/DD"), Stored("19970105"), {Back(6)},
            "1997/1_/05", "19971 05", 5},
        Case {"DeleteForwardRemovesADigit", Date("CCYY/MM/DD"), Stored("19970105"), {Delete(8)}, "1997/01/5_",
            "1997015 ", 8},
        Case {"DeletionInsideANameRemovesTheRestOfIt", Date("CCYY/MMM/DD"), Stored("19970105"), {Back(6)},
            "1997/___/05", "1997  05", 5},
        Case {"DeletionLaterInANameKeepsItsStart", Date("CCYY/MMM/DD"), Stored("19970105"), {Delete(6)},
            "1997/J__/05", "1997  05", 6},
        Case {"SelectionDeletedAndPromptsShown", Date("CCYY/MM/DD"), Stored("19970105"), {DeleteSelected(0, 10)},
            "____/__/__", blanks8, 0},
        Case {"DeleteAtEndOfEmptyValueStaysPut", Date("CCYY/MM/DD"), Stored(""), {Delete(10), Back(0)}, "____/__/__",
            blanks8, 0},
        Case {"RangeBeyondTheDisplayRemovesNothing", Date("CCYY/MMM/DD"), Stored("19970105"), {DeleteSelected(40, 50)},
            "1997/Jan/05", "19970105", 11},
        Case {"CopyStripsWithFormatStripping", Date("CCYY/MM/DD", [](FormatSettings& s) { s.FormatStripping = 3; }),
            Stored("19970105"), {Copy(0, 7, "199701")}, "1997/01/05", "19970105", 7},
        Case {"CopyShowsDisplayWithoutStripping", Date("CCYY/MM/DD"), Stored("19970105"), {Copy(5, 10, "01/05")},
            "1997/01/05", "19970105", 10}),
    RowName);

// Single keys on a date whose positions are filled: a key changes its own group (day, month,
// year) and never moves characters from one group into another.
const std::string dayFirst = "DD MMM CCYY";
INSTANTIATE_TEST_SUITE_P(Groups, DatePicture,
    ::testing::Values(
        Case {"DigitOverAFullDayReplacesIt", Date(dayFirst), Stored("19490930"), {Type("1", 0)}, "10 Sep 1949",
            "19490910", 1},
        Case {"DigitsTypedOverTheDay", Date(dayFirst), Stored("19490930"), {Type("15", 0)}, "15 Sep 1949", "19490915",
            2},
        Case {"DigitOverTheYear", Date(dayFirst), Stored("19490930"), {Type("5", 9)}, "30 Sep 1959", "19590930", 10},
        Case {"DeleteClosesUpTheDayOnly", Date(dayFirst), Stored("19490930"), {Delete(0)}, "0_ Sep 1949", "1949090 ",
            0},
        Case {"DeletedDigitTypedAgain", Date(dayFirst), Stored("19490930"), {Delete(0), Type("1")}, "10 Sep 1949",
            "19490910", 1},
        Case {"DayClearedAndRetyped", Date(dayFirst), Stored("19490930"), {Delete(0, 2), Type("07")}, "07 Sep 1949",
            "19490907", 2},
        Case {"SelectedDayReplaced", Date(dayFirst), Stored("19490930"), {Insert("1", 0, 2), Type("2")}, "12 Sep 1949",
            "19490912", 2},
        Case {"SelectedMonthRetyped", Date(dayFirst), Stored("19490930"), {Insert("o", 3, 6), Type("ct")},
            "30 Oct 1949", "19491030", 6},
        Case {"LetterOverAWholeNameTakesTheFirstMonthItBegins", Date(dayFirst), Stored("19490930"), {Type("o", 3)},
            "30 Oct 1949", "19491030", 4},
        Case {"LettersThatStillFitTheNameKeepIt", Date(dayFirst), Stored("19490630"), {Type("jul", 3)}, "30 Jul 1949",
            "19490730", 6},
        Case {"LetterThatBeginsNoMonthChangesNothing", Date(dayFirst), Stored("19490930"), {Type("x", 3)},
            "30 Sep 1949", "19490930", 3},
        Case {"LetterAtADigitChangesNothing", Date(dayFirst), Stored("19490930"), {Type("a", 0)}, "30 Sep 1949",
            "19490930", 0},
        Case {"DayAndMonthTypedBeforeAYear", Date(dayFirst), Stored("1949"), {Type("30sep", 0)}, "30 Sep 1949",
            "19490930", 6},
        Case {"LiteralTypedWhereItStands", Date("DD.MM.CCYY"), Stored("19490930"), {Type("01.10", 0)}, "01.10.1949",
            "19491001", 5},
        Case {"TypingAnywhereIntoAnEmptyDateStartsAtItsStart", Date(dayFirst), Stored(""), {Type("05mar2027", 5)},
            "05 Mar 2027", "20270305", 11},
        Case {"YearTypedAfterADayWithTheMonthLeftOpen", Date(dayFirst), Stored("19491300"), {Insert("30", 0, 2),
            Type("1950", 7)}, "30 ___ 1950", "1950  30", 11},
        Case {"BackspaceInTheYearKeepsDayAndMonth", Date(dayFirst), Stored("19490930"), {Back(11), Type("8")},
            "30 Sep 1948", "19480930", 11}),
    RowName);

// Month names whose locale writes them in lower case can still be typed.
class LowerCaseNames final : public MonthNameSource {
public:
    // Months count from 1, so `month` must be 1 to 12; other values would index outside the array.
    std::string LongMonthName(int month) const override
    {
        static const char* const names[] = {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août",
            "septembre", "octobre", "novembre", "décembre"};
        return names[month - 1];
    }
};

TEST(DatePictureLocale, LowerCaseLocaleNamesCanBeTyped)
{
    // Static, so the names outlive the formatter that is given them.
    static const LowerCaseNames names;
    CFormatter formatter(names, TestToday());
    // Applies the settings before any value is loaded, in the same order as RunCase.
    Date(longMonth)(formatter.settings);
    formatter.SetStored("");
    // "jan" fits only janvier, so fill-in completes it and pads its seven letters to nine. No day
    // is typed, so its two stored places stay blank.
    formatter.InsertText("2024jan", 0, 0);
    EXPECT_EQ(formatter.GetDisplay(), "2024/janvier  /__");
    EXPECT_EQ(formatter.GetStored(), "202401  ");
    // Loading goes the other way, from month number to name, and must use the same source: 03
    // gives mars and five blanks.
    formatter.SetStored("20240315");
    EXPECT_EQ(formatter.GetDisplay(), "2024/mars     /15");
}

TEST(DatePictureLocale, NamesFollowTheMonthSource)
{
    CFormatter formatter(EnglishMonthNames(), TestToday());
    Date("CCYY/MMM/DD")(formatter.settings);
    formatter.SetStored("19970105");
    // Stops the test here if the English starting point is wrong, since the later comparison would
    // then prove nothing about the switch.
    ASSERT_EQ(formatter.GetDisplay(), "1997/Jan/05");
    static const LowerCaseNames names;
    formatter.SetMonthNameSource(names);
    // The value is loaded again after the switch, so the test does not depend on whether changing
    // the source redraws the current display.
    formatter.SetStored("19970105");
    EXPECT_EQ(formatter.GetDisplay(), "1997/jan/05");
}

TEST(DatePictureDefault, DigitsOfTheDefaultDate)
{
    struct Row {
        // The fraction is a time of day and is cut off toward zero: -1.5 gives day -1, 29 December
        // 1899, where rounding down would give the 28th. -657435 falls on 31 December of the year
        // 99, so only its month and day are used.
        double value;
        const char* stored;
    };
    // 0.5 is noon of 30 December 1899; negative values count back from it; 2958465 is the last
    // OLE date; a year that does not print as four digits keeps 1980, and a value that is no
    // date at all keeps 1 January 1980.
    for (const Row& row : {Row {36161, "19990101"}, Row {36161.75, "19990101"}, Row {0.5, "18991230"},
             Row {-1.5, "18991229"}, Row {2958465, "99991231"}, Row {1e12, "19800101"}, Row {-657435, "19801231"}}) {
        CFormatter formatter(EnglishMonthNames(), TestToday());
        Date("CCYY/MM/DD")(formatter.settings);
        formatter.settings.DefaultDate = row.value;
        // Loading an empty value makes the formatter fill in the default, whose digits can then be
        // read back through GetStored.
        formatter.SetStored("");
        // The value is added to the message because all rows share one test, and a failed row does
        // not stop the loop.
        EXPECT_EQ(formatter.GetStored(), row.stored) << row.value;
    }
}

// Whether the display holds a whole date: DefaultDate completes the stored form of a partial
// one, which must not count as typed.
TEST(DatePictureEntry, OnlyEveryInputPositionFilledIsComplete)
{
    using Entry = CFormatter::DateEntry;
    struct Row {
        const char* picture;
        double defaultDate;
        const char* typed;
        Entry entry;
    };
    for (const Row& row : {Row {"DD.MM.CCYY", 0, "", Entry::Blank}, Row {"DD.MM.CCYY", 0, "0412199", Entry::Partial},
             Row {"DD.MM.CCYY", 0, "04121999", Entry::Complete}, Row {"DD MMM CCYY", 1.0, "", Entry::Blank},
             Row {"DD MMM CCYY", 1.0, "31", Entry::Partial}, Row {"DD MMM CCYY", 1.0, "31fe", Entry::Partial},
             Row {"DD MMM CCYY", 1.0, "31feb2001", Entry::Complete},
             Row {"CCYY/MMMMMMMMM/DD", January1st1999, "1997may05", Entry::Complete},
             Row {"YY/MM/DD", 0, "991231", Entry::Complete}}) {
        CFormatter formatter(EnglishMonthNames(), TestToday());
        Date(row.picture)(formatter.settings);
        formatter.settings.DefaultDate = row.defaultDate;
        formatter.SetStored("");
        // An empty value with a default shows the default; typing starts over an emptied picture.
        formatter.DeleteSelection(0, static_cast<int>(formatter.GetDisplay().size()));
        formatter.InsertText(row.typed, 0, 0);
        EXPECT_EQ(formatter.DateEntryState(), row.entry) << row.picture << " typed \"" << row.typed << "\" shows "
                                                         << formatter.GetDisplay();
    }
}

} // namespace
} // namespace velk::format::testing
