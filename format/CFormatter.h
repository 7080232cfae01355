#pragma once

// CFormatter carries one value between its stored form (as the data file holds it) and its
// display form (as an edit box or a list row shows it), under one of four format types, and
// edits the display form keystroke by keystroke: every edit is applied to the value without
// its format characters and the display is rebuilt from it, so the user can only produce text
// that fits the format.
//
//   type 0  none     the text as it stands
//   type 1  date     a picture such as "CCYY/MM/DD" or "CCYY/MMM/DD"; stored as CCYYMMDD
//   type 2  masked   a mask such as "(999) 999-9999"; stored as the characters at its inputs
//   type 3  numeric  leader, digits (grouped), decimal character, decimals, trailer;
//                    stored as an optional "-", digits and "." with the decimals
//
// Texts are 8-bit (Windows-1252); only "0"-"9", "A"-"Z" and "a"-"z" belong to a character
// class. Display positions are indexes into the display text; a selection is [selStart,
// selEnd) with selEnd exclusive. No operation ever reads outside a text, whatever the
// positions and settings it is given.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velk::format {

class MonthNameSource;
class TodaySource;

// The persisted numbers of the enumerated settings. A setting holds the number as the form
// stored it, which may lie outside the list, so these are plain numbers that compare with it.
// Normalised() is what a property setter stores for a number it is given; loading stores the
// number as it is.
namespace FormatType {
enum : std::int16_t { None = 0, Date = 1, Masked = 2, Numeric = 3 }; // any other number formats as None
constexpr std::int16_t Normalised(std::int16_t value)
{
    return value >= Date && value <= Numeric ? value : std::int16_t {None};
}
} // namespace FormatType
namespace Case {
enum : std::int16_t { AsTyped = 0, Upper = 1, Lower = 2 };
constexpr std::int16_t Normalised(std::int16_t value)
{
    return value == Upper || value == Lower ? value : std::int16_t {AsTyped};
}
} // namespace Case
namespace FormatStripping {
// What goes out in stored (stripped) form: the value written to the data file, the copied text.
enum : std::int16_t { None = 0, DataFile = 1, Text = 2, Both = 3 };
constexpr std::int16_t Normalised(std::int16_t value)
{
    return value >= None && value <= Text ? value : std::int16_t {Both};
}
constexpr bool StoredInDataFile(std::int16_t value)
{
    return value == DataFile || value == Both;
}
constexpr bool StoredInCopiedText(std::int16_t value)
{
    return value == Text || value == Both;
}
} // namespace FormatStripping

// The settings the owning control writes; the formatter reads them during every operation and
// never changes them. Validation and persistence belong to the owner.
struct FormatSettings {
    std::int16_t FormatType = FormatType::None;
    std::string Mask; // the date picture (type 1) or the mask (type 2)
    std::int16_t Case = Case::AsTyped;
    std::int16_t FormatStripping = FormatStripping::None; // read only by CopySelection
    bool AllowPrompt = false; // an unfilled input position shows PromptChar, else a blank
    std::string PromptChar; // one character
    bool PromptIncluded = false; // masked: an unfilled position strips to PromptChar, else a blank
    bool AutoMonthFillin = false; // date: three letters that identify a month fill in its name
    std::int16_t Decimals = 0; // numeric: digits after the decimal character, 0 to 10
    std::string DecimalChar; // numeric: one character
    bool ThouSeparatorEnabled = false;
    std::string ThouSeparatorChar; // numeric: one character
    std::string PositiveLeader; // numeric: before a number that is not negative
    std::string PositiveTrailer;
    std::string NegativeLeader; // numeric: before a negative number
    std::string NegativeTrailer;
    std::int32_t MaxLength = 0; // numeric: limit on the characters of the stored form
    double DefaultDate = 0; // date: OLE Automation date; 0 none, exactly 1.0 today
};

class CFormatter {
public:
    // Month names and today's date come from the process's locale and clock.
    CFormatter();
    // The sources must outlive the formatter.
    CFormatter(const MonthNameSource& monthNameSource, const TodaySource& todaySource);

    CFormatter(const CFormatter&) = default;
    CFormatter& operator=(const CFormatter&) = default;

    void SetMonthNameSource(const MonthNameSource& source);
    void SetTodaySource(const TodaySource& source);

    FormatSettings settings;

    // Loading a value. Both return 1.
    int SetStored(const std::string& text);
    int SetDisplayText(const std::string& text);
    // A data field's value, as a control bound to the field shows it: as SetStored, but a blank
    // date shows the empty picture, since DefaultDate would show a date the record does not
    // hold.
    int SetStoredField(const std::string& text);

    const std::string& GetDisplay() const { return displayText; }
    std::string GetStored() const;
    // The stored form as a data field takes it: as GetStored, but an empty date is blank, not
    // the DefaultDate the stored form starts from.
    std::string GetStoredField() const;
    std::int16_t GetCaret() const;

    // Editing. After each, the owner shows GetDisplay() and puts the caret at GetCaret().
    int TypeChar(char ch, int repeatCount, int selStart, int selEnd);
    int InsertText(const std::string& text, int selStart, int selEnd);
    int Backspace(int repeatCount, int selStart, int selEnd);
    int DeleteForward(int repeatCount, int selStart, int selEnd);
    void DeleteSelection(int selStart, int selEnd);
    // selStart -1 copies the whole display.
    std::string CopySelection(int selStart, int selEnd);

    // The editing buffer: the value without its format characters.
    const std::string& RawText() const { return rawText; }

    // How much of a date the display holds: every input position unfilled, some, or all of
    // them (the digits, and a month name that names a month). The stored form fills what the
    // display leaves open from DefaultDate, so only a complete display is the user's date.
    enum class DateEntry { Blank, Partial, Complete };
    DateEntry DateEntryState() const;

    // Kinds of display positions of a numeric display.
    enum class NumberKind : std::uint8_t {
        None, // a trailer, or a character that stands for nothing
        Digit, // stored as itself
        NegativeLeader, // stored as "-"
        PositiveLeader, // stored as nothing
        Separator, // stored as nothing
        DecimalChar, // stored as "."
    };
    struct NumberElement {
        NumberKind kind = NumberKind::None;
        int length = 0; // characters from the position to the element's end; 0 for None
    };

private:
    // What a formatting pass follows. Loading a stored value: a minus before a value whose
    // digits are all zero is no sign. Editing, and reading a display: the sign stands as the
    // user typed or saw it, also on a zero («-0.00»), so that a minus can be typed before the
    // digits. Inserting also lets a typed digit replace the lone zero of an empty value.
    enum class Pass { Load, Edit, Insert };

    // Where the input positions of a date picture or a mask lie; rebuilt when Mask changes.
    struct PictureLayout {
        std::string builtFrom;
        bool valid = false;
        int monthWidth = 0; // date only
        std::vector<bool> inputAtPictureIndex; // per character of Mask
        std::vector<int> pictureIndexOf; // per display position
        std::vector<char> inputAtDisplay; // per display position: 1 for an input position
        std::vector<int> inputsBefore; // per display position 0..size
        int DisplaySize() const { return static_cast<int>(pictureIndexOf.size()); }
        bool IsInput(int position) const
        {
            return position >= 0 && position < DisplaySize() && inputAtDisplay[static_cast<std::size_t>(position)] != 0;
        }
        int InputsBefore(int position) const
        {
            return position <= 0 ? 0 : inputsBefore[static_cast<std::size_t>(std::min(position, DisplaySize()))];
        }
    };

    // What deleting display range [a, b) of a date or mask covers in the raw text: the raw
    // index it starts at and the last raw index its input positions reach (last < start when
    // they reach none). `collapsed` is set when b <= a: a caret, not a range.
    struct PictureDeletion {
        int start = 0;
        int last = -1;
        bool collapsed = false;
    };
    PictureDeletion DeletionInPicture(const PictureLayout& layout, int a, int b) const;
    // The display position of rawCaret in a date or mask: the first with that many inputs before it.
    void PlaceCaretInPicture(const PictureLayout& layout);

    int Type() const;
    void ClampCaretToDisplay();

    // None type.
    void DeleteRangeNone(int a, int b);

    // Common skeleton steps, dispatched by type.
    void DeleteRange(int a, int b);
    void FormattingPass(Pass pass);
    void PlaceCaret();
    std::string Strip(int start, int end);

    // Date pictures.
    const PictureLayout& DateLayout() const;
    bool IsDatePosition(int displayPosition) const;
    void PrepareMonthNames() const;
    void LoadMonthNames() const;
    void FormatDate();
    std::string StripDate(int start, int end) const;
    void DateFromStored(std::string stored);
    struct DateFill {
        int filled = 0;
        int unfilled = 0;
    };
    std::string DateToStored(DateFill* fill = nullptr) const;
    void DeleteRangeDate(int a, int b);
    void PlaceCaretDate();
    // A date is edited group by group (day, month, year, century) wherever reflowing the raw
    // text would move one group's characters into another: a deletion closes up its own group
    // only, and a key typed among filled positions goes into its group (over a full group it
    // replaces the character under the caret). Typing on from the first unfilled position of
    // a date filled up to there flows through the raw text as usual.
    bool DateEditedInGroups() const;
    std::vector<int> DateGroupAt(int position) const; // the input positions of position's group
    bool DateGroupIsMonthName(int position) const;
    bool DatePositionFilled(int position) const;
    bool DateTypingFlowsAt(int position) const;
    bool ClearDateRange(int a, int b); // whether anything was cleared
    bool TypeIntoDateGroup(char typed);
    bool TypeMonthLetter(const std::vector<int>& group, int index, char typed);
    void TypeIntoDateGroups(const std::string& text, int position);
    void FinishDateGroupEdit();
    std::optional<std::string> DefaultDigits() const; // CCYYMMDD of DefaultDate; none when it is 0
    char DatePrompt() const;

    // Masks.
    const PictureLayout& MaskLayout() const;
    bool IsMaskPosition(int displayPosition) const;
    void FormatMask();
    std::string StripMask(int start, int end) const;
    void DeleteRangeMask(int a, int b);
    void PlaceCaretMask();
    char MaskPrompt() const;

    // Numbers.
    NumberElement ClassifyNumberPosition(int position);
    NumberElement NumberElementAt(int position) const;
    void FormatNumber(Pass pass);
    std::string StripNumber(int start, int end);
    int NumberRawIndex(int position);
    int ReadNumberRawIndex(int position);
    void DeleteRangeNumber(int a, int b);
    void PlaceCaretNumber();
    void ReadNumberDisplay();
    void EnsureNumberKinds();
    char NumberDecimalChar() const;
    std::optional<char> NumberSeparatorChar() const;

    const MonthNameSource* monthNameSource;
    const TodaySource* todaySource;

    // Value state.
    std::string displayText;
    std::string rawText; // the editing buffer; the stored form for types 0, 2 and 3
    int caret = 0; // display caret after the last editing operation
    int rawCaret = 0; // the caret as an index into rawText
    int insertStart = 0; // rawText index of the first character of the last insertion
    int insertEnd = -1; // ... and of its last, inclusive
    int acceptedCount = 0; // inserted characters the last formatting pass took in
    bool monthIncomplete = true;

    // Month names as prepared for a month width and a Case value.
    mutable std::array<std::string, 12> monthNames;
    mutable int monthNamesWidth = 0;
    mutable int monthNamesCase = 0;
    mutable const MonthNameSource* monthNamesSource = nullptr;

    mutable PictureLayout dateLayout;
    mutable PictureLayout maskLayout;

    // What each position of a numeric display stands for, as the pass that built it knew.
    std::vector<NumberKind> numberKinds;
    std::string numberKindsDisplay; // the display numberKinds describes
    int numberLeaderLength = 0;
    int numberTrailerStart = 0;
    bool numberNegative = false;
    // Negative with an empty NegativeLeader: the sign has no place of its own before the digits,
    // so the stored form carries it before everything the display positions stand for.
    bool numberSignBeforeBody = false;
};

} // namespace velk::format
