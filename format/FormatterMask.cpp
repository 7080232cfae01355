// Masks (format type 2).
//
//   mask   accepts                       shows
//   !      any character                 the character in upper case
//   9      a digit                       the character
//   #      a digit, blank, "+" or "-"    the character
//   A a    a letter                      the character
//   L l    F, N, T, Y in either case     "T" for T, t, Y, y; "F" for F, f, N, n
//   N n    a letter or a digit           the character
//   X x    any character                 the character
//   Y y    N or Y in either case         "Y" for Y, y; "N" for N, n
//   \c     (not an input)                the character c
//   other  (not an input)                the character
// The stored form is the characters at the input positions, in order.

#include "format/CFormatter.h"
#include "format/FormatterInternal.h"

namespace velk::format {

using namespace detail;

namespace {

bool IsMaskInput(char mc)
{
    switch (mc) {
    case '!':
    case '#':
    case '9':
    case 'A':
    case 'L':
    case 'N':
    case 'X':
    case 'Y':
    case 'a':
    case 'l':
    case 'n':
    case 'x':
    case 'y':
        return true;
    default:
        return false;
    }
}

// Whether a class position takes the character, and how it shows it.
bool Accepts(char mc, char rc, char& shown)
{
    shown = rc;
    switch (mc) {
    case '9':
        return IsDigit(rc);
    case '#':
        return IsDigit(rc) || rc == ' ' || rc == '+' || rc == '-';
    case 'A':
    case 'a':
        return IsAsciiLetter(rc);
    case 'N':
    case 'n':
        return IsAsciiLetter(rc) || IsDigit(rc);
    case 'L':
    case 'l': {
        const char upper = ToAsciiUpper(rc);
        if (upper == 'T' || upper == 'Y') {
            shown = 'T';
            return true;
        }
        if (upper == 'F' || upper == 'N') {
            shown = 'F';
            return true;
        }
        return false;
    }
    case 'Y':
    case 'y': {
        const char upper = ToAsciiUpper(rc);
        if (upper == 'Y' || upper == 'N') {
            shown = upper;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace

const CFormatter::PictureLayout& CFormatter::MaskLayout() const
{
    const std::string& mask = settings.Mask;
    if (maskLayout.valid && maskLayout.builtFrom == mask)
        return maskLayout;
    PictureLayout layout;
    layout.builtFrom = mask;
    layout.valid = true;
    const int size = Length(mask);
    layout.inputAtPictureIndex.assign(static_cast<std::size_t>(size), false);
    for (int i = 0; i < size; ++i) {
        const char mc = mask[static_cast<std::size_t>(i)];
        if (mc == '\\') {
            if (i + 1 < size) {
                layout.pictureIndexOf.push_back(i);
                layout.inputAtDisplay.push_back(false);
            }
            ++i;
            continue;
        }
        const bool input = IsMaskInput(mc);
        layout.inputAtPictureIndex[static_cast<std::size_t>(i)] = input;
        layout.pictureIndexOf.push_back(i);
        layout.inputAtDisplay.push_back(input);
    }
    layout.inputsBefore.assign(layout.pictureIndexOf.size() + 1, 0);
    for (std::size_t p = 0; p < layout.pictureIndexOf.size(); ++p)
        layout.inputsBefore[p + 1] = layout.inputsBefore[p] + (layout.inputAtDisplay[p] ? 1 : 0);
    maskLayout = std::move(layout);
    return maskLayout;
}

bool CFormatter::IsMaskPosition(int displayPosition) const
{
    return MaskLayout().IsInput(displayPosition);
}

// An empty PromptChar shows a blank: an unfilled position that showed nothing would shift
// every later character onto the wrong mask position.
char CFormatter::MaskPrompt() const
{
    return settings.AllowPrompt && !settings.PromptChar.empty() ? settings.PromptChar[0] : ' ';
}

void CFormatter::FormatMask()
{
    const std::string& mask = settings.Mask;
    const int maskLength = Length(mask);
    const int rawLength = Length(rawText);
    const char prompt = MaskPrompt();
    const int oldCaret = rawCaret;

    // Every mask character shows at most one character; writing by index into a display of
    // that size keeps the pass a single sweep.
    displayText.resize(static_cast<std::size_t>(maskLength));
    std::size_t shownCount = 0;
    const auto put = [this, &shownCount](char c) { displayText[shownCount++] = c; };
    acceptedCount = 0;
    const auto counted = [this](int j, char taken) {
        if (insertStart <= j && j <= insertEnd && taken != '\0')
            acceptedCount += 1;
    };
    // The Case rule applies to the value and to the mask's literal letters; the prompt is
    // shown as it is set, so that it still reads as a prompt when the display is stripped.
    const auto show = [this, &put](char c, bool neverLower) {
        if (settings.Case == Case::Upper)
            c = ToAsciiUpper(c);
        else if (settings.Case == Case::Lower && !neverLower)
            c = ToAsciiLower(c);
        put(c);
    };

    int i = 0;
    int j = 0;
    while (i < maskLength) {
        const char mc = mask[static_cast<std::size_t>(i)];
        if (mc == '!' || mc == 'X' || mc == 'x') {
            if (j < rawLength) {
                const char rc = rawText[static_cast<std::size_t>(j)];
                show(mc == '!' ? ToAsciiUpper(rc) : rc, mc == '!');
                counted(j, rc);
                j += 1;
            } else {
                put(prompt);
            }
            i += 1;
        } else if (IsMaskInput(mc)) {
            if (j >= rawLength) {
                put(prompt);
                i += 1;
                continue;
            }
            const char rc = rawText[static_cast<std::size_t>(j)];
            char shown = rc;
            if (Accepts(mc, rc, shown)) {
                show(shown, false);
                counted(j, rc);
                i += 1;
            } else if (j < oldCaret) {
                // A rejected character before the caret no longer stands before it.
                rawCaret -= 1;
            }
            j += 1;
        } else if (mc == '\\') {
            i += 1;
            if (i < maskLength)
                show(mask[static_cast<std::size_t>(i)], false);
            i += 1;
        } else {
            show(mc, false);
            i += 1;
        }
    }
    displayText.resize(shownCount);
    rawCaret = std::max(rawCaret, 0);
}

std::string CFormatter::StripMask(int start, int end) const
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
    const PictureLayout& layout = MaskLayout();
    const bool hasPrompt = !settings.PromptChar.empty();
    const char promptChar = hasPrompt ? settings.PromptChar[0] : ' ';
    const int first = std::max(start, 0);
    const int stop = std::min(last + 1, displayLength);
    std::string result(static_cast<std::size_t>(std::max(stop - first, 0)), ' ');
    std::size_t taken = 0;
    for (int p = first; p < stop; ++p) {
        if (!layout.IsInput(p))
            continue;
        char c = displayText[static_cast<std::size_t>(p)];
        if (hasPrompt && c == promptChar)
            c = settings.PromptIncluded ? promptChar : ' ';
        result[taken++] = c;
    }
    result.resize(taken);
    return result;
}

void CFormatter::DeleteRangeMask(int a, int b)
{
    rawText = StripMask(-1, 0);
    const PictureDeletion deletion = DeletionInPicture(MaskLayout(), a, b);
    if (deletion.collapsed) {
        rawCaret = deletion.start;
        return;
    }
    const int s = deletion.start;
    const int end = std::min(deletion.last, Length(rawText) - 1);
    if (end >= s)
        rawText.erase(static_cast<std::size_t>(s), static_cast<std::size_t>(end - s + 1));
    rawCaret = std::max(s, 0);
}

void CFormatter::PlaceCaretMask() { PlaceCaretInPicture(MaskLayout()); }

} // namespace velk::format
