// Masks. AllowPrompt TRUE, PromptChar "_", PromptIncluded FALSE, Case 0 unless a row says
// otherwise.

#include "FormatterCases.h"

namespace velk::format::testing {
namespace {

// Builds the settings step of a row as a closure. The mask and the extra step are captured by
// value because the closure runs long after this call returns, when the row is executed. The
// shared defaults are written first and the row's own step last, so a row can override them:
// WithoutPromptsBlanksShow turns AllowPrompt off again after it was set here.
std::function<void(FormatSettings&)> Mask(std::string mask, std::function<void(FormatSettings&)> more = {})
{
    return [mask, more](FormatSettings& s) {
        s.FormatType = 2;
        s.Mask = mask;
        s.AllowPrompt = true;
        s.PromptChar = "_";
        // Rows without an extra step pass an empty std::function, and calling an empty one throws
        // std::bad_function_call.
        if (more)
            more(s);
    };
}

// Fourteen display positions, ten of them for input: digits stand at 1-3, 6-8 and 10-13, literals
// at 0, 4, 5 and 9. The positions and carets in the phone rows count display characters, so 14 is
// the end of the display.
const std::string phone = "(999) 999-9999";
const auto upper = [](FormatSettings& s) { s.Case = 1; };
// Case also changes literals of the mask: under this setting "Z-99" shows "z-__". A "!" position
// ignores it and still gives capitals, so "abc" becomes "ABC".
const auto lower = [](FormatSettings& s) { s.Case = 2; };

class MaskFormat : public ::testing::TestWithParam<Case> { };

TEST_P(MaskFormat, ShowsAndEditsTheValue)
{
    RunCase(GetParam());
}

// Loading leaves the stored value as it was given, too short or too long: "55512" is not padded,
// and "555123456789" keeps its last two digits although the display has room for ten. In "\\999"
// the C++ escape leaves one backslash, which turns the first 9 into a literal, so stored "12"
// shows "912".
INSTANTIATE_TEST_SUITE_P(Loading, MaskFormat,
    ::testing::Values(Case {"EmptyShowsPrompts", Mask(phone), Stored(""), {}, "(___) ___-____", "", {}},
        Case {"PartialValueKeepsItsStoredForm", Mask(phone), Stored("55512"), {}, "(555) 12_-____", "55512", {}},
        Case {"ExtraCharactersStayUntilTheNextEdit", Mask(phone), Stored("555123456789"), {}, "(555) 123-4567",
            "555123456789", {}},
        Case {"WithoutPromptsBlanksShow", Mask(phone, [](FormatSettings& s) { s.AllowPrompt = false; }), Stored(""), {},
            "(   )    -    ", "", {}},
        Case {"EmptyPromptCharShowsBlanks", Mask("(999)", [](FormatSettings& s) { s.PromptChar = ""; }), Stored(""),
            {Type("1", 1)}, "(1  )", "1  ", 2},
        Case {"LiteralLetterFollowsCase", Mask("Z-99", lower), Stored(""), {}, "z-__", "", {}},
        Case {"EscapedInputCharacterIsLiteral", Mask("\\999"), Stored("12"), {}, "912", "12", {}},
        Case {"DisplayTextTakenUnchecked", Mask(phone), Display("(555) 1x3-4567"), {}, "(555) 1x3-4567", "5551x34567",
            {}},
        Case {"EmptyMaskShowsNothing", Mask(""), Stored("abc"), {Type("d", 0)}, "", "", 0}),
    RowName);

// Typing writes the stored value anew, padded to the mask's input positions: "555" becomes "555"
// and seven blanks, or underscores with PromptIncluded. A rejected character does not even carry
// the caret over literals, so "555a" ends at 4 and not at 6. SelectionReplaced removes the digits
// at 1-3, puts 9 in their place and pulls the other seven forward, giving "91234567" and two
// blanks. In "XXX" the padding blanks count as real characters, so no prompts are left in the
// display.
INSTANTIATE_TEST_SUITE_P(Typing, MaskFormat,
    ::testing::Values(
        Case {"PhoneNumberTyped", Mask(phone), Stored(""), {Type("5551234567", 0)}, "(555) 123-4567", "5551234567", 14},
        Case {"RejectedCharacterDroppedWithoutMovingCaret", Mask(phone), Stored(""), {Type("555a", 0)},
            "(555) ___-____", "555       ", 4},
        Case {"RejectedCharacterInsidePasteDropped", Mask(phone), Stored(""), {Insert("555a1234567", 0, 0)},
            "(555) 123-4567", "5551234567", 14},
        Case {"TypingPadsUnfilledPositionsWithBlanks", Mask(phone), Stored("55512"), {Type("3", 8)}, "(555) 123-____",
            "555123    ", 9},
        Case {"TypingWithPromptIncludedKeepsPrompts", Mask(phone, [](FormatSettings& s) { s.PromptIncluded = true; }),
            Stored("55512"), {Type("3", 8)}, "(555) 123-____", "555123____", 9},
        Case {"LettersAndDigits", Mask("A9A-9A9"), Stored(""), {Type("k1a0b1", 0)}, "k1a-0b1", "k1a0b1", 7},
        Case {"LettersAndDigitsUpperCase", Mask("A9A-9A9", upper), Stored(""), {Type("k1a0b1", 0)}, "K1A-0B1", "K1A0B1",
            7},
        Case {"BangIsNeverLowered", Mask("!!!", lower), Stored(""), {Type("abc", 0)}, "ABC", "ABC", 3},
        Case {"LogicalPositions", Mask("LLL"), Stored(""), {Type("ynq", 0)}, "TF_", "TF ", 2},
        Case {"YesNoPosition", Mask("YY"), Stored(""), {Type("ty", 0)}, "Y_", "Y ", 1},
        Case {"SignedDigitPositions", Mask("####"), Stored(""), {Type("+- 5", 0)}, "+- 5", "+- 5", 4},
        Case {"LowerCaseXAcceptsAnything", Mask("xx"), Stored(""), {Type("?!", 0)}, "?!", "?!", 2},
        Case {"AnyCharacterPositionTakesTheBlanksOfUnfilledOnes", Mask("XXX"), Stored(""), {Type("a", 0)}, "a  ", "a  ",
            1},
        Case {"TypingAtTheEndAppends", Mask("999"), Stored("12"), {Type("3", 2)}, "123", "123", 3},
        Case {"TypingIntoAFullValuePushesTheLastOut", Mask("999"), Stored("123"), {Type("9", 0)}, "912", "912", 1},
        Case {"SelectionReplaced", Mask(phone), Stored("5551234567"), {Insert("9", 1, 4)}, "(912) 345-67__",
            "91234567  ", 2}),
    RowName);

// Deleting closes the gap and, unlike typing, does not pad: Back(9) removes the 3 at position 8
// and stores nine digits. On a literal only the caret moves, so Delete(4) goes to 6 and Back(1) to
// 0. With FormatStripping 2 or 3 a copy leaves the literals out, with 1 it keeps them. A range
// ending past the display copies all of it, even from start 3. Delete(14) removes nothing, yet the
// edit stores only the ten digits that the mask can hold.
INSTANTIATE_TEST_SUITE_P(Deleting, MaskFormat,
    ::testing::Values(
        Case {"BackspaceClosesTheGap", Mask(phone), Stored("5551234567"), {Back(9)}, "(555) 124-567_", "555124567", 8},
        Case {"DeleteForwardOnLiteralSkipsToNextInput", Mask(phone), Stored("5551234567"), {Delete(4)},
            "(555) 123-4567", "5551234567", 6},
        Case {"DeleteForwardRemovesAndStaysOnInput", Mask(phone), Stored("5551234567"), {Delete(6)}, "(555) 234-567_",
            "555234567", 6},
        Case {"BackspaceOverLiteralsAtStart", Mask(phone), Stored("5551234567"), {Back(1)}, "(555) 123-4567",
            "5551234567", 0},
        Case {"DeleteSelectionOfEverything", Mask(phone), Stored("5551234567"), {DeleteSelected(0, 14)},
            "(___) ___-____", "", 0},
        Case {"CopyOfOneCharacterStrips", Mask(phone, [](FormatSettings& s) { s.FormatStripping = 3; }),
            Stored("5551234567"), {Copy(1, 2, "5")}, "(555) 123-4567", "5551234567", 2},
        Case {"CopyOfTheAreaCodeStrips", Mask(phone, [](FormatSettings& s) { s.FormatStripping = 2; }),
            Stored("5551234567"), {Copy(0, 5, "555")}, "(555) 123-4567", "5551234567", 5},
        Case {"CopyWholeStripped", Mask(phone, [](FormatSettings& s) { s.FormatStripping = 3; }), Stored("5551234567"),
            {Copy(-1, 0, "5551234567")}, "(555) 123-4567", "5551234567", 0},
        Case {"CopyWithoutStrippingShowsTheCharacters", Mask(phone, [](FormatSettings& s) { s.FormatStripping = 1; }),
            Stored("5551234567"), {Copy(0, 5, "(555)")}, "(555) 123-4567", "5551234567", 5},
        Case {"CopyEndingBeyondTheDisplayCopiesItWhole", Mask(phone), Stored("5551234567"),
            {Copy(3, 99, "(555) 123-4567")}, "(555) 123-4567", "5551234567", 14},
        Case {"EditAfterOversizedValueDropsTheExtra", Mask(phone), Stored("555123456789"), {Delete(14)},
            "(555) 123-4567", "5551234567", 14}),
    RowName);

} // namespace
} // namespace velk::format::testing
