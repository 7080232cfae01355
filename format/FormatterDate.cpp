// Date pictures (format type 1).
//
// Picture language, letters in either case:
//   CC   the two century digits (stored characters 1, 2)   C alone: the second (2)
//   YY   the two year digits (3, 4)                         Y alone: the first (3)
//   MM   the month as two digits (5, 6)                     M alone: the first (5)
//   MMM to MMMMMMMMM   the month's name in as many characters as there are M letters (5, 6)
//   DD   the two day digits (7, 8)                          D alone: the first (7)
//   \x   the character x, shown as it stands
//   any other character, shown as it stands
// Only the first group of each letter is an input group; every later letter of it (and a
// third C, Y or D of a run) is shown as a literal letter. The stored form is always CCYYMMDD.

#include "format/CFormatter.h"
#include "format/FormatterInternal.h"
#include "format/MonthNameSource.h"
#include "format/TodaySource.h"

#include <cmath>
#include <cstdio>

namespace velk::format {

using namespace detail;

namespace {

// Stored character index (0-based) of each group's first and second position.
enum GroupState : int { GroupNotSeen = 0, GroupSecondExpected = 1, GroupDone = 4 };

bool IsDateLetter(char c)
{
    const char upper = ToAsciiUpper(c);
    return upper == 'C' || upper == 'Y' || upper == 'M' || upper == 'D';
}

// The width of the month: the run of M letters at the first M the picture walk meets. The walk
// passes over "\" and the character it escapes, so an escaped "\M" never starts the run and an
// escaped backslash "\\" does not hide the M after it.
int MonthWidthOf(const std::string& picture)
{
    const std::size_t size = picture.size();
    for (std::size_t k = 0; k < size; ++k) {
        if (picture[k] == '\\') {
            ++k;
            continue;
        }
        if (ToAsciiUpper(picture[k]) == 'M') {
            int width = 0;
            while (k < size && ToAsciiUpper(picture[k]) == 'M') {
                ++width;
                ++k;
            }
            return width;
        }
    }
    return 0;
}

// Days since 30 December 1899 to the proleptic Gregorian calendar.
CivilDate CivilFromOleDays(long long days)
{
    // Shift to days since 1 March 0000 (the algorithm's epoch).
    long long z = days + 693899; // 1899-12-30 is day 693899 after 0000-03-01
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return CivilDate {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

} // namespace

// --- layout -------------------------------------------------------------------------------

const CFormatter::PictureLayout& CFormatter::DateLayout() const
{
    const std::string& picture = settings.Mask;
    if (dateLayout.valid && dateLayout.builtFrom == picture)
        return dateLayout;

    PictureLayout layout;
    layout.builtFrom = picture;
    layout.valid = true;
    layout.monthWidth = MonthWidthOf(picture);
    const int size = Length(picture);
    layout.inputAtPictureIndex.assign(static_cast<std::size_t>(size), false);

    // Group states for C, Y and D; M counts down the month width from its first letter.
    int stateC = GroupNotSeen, stateY = GroupNotSeen, stateD = GroupNotSeen;
    bool monthSeen = false;
    int monthLeft = 0;
    const auto add = [&](int pictureIndex, bool input) {
        layout.pictureIndexOf.push_back(pictureIndex);
        layout.inputAtDisplay.push_back(input);
    };
    for (int k = 0; k < size; ++k) {
        const char pc = picture[static_cast<std::size_t>(k)];
        if (pc == '\\') {
            if (k + 1 < size)
                add(k, false);
            ++k;
            continue;
        }
        const char letter = ToAsciiUpper(pc);
        bool input = false;
        if (letter == 'C' || letter == 'Y' || letter == 'D') {
            int& state = letter == 'C' ? stateC : letter == 'Y' ? stateY : stateD;
            if (state == GroupNotSeen) {
                input = true;
                state = k + 1 < size && SameLetter(picture[static_cast<std::size_t>(k + 1)], pc) ? GroupSecondExpected
                                                                                                 : GroupDone;
            } else if (state == GroupSecondExpected) {
                input = true;
                state = GroupDone;
            }
        } else if (letter == 'M') {
            if (!monthSeen) {
                monthSeen = true;
                monthLeft = layout.monthWidth;
            }
            if (monthLeft > 0) {
                input = true;
                --monthLeft;
            }
        }
        layout.inputAtPictureIndex[static_cast<std::size_t>(k)] = input;
        add(k, input);
    }
    layout.inputsBefore.assign(layout.pictureIndexOf.size() + 1, 0);
    for (std::size_t p = 0; p < layout.pictureIndexOf.size(); ++p)
        layout.inputsBefore[p + 1] = layout.inputsBefore[p] + (layout.inputAtDisplay[p] ? 1 : 0);
    dateLayout = std::move(layout);
    return dateLayout;
}

bool CFormatter::IsDatePosition(int displayPosition) const
{
    return DateLayout().IsInput(displayPosition);
}

// --- month names --------------------------------------------------------------------------

void CFormatter::PrepareMonthNames() const
{
    const int width = DateLayout().monthWidth;
    if (width != monthNamesWidth || settings.Case != monthNamesCase || monthNameSource != monthNamesSource)
        LoadMonthNames();
}

void CFormatter::LoadMonthNames() const
{
    const int width = DateLayout().monthWidth;
    for (int month = 1; month <= 12; ++month) {
        std::string name = monthNameSource->LongMonthName(month);
        const std::size_t cut = width == 0 ? 19 : static_cast<std::size_t>(width);
        if (name.size() > cut)
            name.resize(cut);
        for (char& c : name)
            c = settings.Case == Case::Upper ? ToAsciiUpper(c) : settings.Case == Case::Lower ? ToAsciiLower(c) : c;
        if (name.size() < static_cast<std::size_t>(width))
            name.append(static_cast<std::size_t>(width) - name.size(), ' ');
        monthNames[static_cast<std::size_t>(month - 1)] = std::move(name);
    }
    monthNamesWidth = width;
    monthNamesCase = settings.Case;
    monthNamesSource = monthNameSource;
}

// --- prompts and the default date ---------------------------------------------------------

char CFormatter::DatePrompt() const
{
    return settings.AllowPrompt && !settings.PromptChar.empty() ? settings.PromptChar[0] : ' ';
}

std::optional<std::string> CFormatter::DefaultDigits() const
{
    const double value = settings.DefaultDate;
    if (value == 0)
        return std::nullopt;
    CivilDate date;
    if (value == 1.0) {
        date = todaySource->Today();
    } else if (std::isfinite(value) && std::fabs(value) < 1e7) {
        date = CivilFromOleDays(static_cast<long long>(std::trunc(value)));
    } else {
        // Not a date at all: every part keeps its fallback digits.
        date = CivilDate {0, 0, 0};
    }
    // A year that does not print as four digits, or a month or day outside its range, leaves
    // the fallback digits of 1 January 1980 in its place.
    char buffer[16];
    std::string digits = "19800101";
    if (date.year >= 1000 && date.year <= 9999) {
        std::snprintf(buffer, sizeof buffer, "%04d", date.year);
        digits.replace(0, 4, buffer, 4);
    }
    if (date.month >= 1 && date.month <= 12) {
        std::snprintf(buffer, sizeof buffer, "%02d", date.month);
        digits.replace(4, 2, buffer, 2);
    }
    if (date.day >= 1 && date.day <= 31) {
        std::snprintf(buffer, sizeof buffer, "%02d", date.day);
        digits.replace(6, 2, buffer, 2);
    }
    return digits;
}

// --- the formatting pass ------------------------------------------------------------------

void CFormatter::FormatDate()
{
    PrepareMonthNames();
    const PictureLayout& layout = DateLayout();
    const std::string& picture = settings.Mask;
    const int pictureLength = Length(picture);
    const int rawLength = Length(rawText);
    const int width = layout.monthWidth;
    const char prompt = DatePrompt();

    displayText.clear();
    monthIncomplete = true;
    acceptedCount = 0;
    int stateC = GroupNotSeen, stateY = GroupNotSeen, stateD = GroupNotSeen, stateM = GroupNotSeen;
    int monthState = 0; // S: letters of the month name matched so far, 4 when it is complete
    std::array<bool, 12> candidate {};
    bool firstLetter = true;

    const auto inserted = [this](int j) { return insertStart <= j && j <= insertEnd; };
    const auto counted = [&](int j) {
        if (inserted(j))
            acceptedCount += 1;
    };
    const auto at = [](const std::string& text, int index) { return text[static_cast<std::size_t>(index)]; };
    // The lowest-numbered candidate, or -1.
    const auto firstCandidate = [&candidate]() {
        for (int month = 0; month < 12; ++month)
            if (candidate[static_cast<std::size_t>(month)])
                return month;
        return -1;
    };
    // Month letters are matched without regard to case and shown as the prepared name has
    // them: the names are prepared in the Case the picture shows, and a locale whose names
    // begin in lower case can still be typed.
    const auto narrow = [&](int index, char typed) {
        bool any = false;
        for (int month = 0; month < 12; ++month) {
            bool& keep = candidate[static_cast<std::size_t>(month)];
            const std::string& name = monthNames[static_cast<std::size_t>(month)];
            keep = keep && Length(name) > index && SameLetter(typed, at(name, index));
            any = any || keep;
        }
        return any;
    };

    int k = 0;
    int j = 0;
    while (k < pictureLength) {
        const char pc = at(picture, k);
        if (pc == '\\') {
            k += 1;
            if (k < pictureLength) {
                displayText += at(picture, k);
                k += 1;
            }
            continue;
        }
        if (!IsDateLetter(pc)) {
            displayText += pc;
            k += 1;
            continue;
        }
        if (j >= rawLength) {
            displayText += layout.inputAtPictureIndex[static_cast<std::size_t>(k)] ? prompt : pc;
            k += 1;
            continue;
        }
        const char letter = ToAsciiUpper(pc);
        const char rc = at(rawText, j);
        if (letter != 'M' || width <= 2) {
            int& state = letter == 'C' ? stateC : letter == 'Y' ? stateY : letter == 'D' ? stateD : stateM;
            if (state == GroupDone) {
                displayText += pc;
                k += 1;
                continue;
            }
            if (!IsDigit(rc)) {
                j += 1; // dropped: the same position takes the next raw character
                continue;
            }
            displayText += rc;
            k += 1;
            counted(j);
            j += 1;
            if (k >= pictureLength)
                state = GroupDone;
            else if (state == GroupNotSeen && SameLetter(at(picture, k), pc))
                state = GroupSecondExpected;
            else
                state = GroupDone;
            continue;
        }

        // A month name of width w >= 3.
        if (monthState == 4) {
            displayText += pc;
            k += 1;
            continue;
        }
        if (!IsAsciiLetter(rc)) {
            j += 1;
            continue;
        }
        if (monthState == 0) {
            if (firstLetter) {
                candidate.fill(true);
                if (narrow(0, rc)) {
                    displayText += at(monthNames[static_cast<std::size_t>(firstCandidate())], 0);
                    k += 1;
                    counted(j);
                    monthState = 1;
                } else {
                    // After a letter that begins no month, nothing more is taken here.
                    firstLetter = false;
                }
            }
            j += 1;
            continue;
        }
        if (monthState == 1) {
            if (narrow(1, rc)) {
                displayText += at(monthNames[static_cast<std::size_t>(firstCandidate())], 1);
                k += 1;
                counted(j);
                monthState = 2;
            }
            j += 1;
            continue;
        }
        if (monthState == 2) {
            if (!narrow(2, rc)) {
                j += 1;
                continue;
            }
            monthState = 3;
            const std::string& name = monthNames[static_cast<std::size_t>(firstCandidate())];
            if (settings.AutoMonthFillin) {
                displayText.append(name, 2, static_cast<std::size_t>(width - 2));
                monthIncomplete = false;
                k += width - 2;
                if (inserted(j))
                    acceptedCount += width - 2;
                monthState = 4;
                j += 1;
                continue;
            }
            const std::size_t blank = name.find(' ');
            const int nameEnd = blank == std::string::npos ? width : static_cast<int>(blank);
            bool countedHere = false;
            bool matchedAll = true;
            for (int index = 2; index < nameEnd; ++index) {
                if (j >= rawLength) {
                    matchedAll = false; // the raw text ended first: the rest shows prompts
                    break;
                }
                const char typed = at(rawText, j);
                if (!SameLetter(typed, at(name, index))) {
                    matchedAll = false;
                    j = rawLength; // a name that stops matching discards the rest
                    break;
                }
                displayText += at(name, index);
                if (inserted(j)) {
                    acceptedCount += 1;
                    countedHere = true;
                }
                j += 1;
                k += 1;
            }
            if (matchedAll) {
                displayText.append(name, static_cast<std::size_t>(nameEnd), static_cast<std::size_t>(width - nameEnd));
                k += width - nameEnd;
                monthIncomplete = false;
                if (countedHere)
                    acceptedCount += width - nameEnd;
                monthState = 4;
            }
            continue;
        }
        // monthState 3 with raw text left cannot happen (its step always ends the raw text);
        // dropping keeps the loop finite whatever happens.
        j += 1;
    }
}

// --- stripping and the stored form --------------------------------------------------------

std::string CFormatter::StripDate(int start, int end) const
{
    const int displayLength = Length(displayText);
    if (displayLength == 0)
        return {};
    int last = displayLength - 1;
    if (start == -1) {
        start = 0;
    } else {
        last = end - 1;
        if (last < start)
            return {};
    }
    const PictureLayout& layout = DateLayout();
    const std::string& picture = settings.Mask;
    const char prompt = DatePrompt();
    std::string result;
    for (int p = std::max(start, 0); p <= last && p < displayLength; ++p) {
        if (!layout.IsInput(p))
            continue;
        const char dc = displayText[static_cast<std::size_t>(p)];
        if (prompt == ' ') {
            // A blank prompt and a month name's own trailing blanks look alike: the blanks of a
            // completed name are part of the value, every other blank is an unfilled position.
            const char pc = picture[static_cast<std::size_t>(layout.pictureIndexOf[static_cast<std::size_t>(p)])];
            if (dc == ' ' && !(ToAsciiUpper(pc) == 'M' && !monthIncomplete))
                continue;
        } else if (dc == prompt) {
            continue;
        }
        result += dc;
    }
    return result;
}

void CFormatter::DateFromStored(std::string stored)
{
    if (stored.size() < 8) {
        const std::string fill = DefaultDigits().value_or(
            std::string(8, settings.AllowPrompt && !settings.PromptChar.empty() ? settings.PromptChar[0] : ' '));
        stored = stored.empty() ? fill : stored + fill.substr(stored.size());
    }
    PrepareMonthNames();
    const PictureLayout& layout = DateLayout();
    const std::string& picture = settings.Mask;
    const int pictureLength = Length(picture);
    const int width = layout.monthWidth;
    const auto storedAt = [&stored](int index) { return stored[static_cast<std::size_t>(index)]; };

    displayText.clear();
    // Not a formatting pass, but it shows a whole month name or none, and stripping must
    // know which (the blanks of a whole name are part of the value).
    monthIncomplete = true;
    int stateC = GroupNotSeen, stateY = GroupNotSeen, stateD = GroupNotSeen, stateM = GroupNotSeen;
    for (int k = 0; k < pictureLength; ++k) {
        const char pc = picture[static_cast<std::size_t>(k)];
        if (pc == '\\') {
            k += 1;
            if (k < pictureLength)
                displayText += picture[static_cast<std::size_t>(k)];
            continue;
        }
        const char letter = ToAsciiUpper(pc);
        const bool nextSame = k + 1 < pictureLength && SameLetter(picture[static_cast<std::size_t>(k + 1)], pc);
        if (letter == 'C') {
            if (stateC == GroupDone) {
                displayText += pc;
            } else if (stateC == GroupNotSeen && nextSame) {
                displayText += storedAt(0);
                stateC = GroupSecondExpected;
            } else {
                displayText += storedAt(1);
                stateC = GroupDone;
            }
        } else if (letter == 'Y' || letter == 'D' || (letter == 'M' && width <= 2)) {
            int& state = letter == 'Y' ? stateY : letter == 'D' ? stateD : stateM;
            const int first = letter == 'Y' ? 2 : letter == 'D' ? 6 : 4;
            if (state == GroupDone) {
                displayText += pc;
            } else if (state == GroupNotSeen) {
                displayText += storedAt(first);
                state = nextSame ? GroupSecondExpected : GroupDone;
            } else {
                displayText += storedAt(first + 1);
                state = GroupDone;
            }
        } else if (letter == 'M') {
            if (stateM == GroupDone) {
                displayText += pc;
                continue;
            }
            const char tens = storedAt(4);
            const char units = storedAt(5);
            int month = 0;
            if (tens == '0' && units >= '1' && units <= '9')
                month = units - '0';
            else if (tens == '1' && units >= '0' && units <= '2')
                month = 10 + (units - '0');
            if (month != 0) {
                displayText
                    += monthNames[static_cast<std::size_t>(month - 1)].substr(0, static_cast<std::size_t>(width));
                monthIncomplete = false;
            } else {
                displayText.append(static_cast<std::size_t>(width),
                    settings.AllowPrompt && !settings.PromptChar.empty() ? settings.PromptChar[0] : ' ');
            }
            stateM = GroupDone;
            k += width - 1;
        } else {
            displayText += pc;
        }
    }
}

CFormatter::DateEntry CFormatter::DateEntryState() const
{
    DateFill fill;
    DateToStored(&fill);
    if (fill.filled == 0)
        return DateEntry::Blank;
    return fill.unfilled == 0 ? DateEntry::Complete : DateEntry::Partial;
}

std::string CFormatter::DateToStored(DateFill* fill) const
{
    std::string stored = DefaultDigits().value_or(std::string(8, ' '));
    PrepareMonthNames();
    const PictureLayout& layout = DateLayout();
    const std::string& picture = settings.Mask;
    const int pictureLength = Length(picture);
    const int displayLength = Length(displayText);
    const int width = layout.monthWidth;
    const bool hasPrompt = !settings.PromptChar.empty();
    const char promptChar = hasPrompt ? settings.PromptChar[0] : ' ';

    int stateC = GroupNotSeen, stateY = GroupNotSeen, stateD = GroupNotSeen, stateM = GroupNotSeen;
    int k = 0;
    int n = 0;
    while (k < pictureLength && n < displayLength) {
        const char pc = picture[static_cast<std::size_t>(k)];
        if (!layout.inputAtPictureIndex[static_cast<std::size_t>(k)]) {
            k += pc == '\\' ? 2 : 1;
            n += 1;
            continue;
        }
        const char letter = ToAsciiUpper(pc);
        if (letter == 'M' && width >= 3) {
            // The whole name is one field: a name that begins with a blank or a prompt matches
            // no month and keeps the start values.
            const std::string shown = AsciiUpper(Substring(displayText, n, static_cast<long long>(n) + width));
            bool named = false;
            for (int month = 1; month <= 12; ++month) {
                if (AsciiUpper(monthNames[static_cast<std::size_t>(month - 1)]) == shown) {
                    stored[4] = static_cast<char>('0' + month / 10);
                    stored[5] = static_cast<char>('0' + month % 10);
                    named = true;
                    break;
                }
            }
            if (fill) {
                const bool empty = std::all_of(shown.begin(), shown.end(),
                    [&](char c) { return c == ' ' || (hasPrompt && c == promptChar); });
                // A name begun but not finished is neither filled nor empty.
                fill->filled += empty ? 0 : 1;
                fill->unfilled += named ? 0 : 1;
            }
            stateM = GroupDone;
            n += width;
            k += width;
            continue;
        }
        const bool nextSame = k + 1 < pictureLength && SameLetter(picture[static_cast<std::size_t>(k + 1)], pc);
        int slot = 0;
        if (letter == 'C') {
            if (stateC == GroupNotSeen && nextSame) {
                slot = 0;
                stateC = GroupSecondExpected;
            } else {
                slot = 1;
                stateC = GroupDone;
            }
        } else {
            int& state = letter == 'Y' ? stateY : letter == 'D' ? stateD : stateM;
            const int first = letter == 'Y' ? 2 : letter == 'D' ? 6 : 4;
            if (state == GroupNotSeen) {
                slot = first;
                state = nextSame ? GroupSecondExpected : GroupDone;
            } else {
                slot = first + 1;
                state = GroupDone;
            }
        }
        // An unfilled position keeps its start value; the group moves on all the same.
        const char dc = displayText[static_cast<std::size_t>(n)];
        const bool unfilled = dc == ' ' || (hasPrompt && dc == promptChar);
        if (!unfilled)
            stored[static_cast<std::size_t>(slot)] = dc;
        if (fill)
            (unfilled ? fill->unfilled : fill->filled) += 1;
        k += 1;
        n += 1;
    }
    // A display shorter than the picture leaves its last input positions open.
    if (fill && n >= displayLength && std::find(layout.inputAtPictureIndex.begin() + std::min(k, pictureLength),
                                                layout.inputAtPictureIndex.end(), true)
                                          != layout.inputAtPictureIndex.end())
        fill->unfilled += 1;
    return stored;
}

// --- deleting and placing the caret -------------------------------------------------------

CFormatter::PictureDeletion CFormatter::DeletionInPicture(const PictureLayout& layout, int a, int b) const
{
    // Positions outside the display are read as its nearest end, so a range beyond it
    // removes nothing instead of reading as the picture's start.
    const int displayLength = Length(displayText);
    a = std::clamp(a, 0, displayLength);
    b = std::clamp(b, 0, displayLength);
    // A position equal to the picture's display length is its end, not beyond it: the caret at
    // the end of a full date or mask has every input position before it.
    const auto rawIndex = [&layout](int p) { return p > layout.DisplaySize() ? 0 : layout.InputsBefore(p); };
    if (b <= a)
        return {std::max(rawIndex(a), 0), -1, true};
    const int lastPosition = b - 1;
    const int last = lastPosition > layout.DisplaySize()
        ? -1
        : rawIndex(lastPosition) + (layout.IsInput(lastPosition) ? 1 : 0) - 1;
    return {rawIndex(a), last, false};
}

void CFormatter::PlaceCaretInPicture(const PictureLayout& layout)
{
    if (rawCaret <= 0) {
        caret = 0;
        return;
    }
    int position = 0;
    const int limit = layout.DisplaySize();
    while (position < limit && layout.InputsBefore(position) != rawCaret)
        position += 1;
    caret = std::min(position, Length(displayText));
}

void CFormatter::DeleteRangeDate(int a, int b)
{
    rawText = StripDate(-1, 0);
    const PictureDeletion deletion = DeletionInPicture(DateLayout(), a, b);
    if (deletion.collapsed) {
        rawCaret = deletion.start;
        return;
    }
    const int s = deletion.start;
    const int e1 = deletion.last;
    // A deletion that begins inside a month name removes the rest of the name.
    const int rawLength = Length(rawText);
    int e2 = s - 1;
    if (s < rawLength && IsAsciiLetter(rawText[static_cast<std::size_t>(s)])) {
        e2 = s;
        while (e2 + 1 < rawLength && IsAsciiLetter(rawText[static_cast<std::size_t>(e2 + 1)]))
            e2 += 1;
    }
    const int e = std::min(std::max(e1, e2), rawLength - 1);
    if (e >= s)
        rawText.erase(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s + 1));
    rawCaret = std::max(s, 0);
}

void CFormatter::PlaceCaretDate() { PlaceCaretInPicture(DateLayout()); }

} // namespace velk::format

// --- editing group by group ---------------------------------------------------------------

namespace velk::format {

using namespace detail;

bool CFormatter::DateEditedInGroups() const
{
    // A display that does not have the picture's shape (SetDisplayText takes any text) is
    // edited through the raw text only.
    const int size = DateLayout().DisplaySize();
    return size > 0 && Length(displayText) == size;
}

std::vector<int> CFormatter::DateGroupAt(int position) const
{
    const PictureLayout& layout = DateLayout();
    std::vector<int> group;
    if (!layout.IsInput(position))
        return group;
    const auto letterAt = [&](int p) {
        return ToAsciiUpper(settings.Mask[static_cast<std::size_t>(layout.pictureIndexOf[static_cast<std::size_t>(p)])]);
    };
    const char letter = letterAt(position);
    for (int p = 0; p < layout.DisplaySize(); ++p)
        if (layout.IsInput(p) && letterAt(p) == letter)
            group.push_back(p);
    return group;
}

bool CFormatter::DateGroupIsMonthName(int position) const
{
    const PictureLayout& layout = DateLayout();
    return layout.IsInput(position) && layout.monthWidth >= 3
           && ToAsciiUpper(settings.Mask[static_cast<std::size_t>(layout.pictureIndexOf[static_cast<std::size_t>(position)])])
                  == 'M';
}

bool CFormatter::DatePositionFilled(int position) const
{
    if (position < 0 || position >= Length(displayText))
        return false;
    // The blanks that end a whole month name belong to it.
    if (DateGroupIsMonthName(position) && !monthIncomplete)
        return true;
    const char c = displayText[static_cast<std::size_t>(position)];
    return c != ' ' && c != DatePrompt() && !(!settings.PromptChar.empty() && c == settings.PromptChar[0]);
}

// Typing flows through the raw text when the filled input positions are the first ones, with
// none after the first unfilled one, and the key goes where they end (or the date is empty, so
// that typing anywhere into it starts at its first position): the value is then typed from its
// start, as the formatting pass expects, and a month name is matched letter by letter.
bool CFormatter::DateTypingFlowsAt(int position) const
{
    const PictureLayout& layout = DateLayout();
    const int size = layout.DisplaySize();
    int filledEnd = -1; // the first unfilled input position
    int firstInput = -1;
    for (int p = 0; p < size; ++p) {
        if (!layout.IsInput(p))
            continue;
        if (firstInput < 0)
            firstInput = p;
        const bool filled = DatePositionFilled(p);
        if (!filled && filledEnd < 0)
            filledEnd = p;
        else if (filled && filledEnd >= 0)
            return false; // a gap among the filled positions
    }
    if (filledEnd < 0)
        filledEnd = size;
    if (filledEnd == firstInput)
        return true;
    int at = std::clamp(position, 0, size);
    while (at < size && !layout.IsInput(at))
        at += 1;
    return at == filledEnd;
}

bool CFormatter::ClearDateRange(int a, int b)
{
    const PictureLayout& layout = DateLayout();
    a = std::clamp(a, 0, layout.DisplaySize());
    b = std::clamp(b, 0, layout.DisplaySize());
    const std::string before = displayText;
    const char prompt = DatePrompt();
    std::vector<bool> done(static_cast<std::size_t>(layout.DisplaySize()), false);
    for (int p = a; p < b; ++p) {
        if (!layout.IsInput(p) || done[static_cast<std::size_t>(p)])
            continue;
        const std::vector<int> group = DateGroupAt(p);
        for (int q : group)
            done[static_cast<std::size_t>(q)] = true;
        if (DateGroupIsMonthName(p)) {
            // A deletion that begins inside a month name removes the rest of the name.
            for (int q : group)
                if (q >= p)
                    displayText[static_cast<std::size_t>(q)] = prompt;
            monthIncomplete = true;
            continue;
        }
        // The group's characters outside the range close up towards its start.
        std::string kept;
        for (int q : group)
            if ((q < a || q >= b) && DatePositionFilled(q))
                kept += displayText[static_cast<std::size_t>(q)];
        for (std::size_t i = 0; i < group.size(); ++i)
            displayText[static_cast<std::size_t>(group[i])] = i < kept.size() ? kept[i] : prompt;
    }
    return displayText != before;
}

bool CFormatter::TypeMonthLetter(const std::vector<int>& group, int index, char typed)
{
    if (!IsAsciiLetter(typed))
        return false;
    // The letters shown before the position begin the name; a gap ends them.
    std::string prefix;
    for (int i = 0; i < index; ++i) {
        const char c = displayText[static_cast<std::size_t>(group[static_cast<std::size_t>(i)])];
        if (!IsAsciiLetter(c))
            break;
        prefix += c;
    }
    prefix += typed;
    const int length = Length(prefix);
    const auto matches = [&](int m) {
        const std::string& name = monthNames[static_cast<std::size_t>(m)];
        bool same = Length(name) >= length;
        for (int i = 0; same && i < length; ++i)
            same = SameLetter(prefix[static_cast<std::size_t>(i)], name[static_cast<std::size_t>(i)]);
        return same;
    };
    // Over a whole name the month stays whole: the one shown while the letters still fit it,
    // else the first month they begin.
    std::string shownName;
    for (int q : group)
        shownName += displayText[static_cast<std::size_t>(q)];
    const bool wasWhole = !monthIncomplete;
    int month = -1;
    for (int m = 0; m < 12 && wasWhole && month < 0; ++m)
        if (monthNames[static_cast<std::size_t>(m)] == shownName && matches(m))
            month = m;
    for (int m = 0; m < 12 && month < 0; ++m)
        if (matches(m))
            month = m;
    if (month < 0)
        return false;
    const std::string& name = monthNames[static_cast<std::size_t>(month)];
    const int width = Length(name);
    const std::size_t blank = name.find(' ');
    const int nameEnd = blank == std::string::npos ? width : static_cast<int>(blank);
    // As when typed from the start: three letters name the month with AutoMonthFillin,
    // otherwise the whole name must be typed.
    const bool whole = wasWhole || (settings.AutoMonthFillin ? length >= 3 : length >= nameEnd);
    const char prompt = DatePrompt();
    for (std::size_t i = 0; i < group.size(); ++i) {
        const int shown = whole ? width : length;
        displayText[static_cast<std::size_t>(group[i])]
            = static_cast<int>(i) < shown && i < name.size() ? name[i] : prompt;
    }
    monthIncomplete = !whole;
    caret = group[static_cast<std::size_t>(whole && !wasWhole ? group.size() - 1 : length - 1)] + 1;
    return true;
}

bool CFormatter::TypeIntoDateGroup(char typed)
{
    const PictureLayout& layout = DateLayout();
    int p = caret;
    // A literal typed where the picture shows it steps over it.
    if (p < layout.DisplaySize() && !layout.IsInput(p) && displayText[static_cast<std::size_t>(p)] == typed) {
        caret = p + 1;
        return true;
    }
    while (p < layout.DisplaySize() && !layout.IsInput(p))
        p += 1;
    if (p >= layout.DisplaySize())
        return false;
    const std::vector<int> group = DateGroupAt(p);
    const int index = static_cast<int>(std::find(group.begin(), group.end(), p) - group.begin());
    if (DateGroupIsMonthName(p))
        return TypeMonthLetter(group, index, typed);
    if (!IsDigit(typed))
        return false;
    std::string kept;
    int before = 0; // filled positions before p
    for (int q : group) {
        if (!DatePositionFilled(q))
            continue;
        kept += displayText[static_cast<std::size_t>(q)];
        before += q < p ? 1 : 0;
    }
    if (kept.size() == group.size()) {
        // A full group: the key replaces the digit under the caret.
        displayText[static_cast<std::size_t>(p)] = typed;
        caret = p + 1;
        return true;
    }
    // A group with room takes the digit among its own and closes up; nothing moves into
    // another group.
    kept.insert(static_cast<std::size_t>(before), 1, typed);
    const char prompt = DatePrompt();
    for (std::size_t i = 0; i < group.size(); ++i)
        displayText[static_cast<std::size_t>(group[i])] = i < kept.size() ? kept[i] : prompt;
    caret = group[static_cast<std::size_t>(before)] + 1;
    return true;
}

void CFormatter::TypeIntoDateGroups(const std::string& text, int position)
{
    PrepareMonthNames();
    caret = std::clamp(position, 0, Length(displayText));
    acceptedCount = 0;
    // A character that does not fit ends the text, as in a paste that the raw text refuses.
    for (char typed : text) {
        if (!TypeIntoDateGroup(typed))
            break;
        acceptedCount += 1;
    }
    FinishDateGroupEdit();
}

// rawText and rawCaret follow a display edited in place, so that the next operation starts
// from what is shown.
void CFormatter::FinishDateGroupEdit()
{
    rawText = StripDate(-1, 0);
    rawCaret = DateLayout().InputsBefore(caret);
}

} // namespace velk::format
