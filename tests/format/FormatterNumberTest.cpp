// Numbers. Decimals 2, DecimalChar ".", PositiveLeader " ", NegativeLeader "-", no trailers,
// MaxLength 256, ThouSeparatorEnabled FALSE with ThouSeparatorChar "," unless a row says
// otherwise.

#include "FormatterCases.h"

namespace velk::format::testing {
namespace {

// Returns a settings step that writes the common number settings and then runs the row's own step,
// so the row has the last word. The extra step is held by value because the constants below keep
// these closures for the whole run of the tests.
std::function<void(FormatSettings&)> Number(std::function<void(FormatSettings&)> more = {})
{
    return [more](FormatSettings& s) {
        s.FormatType = 3;
        s.Decimals = 2;
        s.DecimalChar = ".";
        s.ThouSeparatorChar = ",";
        s.PositiveLeader = " ";
        s.NegativeLeader = "-";
        s.MaxLength = 256;
        // A plain Number() passes no step, and an empty std::function must not be called.
        if (more)
            more(s);
    };
}

const auto grouped = Number([](FormatSettings& s) { s.ThouSeparatorEnabled = true; });
const auto noDecimals = Number([](FormatSettings& s) { s.Decimals = 0; });
const auto maxLength5 = Number([](FormatSettings& s) { s.MaxLength = 5; });
const auto parentheses = Number([](FormatSettings& s) {
    s.NegativeLeader = "(";
    s.NegativeTrailer = ")";
});
// The sign shown only by a trailer: «1,234.50-».
const auto minusTrailer = Number([](FormatSettings& s) {
    s.ThouSeparatorEnabled = true;
    s.NegativeLeader = "";
    s.NegativeTrailer = "-";
});

// One fixture for the four suites below. RowName is the name generator of each suite, and
// googletest requires generated names to be distinct within a suite and made of letters, digits
// and underscores.
class NumberFormat : public ::testing::TestWithParam<Case> { };

TEST_P(NumberFormat, ShowsAndEditsTheNumber)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Loading, NumberFormat,
    ::testing::Values(
        Case {"ExtraDecimalsCutNotRounded", Number(), Stored("1234.5678"), {}, " 1234.56", "1234.5678", {}},
        Case {"GroupedByThree", grouped, Stored("1234.5678"), {}, " 1,234.56", "1234.5678", {}},
        Case {"NegativeGrouped", grouped, Stored("-1234567.891"), {}, "-1,234,567.89", "-1234567.891", {}},
        Case {"GroupedWithoutDecimals", Number([](FormatSettings& s) {
                  s.ThouSeparatorEnabled = true;
                  s.Decimals = 0;
              }),
            Stored("1234567"), {}, " 1,234,567", "1234567", {}},
        Case {"EmptyIsZero", Number(), Stored(""), {}, " 0.00", "", {}},
        Case {"LoneZero", Number(), Stored("0"), {}, " 0.00", "0", {}},
        Case {"NegativeZeroIsZero", Number(), Stored("-0.00"), {}, " 0.00", "-0.00", {}},
        Case {"NegativeFraction", Number(), Stored("-0.5"), {}, "-0.50", "-0.5", {}},
        Case {"NegativeBelowTheShownDecimalsStaysNegative", Number(), Stored("-0.001"), {}, "-0.00", "-0.001", {}},
        Case {"ZeroBehindAnIgnoredCharacterIsNoLeadingZero", Number(), Stored("x05"), {}, " 05.00", "x05", {}},
        Case {"BarePoint", Number(), Stored(".5"), {}, " 0.50", ".5", {}},
        Case {"PointIgnoredWithoutDecimals", noDecimals, Stored("12.7"), {}, " 127", "12.7", {}},
        Case {"LeadingZeroSkipped", noDecimals, Stored("-05"), {}, "-5", "-05", {}},
        Case {"MaxLengthLimitsIntegerDigits", maxLength5, Stored("1234.56"), {}, " 12.56", "1234.56", {}},
        Case {"NegativeHasOneDigitLess", maxLength5, Stored("-1234.56"), {}, "-1.56", "-1234.56", {}},
        Case {"MaxLengthZeroShowsZero", Number([](FormatSettings& s) { s.MaxLength = 0; }), Stored("123"), {}, " 0.00",
            "123", {}},
        Case {"DecimalsOutsideRangeAreClamped", Number([](FormatSettings& s) { s.Decimals = 30; }), Stored("1.5"), {},
            " 1.5000000000", "1.5", {}},
        Case {"NegativeInParentheses", parentheses, Stored("-5"), {}, "(5.00)", "-5", {}},
        Case {"DisplayTextReformatted", grouped, Display("$1,234.5"), {}, " 1,234.50", "1234.5", {}},
        Case {"DisplayTextOfANegative", parentheses, Display("(12.5)"), {}, "(12.50)", "-12.5", {}},
        Case {"DisplayTextWithoutItsTrailerKeepsTheSign", parentheses, Display("(5"), {}, "(5.00)", "-5", {}},
        Case {"DisplayTextWithMinusWithoutTheTrailerKeepsTheSign",
            Number([](FormatSettings& s) { s.NegativeTrailer = ">"; }), Display("-5"), {}, "-5.00>", "-5", {}},
        Case {"DisplayTextWithABareMinusIsNegative", parentheses, Display("-5"), {}, "(5.00)", "-5", {}},
        Case {"DisplayTextOfATrailingMinusStoresTheSignFirst", minusTrailer, Display("1,234.50-"), {}, "1,234.50-",
            "-1234.50", {}}),
    RowName);

INSTANTIATE_TEST_SUITE_P(Typing, NumberFormat,
    ::testing::Values(Case {"DigitReplacesTheLoneZero", Number(), Stored("0"), {Type("5", 1)}, " 5.00", "5.00", 2},
        Case {"DigitReplacesTheLoneZeroOfANegative", Number(), Stored("-0.5"), {Type("5", 1)}, "-5.50", "-5.50", 2},
        Case {"DigitsTypedFromEmpty", Number(), Stored(""), {Type("123", 1)}, " 123.00", "123.00", 4},
        Case {"PasteBeforeTheLoneZeroKeepsItsZeros", noDecimals, Stored("0"), {Insert("50", 1, 1)}, " 500", "500", 3},
        Case {"MinusAnywhereMakesNegative", Number(), Stored("123"), {Type("-", 4)}, "-123.00", "-123.00", 4},
        Case {"SecondMinusMakesPositiveAgain", Number(), Stored("123"), {Type("-", 4), Type("-")}, " 123.00", "123.00",
            4},
        Case {"PointMovesTheCaretIntoTheDecimals", Number(), Stored("5"), {Type(".", 2)}, " 5.00", "5.00", 3},
        Case {"DecimalsOverwriteAfterThePoint", Number(), Stored("5"), {Type(".", 2), Type("25")}, " 5.25", "5.25", 5},
        Case {"GroupsRebuiltWhileTyping", grouped, Stored("123"), {Type("4", 4)}, " 1,234.00", "1234.00", 6},
        Case {
            "FullIntegerPartMovesTheCaretPastThePoint", maxLength5, Stored("1"), {Type("2", 2)}, " 12.00", "12.00", 4},
        Case {"IntegerDigitBeyondMaxLengthDroppedCaretIntoDecimals", maxLength5, Stored("12"), {Type("3", 3)}, " 12.00",
            "12.00", 4},
        Case {"MinusOnZeroShowsTheSign", Number(), Stored(""), {Type("-", 1)}, "-0.00", "-0.00", 1},
        Case {"MinusFirstThenTheDigits", grouped, Stored(""), {Type("-1234.5", 1)}, "-1,234.50", "-1234.50", 8},
        Case {"MinusFirstOverTheWholeValue", grouped, Stored("77"), {Key('-', 1, 0, 6), Type("12")}, "-12.00",
            "-12.00", 3},
        Case {"MinusFirstThenAZeroAndDecimals", Number(), Stored(""), {Type("-0.5", 1)}, "-0.50", "-0.50", 4},
        Case {"SecondMinusOnZeroTakesTheSignAway", Number(), Stored(""), {Type("-", 1), Type("-")}, " 0.00", "0.00", 1},
        Case {"TrailerMinusTypedLastIsStoredFirst", minusTrailer, Stored(""), {Type("1234.5-", 1)}, "1,234.50-",
            "-1234.50", 7},
        Case {"TrailerMinusTypedFirst", minusTrailer, Stored(""), {Type("-1234.5", 1)}, "1,234.50-", "-1234.50", 7},
        Case {"TrailerMinusTypedTwiceIsPositive", minusTrailer, Stored("12"), {Type("-", 3), Type("-")}, " 12.00",
            "12.00", {}},
        Case {"OtherCharactersIgnored", Number(), Stored("12"), {Type("x", 2)}, " 12.00", "12.00", 2},
        Case {"ZerosPastedBeforeTheLoneZeroStayZero", Number(), Stored(""), {Insert("0000", 1, 1)}, " 0.00", "0.00", 1}),
    RowName);

INSTANTIATE_TEST_SUITE_P(Deleting, NumberFormat,
    ::testing::Values(
        Case {"BackspaceDoesNotReplaceLoneZero", Number(), Stored("150"), {Back(2)}, " 50.00", "50.00", 0},
        Case {
            "BackspaceOnTheSeparatorRemovesTheDigitBefore", grouped, Stored("1234"), {Back(3)}, " 234.00", "234.00", 0},
        Case {"BackspaceSteppingBackOverThePoint", Number(), Stored("12.34"), {Back(5)}, " 12.40", "12.4", 3},
        Case {"BackspaceAfterThePointOnlyMovesTheCaret", Number(), Stored("12.34"), {Back(4)}, " 12.34", "12.34", 3},
        Case {"DeleteForwardBeforeThePointSkipsIt", Number(), Stored("12.34"), {Delete(3)}, " 12.34", "12.34", 4},
        Case {"DeleteForwardRemovesADecimal", Number(), Stored("12.34"), {Delete(4)}, " 12.40", "12.4", 4},
        Case {"DeleteForwardOnTheSeparatorRemovesTheDigitAfter", grouped, Stored("1234"), {Delete(2)}, " 134.00",
            "134.00", 2},
        Case {"DeleteAllLeavesAnEmptyValue", Number(), Stored("-12.50"), {DeleteSelected(0, 6)}, " 0.00", "", 1},
        Case {"DeleteAllWithTheTrailerLeavesAnEmptyValue", parentheses, Stored("-5"), {DeleteSelected(0, 6)}, " 0.00",
            "", 1},
        Case {"CutAllOfATrailerMinusLeavesAnEmptyValue", minusTrailer, Stored("-1234.5"), {DeleteSelected(0, 9)},
            " 0.00", "", 1},
        Case {"DeleteIntoTheTrailerRemovesTheRest", parentheses, Stored("-12.5"), {BackSelection(2, 7)}, "(1.00)", "-1",
            {}},
        Case {"BackspaceOverTheOnlyDigitKeepsTheSign", Number(), Stored("-5"), {Back(2), Type("7")}, "-7.00", "-7.00",
            2},
        Case {"DeleteLeadingDigitLeavesNoLeadingZero", Number(), Stored("105"), {Delete(1)}, " 5.00", "05.00", 1},
        Case {"EditOfParenthesisedNegativeStoresMinus", parentheses, Stored("-5"), {Delete(6)}, "(5.00)", "-5.00", 5},
        Case {"CopyStripsToTheStoredForm", Number([](FormatSettings& s) {
                  s.FormatStripping = 3;
                  s.ThouSeparatorEnabled = true;
              }),
            Stored("-1234.5"), {Copy(-1, 0, "-1234.50")}, "-1,234.50", "-1234.5", 0},
        Case {"CopyOfPartStrips", Number([](FormatSettings& s) { s.FormatStripping = 2; }), Stored("-1234.5"),
            {Copy(3, 7, "34.5")}, "-1234.50", "-1234.5", 7}),
    RowName);

// Settings under which one display position reads two ways. Position decides, not text, so a
// number that is not negative is never stored with a minus sign, and a negative one keeps it.
INSTANTIATE_TEST_SUITE_P(AmbiguousSettings, NumberFormat,
    ::testing::Values(
        Case {"EqualLeadersPositiveStaysPositive", Number([](FormatSettings& s) { s.NegativeLeader = " "; }),
            Stored("5"), {Delete(5)}, " 5.00", "5.00", 5},
        Case {"EqualLeadersNegativeStaysNegative", Number([](FormatSettings& s) { s.NegativeLeader = " "; }),
            Stored("-5"), {Delete(5)}, " 5.00", "-5.00", 5},
        Case {"EqualLeadersDisplayTextReadsAsNotNegative", Number([](FormatSettings& s) { s.NegativeLeader = " "; }),
            Display(" 5.00"), {}, " 5.00", "5.00", {}},
        Case {"EqualLeadersTrailerTellsTheSign", Number([](FormatSettings& s) {
                  s.NegativeLeader = " ";
                  s.NegativeTrailer = "-";
              }),
            Display(" 5.00-"), {}, " 5.00-", "-5.00", {}},
        Case {"LeaderTextInsideTheTrailerIsTrailer", Number([](FormatSettings& s) { s.PositiveTrailer = " kg"; }),
            Stored("5"), {Back(6)}, " 5.00 kg", "5.00", 5},
        Case {"MinusLeaderThatIsAlsoTheSeparator", Number([](FormatSettings& s) {
                  s.ThouSeparatorEnabled = true;
                  s.ThouSeparatorChar = "-";
              }),
            Stored("-1234"), {Delete(9)}, "-1-234.00", "-1234.00", 9},
        Case {"DecimalCommaIsNotTheDisabledSeparator", Number([](FormatSettings& s) { s.DecimalChar = ","; }),
            Stored("12.5"), {Back(6)}, " 12,50", "12.5", 5},
        Case {"SeparatorEqualToDecimalChar", Number([](FormatSettings& s) {
                  s.ThouSeparatorEnabled = true;
                  s.ThouSeparatorChar = ".";
              }),
            Stored("1234.5"), {Delete(9)}, " 1.234.50", "1234.50", 9},
        Case {"DigitLeaderIsNotADigit", Number([](FormatSettings& s) { s.PositiveLeader = "1"; }), Stored("5"),
            {Delete(5)}, "15.00", "5.00", 5},
        Case {"TrailingMinusKeepsTheNumberNegative", Number([](FormatSettings& s) {
                  s.PositiveLeader = "";
                  s.NegativeLeader = "";
                  s.NegativeTrailer = "-";
              }),
            Stored("-5"), {Back(4)}, "5.00-", "-5.0", 3},
        Case {"NegativeWithoutAnyMarkKeepsItsSign", Number([](FormatSettings& s) {
                  s.PositiveLeader = "";
                  s.NegativeLeader = "";
                  s.PositiveTrailer = "+";
              }),
            Stored("-12"), {Delete(1)}, "1.00", "-1.00", 2}),
    RowName);

} // namespace
} // namespace velk::format::testing
