// The formatter's operations with their common editing skeleton, and the whole of the none
// type. The per-type steps live in FormatterDate.cpp, FormatterMask.cpp and
// FormatterNumber.cpp.

#include "format/CFormatter.h"
#include "format/FormatterInternal.h"
#include "format/MonthNameSource.h"
#include "format/TodaySource.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace velk::format {

using namespace detail;

namespace {

constexpr char CR = 13;
constexpr char LF = 10;

// The keyboard's repeat count is 16-bit and at least 1; a count outside that is read as the
// nearest count a keyboard can send.
int RepeatCount(int count)
{
    return std::clamp(count, 1, 0xFFFF);
}

} // namespace

CFormatter::CFormatter()
    : CFormatter(LocaleMonthNames(), SystemToday())
{ }

CFormatter::CFormatter(const MonthNameSource& names, const TodaySource& today)
    : monthNameSource(&names)
    , todaySource(&today)
{
    // A new formatter has its names prepared for month width 0: the locale's names whole.
    LoadMonthNames();
}

void CFormatter::SetMonthNameSource(const MonthNameSource& source)
{
    monthNameSource = &source;
}

void CFormatter::SetTodaySource(const TodaySource& source)
{
    todaySource = &source;
}

int CFormatter::Type() const
{
    return FormatType::Normalised(settings.FormatType);
}

// The caret is left alone by the loading operations, but it must keep naming a position of
// whatever the owner shows now.
void CFormatter::ClampCaretToDisplay()
{
    caret = std::clamp(caret, 0, Length(displayText));
}

int CFormatter::SetStored(const std::string& text)
{
    switch (Type()) {
    case FormatType::Date: {
        std::string trimmed = text;
        while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())) != 0)
            trimmed.pop_back();
        const bool allDigits = !trimmed.empty() && std::all_of(trimmed.begin(), trimmed.end(), IsDigit);
        if (allDigits) {
            DateFromStored(trimmed);
        } else {
            rawText.clear();
            if (settings.DefaultDate == 0)
                FormatDate();
            else
                DateFromStored(trimmed);
        }
        rawText = StripDate(-1, 0);
        break;
    }
    case FormatType::Masked:
        rawText = text;
        FormatMask();
        break;
    case FormatType::Numeric:
        rawText = text;
        FormatNumber(Pass::Load);
        break;
    default:
        rawText = text;
        displayText = text;
        break;
    }
    ClampCaretToDisplay();
    return 1;
}

int CFormatter::SetStoredField(const std::string& text)
{
    const bool blank = std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
    if (Type() != FormatType::Date || !blank)
        return SetStored(text);
    const double defaultDate = std::exchange(settings.DefaultDate, 0.0);
    SetStored(text);
    settings.DefaultDate = defaultDate;
    return 1;
}

int CFormatter::SetDisplayText(const std::string& text)
{
    switch (Type()) {
    case FormatType::Date:
        displayText = text;
        rawText = DateToStored();
        break;
    case FormatType::Masked:
        displayText = text;
        rawText = StripMask(-1, 0);
        break;
    case FormatType::Numeric:
        displayText = text;
        ReadNumberDisplay();
        rawText = StripNumber(-1, 0);
        FormatNumber(Pass::Edit);
        break;
    default:
        rawText = text;
        displayText = text;
        break;
    }
    ClampCaretToDisplay();
    return 1;
}

std::string CFormatter::GetStored() const
{
    return Type() == FormatType::Date ? DateToStored() : rawText;
}

std::string CFormatter::GetStoredField() const
{
    if (Type() == FormatType::Date && DateEntryState() == DateEntry::Blank)
        return std::string(8, ' ');
    return GetStored();
}

// A caret past 32767 (only a none-type text that long has one) reads as 32767, not wrapped.
std::int16_t CFormatter::GetCaret() const
{
    return static_cast<std::int16_t>(std::clamp(caret, 0, 0x7FFF));
}

int CFormatter::TypeChar(char ch, int repeatCount, int selStart, int selEnd)
{
    if (ch == 8)
        return 0;
    return InsertText(std::string(static_cast<std::size_t>(RepeatCount(repeatCount)), ch), selStart, selEnd);
}

int CFormatter::InsertText(const std::string& text, int selStart, int selEnd)
{
    const int type = Type();
    if (type == FormatType::Date && DateEditedInGroups()) {
        // The selection goes first, group by group; then the text is typed into the groups,
        // unless it is typed on from where the date's filled positions end.
        int at = selStart;
        if (selEnd > selStart) {
            ClearDateRange(selStart, selEnd);
            at = std::clamp(selStart, 0, Length(displayText));
        }
        if (!DateTypingFlowsAt(at)) {
            TypeIntoDateGroups(text, at);
            return 1;
        }
        DeleteRange(at, at);
    } else {
        DeleteRange(selStart, selEnd);
    }

    // InsertAtCaret.
    rawCaret = std::clamp(rawCaret, 0, Length(rawText));
    rawText.insert(static_cast<std::size_t>(rawCaret), text);
    insertStart = rawCaret;
    insertEnd = ClampToInt(static_cast<long long>(rawCaret) + Length(text) - 1);
    if (type == FormatType::None)
        acceptedCount = Length(text);
    else
        FormattingPass(Pass::Insert);

    rawCaret = ClampToInt(static_cast<long long>(rawCaret) + acceptedCount);
    if (type == FormatType::Numeric) {
        if (text.find('.') != std::string::npos)
            rawCaret += 1;
        rawCaret = std::max(rawCaret, 0);
    }
    PlaceCaret();

    if (type == FormatType::Masked) {
        rawText = StripMask(-1, 0);
    } else if (type == FormatType::Numeric) {
        rawText = StripNumber(-1, 0);
        // A number that fills MaxLength takes no more integer digits, so typing on goes on in
        // the decimals.
        if (std::clamp<int>(settings.Decimals, 0, 10) != 0 && caret < Length(displayText) - 1
            && Length(rawText) == settings.MaxLength && ClassifyNumberPosition(caret).kind == NumberKind::DecimalChar)
            caret += 1;
    }
    return 1;
}

int CFormatter::Backspace(int repeatCount, int selStart, int selEnd)
{
    const int type = Type();
    const int count = RepeatCount(repeatCount);
    // A selection runs forward; an inverted one is read as the caret at selStart.
    const bool selection = selEnd > selStart;
    int a = selStart;
    int b = selEnd;
    if (!selection) {
        a = ClampToInt(std::max(static_cast<long long>(selStart) - count, 0LL));
        b = selStart;
        // Backspace onto a group separator removes the digit before it.
        if (type == FormatType::Numeric && ClassifyNumberPosition(a).kind == NumberKind::Separator) {
            a -= 1;
            b -= 1;
        }
    }

    switch (type) {
    case FormatType::Date: {
        if (DateEditedInGroups()) {
            ClearDateRange(a, b);
            caret = std::clamp(a, 0, Length(displayText));
            FinishDateGroupEdit();
            break;
        }
        const std::string before = StripDate(-1, 0);
        DeleteRangeDate(a, b);
        const int keptCaret = rawCaret;
        FormatDate();
        const std::string after = StripDate(-1, 0);
        rawCaret = keptCaret;
        PlaceCaretDate();
        // Nothing was removed: step back over the input position instead.
        if (after == before && IsDatePosition(caret)) {
            rawCaret -= 1;
            PlaceCaretDate();
        }
        break;
    }
    case FormatType::Masked:
        DeleteRangeMask(a, b);
        FormatMask();
        PlaceCaretMask();
        break;
    case FormatType::Numeric: {
        DeleteRangeNumber(a, b);
        FormatNumber(Pass::Edit);
        PlaceCaretNumber();
        // The caret steps back over the point, the positive leader or the trailer, but not
        // over the negative leader: before it, a digit typed would go in front of the sign.
        if (caret > 0) {
            const NumberKind kind = ClassifyNumberPosition(caret - 1).kind;
            if (kind == NumberKind::DecimalChar || kind == NumberKind::PositiveLeader || caret - 1 >= numberTrailerStart)
                caret -= 1;
        }
        break;
    }
    default:
        DeleteRangeNone(a, b);
        displayText = rawText;
        caret = rawCaret;
        break;
    }
    return 1;
}

int CFormatter::DeleteForward(int repeatCount, int selStart, int selEnd)
{
    const int type = Type();
    const int count = RepeatCount(repeatCount);
    const bool selection = selEnd > selStart; // as for Backspace
    const int a = selStart;
    const int b = selection ? selEnd : ClampToInt(static_cast<long long>(selStart) + count);

    // DeleteForward's caret skips literal positions, but never past the picture's last
    // display position nor past the display.
    const auto skipLiterals = [this](const PictureLayout& layout, bool (CFormatter::*isInput)(int) const) {
        const int limit = std::min(layout.DisplaySize(), Length(displayText));
        while (caret < limit && !(this->*isInput)(caret))
            caret += 1;
    };

    switch (type) {
    case FormatType::Date: {
        if (DateEditedInGroups()) {
            const bool cleared = ClearDateRange(a, b);
            caret = std::clamp(a, 0, Length(displayText));
            // Nothing was removed: the caret steps over the input position instead.
            if (!cleared && !selection && IsDatePosition(caret))
                caret += 1;
            skipLiterals(DateLayout(), &CFormatter::IsDatePosition);
            FinishDateGroupEdit();
            break;
        }
        const std::string before = StripDate(-1, 0);
        DeleteRangeDate(a, b);
        const int keptCaret = rawCaret;
        FormatDate();
        const std::string after = StripDate(-1, 0);
        rawCaret = keptCaret;
        PlaceCaretDate();
        if (after == before && IsDatePosition(caret) && !selection) {
            rawCaret += 1;
            PlaceCaretDate();
        }
        skipLiterals(DateLayout(), &CFormatter::IsDatePosition);
        break;
    }
    case FormatType::Masked:
        DeleteRangeMask(a, b);
        FormatMask();
        PlaceCaretMask();
        skipLiterals(MaskLayout(), &CFormatter::IsMaskPosition);
        break;
    case FormatType::Numeric: {
        DeleteRangeNumber(a, b);
        // Nothing counts as inserted.
        insertStart = ClampToInt(static_cast<long long>(Length(rawText)) + 1);
        insertEnd = insertStart;
        FormatNumber(Pass::Edit);
        rawCaret = ClampToInt(static_cast<long long>(rawCaret) + acceptedCount);
        PlaceCaretNumber();
        if (caret < Length(displayText)) {
            const NumberElement element = ClassifyNumberPosition(caret);
            if (element.kind == NumberKind::DecimalChar || element.kind == NumberKind::NegativeLeader
                || element.kind == NumberKind::PositiveLeader)
                caret += element.length;
        }
        break;
    }
    default:
        DeleteRangeNone(a, b);
        displayText = rawText;
        caret = rawCaret;
        break;
    }
    return 1;
}

void CFormatter::DeleteSelection(int selStart, int selEnd)
{
    if (Type() == FormatType::Date && DateEditedInGroups()) {
        ClearDateRange(selStart, selEnd);
        caret = std::clamp(selStart, 0, Length(displayText));
        FinishDateGroupEdit();
        return;
    }
    DeleteRange(selStart, selEnd);
    if (Type() == FormatType::None) {
        displayText = rawText;
        caret = rawCaret;
        return;
    }
    FormattingPass(Pass::Edit);
    PlaceCaret();
}

std::string CFormatter::CopySelection(int selStart, int selEnd)
{
    std::string result = displayText;
    const int displayLength = Length(displayText);
    if (Type() != FormatType::None) {
        if (FormatStripping::StoredInCopiedText(settings.FormatStripping))
            result = Strip(selStart, selEnd);
        else if (selStart != -1 && selStart < selEnd && selEnd <= displayLength)
            result = Substring(displayText, selStart, selEnd);
    } else if (selStart != -1) {
        result = Substring(displayText, selStart, selEnd);
    }
    // A selection end outside the display puts the caret at the display's nearest end.
    if (selEnd >= selStart)
        caret = std::clamp(selEnd, 0, displayLength);
    return result;
}

// --- dispatch of the per-type steps -------------------------------------------------------

void CFormatter::DeleteRange(int a, int b)
{
    switch (Type()) {
    case FormatType::Date:
        DeleteRangeDate(a, b);
        break;
    case FormatType::Masked:
        DeleteRangeMask(a, b);
        break;
    case FormatType::Numeric:
        DeleteRangeNumber(a, b);
        break;
    default:
        DeleteRangeNone(a, b);
        break;
    }
}

void CFormatter::FormattingPass(Pass pass)
{
    switch (Type()) {
    case FormatType::Date:
        FormatDate();
        break;
    case FormatType::Masked:
        FormatMask();
        break;
    case FormatType::Numeric:
        FormatNumber(pass);
        break;
    default:
        displayText = rawText;
        break;
    }
}

void CFormatter::PlaceCaret()
{
    switch (Type()) {
    case FormatType::Date:
        PlaceCaretDate();
        break;
    case FormatType::Masked:
        PlaceCaretMask();
        break;
    case FormatType::Numeric:
        PlaceCaretNumber();
        break;
    default:
        displayText = rawText;
        caret = std::clamp(rawCaret, 0, Length(displayText));
        break;
    }
}

std::string CFormatter::Strip(int start, int end)
{
    switch (Type()) {
    case FormatType::Date:
        return StripDate(start, end);
    case FormatType::Masked:
        return StripMask(start, end);
    case FormatType::Numeric:
        return StripNumber(start, end);
    default:
        return start == -1 ? displayText : Substring(displayText, start, end);
    }
}

// --- the none type ------------------------------------------------------------------------

void CFormatter::DeleteRangeNone(int a, int b)
{
    const int length = Length(rawText);
    if (b > a) {
        // A range that reaches past either end removes up to that end.
        int first = std::clamp(a, 0, length);
        int last = std::clamp(b, 0, length); // exclusive
        if (first < last) {
            // A deletion never leaves half of a CR LF pair.
            const std::size_t from = static_cast<std::size_t>(first);
            if (first > 0 && rawText[from - 1] == CR && rawText[from] == LF)
                first -= 1;
            else if (rawText[static_cast<std::size_t>(last - 1)] == CR && last < length
                && rawText[static_cast<std::size_t>(last)] == LF)
                last += 1;
            rawText.erase(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
            a = first;
        }
    }
    // A caret beyond the text stands at its end.
    rawCaret = std::clamp(a, 0, Length(rawText));
}

} // namespace velk::format
