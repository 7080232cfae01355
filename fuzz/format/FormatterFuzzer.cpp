// Random settings and a random sequence of loading and editing operations on one CFormatter,
// checking after each operation what must hold whatever the input:
//   - the caret lies within the display;
//   - for the none, masked and numeric types the stored form is the raw text;
//   - a date's stored form has eight characters;
//   - after an editing operation a date or mask display has one character per display
//     position of its picture (the empty value's display is as long);
//   - a numeric display reads back as itself (so a number that is not negative never gains a
//     minus sign, and a negative one never loses it), where the settings let a display say
//     its sign at all.
//
// An undo operation puts back the formatter as it stood before the last editing operation,
// with the settings of now, as a combo's Ctrl+Z does; editing then goes on from it.
//
// Input layout: 12 setting bytes, a mask (length byte and characters), then operations of an
// opcode byte followed by its arguments. Characters with the high bit clear are drawn from an
// alphabet of the characters the formats care about; others are taken as they are.

#include "format/CFormatter.h"
#include "format/MonthNameSource.h"
#include "format/TodaySource.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using velk::format::CFormatter;
using velk::format::FormatSettings;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : bytes(data)
        , left(size)
    { }

    bool Empty() const { return left == 0; }

    std::uint8_t Byte()
    {
        if (left == 0)
            return 0;
        --left;
        return *bytes++;
    }

    char Character(std::string_view alphabet)
    {
        const std::uint8_t byte = Byte();
        return byte & 0x80 ? static_cast<char>(byte) : alphabet[byte % alphabet.size()];
    }

    std::string Text(std::string_view alphabet, std::size_t maxLength)
    {
        const std::size_t length = Byte() % (maxLength + 1);
        std::string text;
        for (std::size_t i = 0; i < length && !Empty(); ++i)
            text += Character(alphabet);
        return text;
    }

private:
    const std::uint8_t* bytes;
    std::size_t left;
};

constexpr std::string_view pictureAlphabet = "CCYYMMMMDD/-.\\ cymdxX9!#AaLlNnYyZ()";
// The letters that every English month name needs come last, so that an index into the
// characters before them still draws the character it drew before they were added.
constexpr std::string_view valueAlphabet = "0123456789-. abcdejmnrtyxFNTY,._()\r\n\\$opsuglvfSOJ";

void Fail(const char* what, const CFormatter& formatter)
{
    const FormatSettings& s = formatter.settings;
    std::fprintf(stderr,
        "formatter fuzzer: %s (type %d, mask \"%s\", display \"%s\", stored \"%s\", caret %d; decimals %d, "
        "decimal \"%s\", separator \"%s\" %s, leaders \"%s\" \"%s\", trailers \"%s\" \"%s\", max length %d)\n",
        what, s.FormatType, s.Mask.c_str(), formatter.GetDisplay().c_str(), formatter.GetStored().c_str(),
        formatter.GetCaret(), s.Decimals, s.DecimalChar.c_str(), s.ThouSeparatorChar.c_str(),
        s.ThouSeparatorEnabled ? "on" : "off", s.PositiveLeader.c_str(), s.NegativeLeader.c_str(),
        s.PositiveTrailer.c_str(), s.NegativeTrailer.c_str(), s.MaxLength);
    std::abort();
}

bool HasDigit(const std::string& text)
{
    for (const char c : text)
        if (c >= '0' && c <= '9')
            return true;
    return false;
}

// Whether a numeric display can say its own sign: the two leader and trailer pairs differ and
// nothing that marks a position is a digit.
bool DisplayTellsItsNumber(const FormatSettings& s)
{
    if (s.PositiveLeader == s.NegativeLeader && s.PositiveTrailer == s.NegativeTrailer)
        return false;
    for (const std::string* text : {&s.PositiveLeader, &s.NegativeLeader, &s.PositiveTrailer, &s.NegativeTrailer,
             &s.DecimalChar, &s.ThouSeparatorChar})
        if (HasDigit(*text))
            return false;
    // A leader or trailer that would make one sign's display fit the other pair as well.
    const auto prefix = [](const std::string& a, const std::string& b) { return b.compare(0, a.size(), a) == 0; };
    const auto suffix = [](const std::string& a, const std::string& b) {
        return a.size() <= b.size() && b.compare(b.size() - a.size(), a.size(), a) == 0;
    };
    const bool leadersNest = prefix(s.PositiveLeader, s.NegativeLeader) || prefix(s.NegativeLeader, s.PositiveLeader);
    const bool trailersNest
        = suffix(s.PositiveTrailer, s.NegativeTrailer) || suffix(s.NegativeTrailer, s.PositiveTrailer);
    if (leadersNest && trailersNest) {
        const std::size_t positive = s.PositiveLeader.size() + s.PositiveTrailer.size();
        const std::size_t negative = s.NegativeLeader.size() + s.NegativeTrailer.size();
        if (positive == negative)
            return false;
    }
    return true;
}

// A zero behind a character the pass ignores («x05») is shown, not skipped as a leading zero;
// read back, the display begins with that zero and drops it. The number is the same.
bool ShowsLeadingZero(const std::string& display, const FormatSettings& s)
{
    std::size_t at = display.find_first_of("0123456789");
    if (at == std::string::npos || display[at] != '0')
        return false;
    at += 1;
    if (s.ThouSeparatorEnabled && !s.ThouSeparatorChar.empty() && at < display.size() && display[at] == s.ThouSeparatorChar[0])
        at += 1;
    return at < display.size() && display[at] >= '0' && display[at] <= '9';
}

// shapedByPicture: the display was last built from the current picture (any operation but
// SetDisplayText and a settings change without reloading). numericDisplay: it was last built
// by the numeric type.
void CheckInvariants(const CFormatter& formatter, bool shapedByPicture, bool numericDisplay)
{
    const std::string& display = formatter.GetDisplay();
    const int caret = formatter.GetCaret();
    if (caret < 0 || caret > static_cast<int>(std::min<std::size_t>(display.size(), 0x7FFF)))
        Fail("caret outside the display", formatter);
    const int type = formatter.settings.FormatType;
    if (type != 1 && formatter.GetStored() != formatter.RawText())
        Fail("stored form is not the raw text", formatter);
    if (type == 1 && formatter.GetStored().size() != 8)
        Fail("date stored form is not eight characters", formatter);
    if (shapedByPicture && (type == 1 || type == 2)) {
        CFormatter empty = formatter;
        empty.SetStored("");
        if (empty.GetDisplay().size() != display.size())
            Fail("display length differs from the picture's", formatter);
    }
    if (type == 3 && numericDisplay && DisplayTellsItsNumber(formatter.settings) && !ShowsLeadingZero(display, formatter.settings)) {
        CFormatter reread = formatter;
        reread.SetDisplayText(display);
        if (reread.GetDisplay() != display)
            Fail("numeric display does not read back as itself", formatter);
    }
}

const std::array<const char*, 6> prompts = {"_", " ", "", "*", "ab", "M"};
const std::array<const char*, 6> oneCharacters = {".", ",", "", "-", " ", "'"};
const std::array<const char*, 10> leaders = {" ", "-", "", "(", ")", "$", " kg", "--", "- ", "1"};
const std::array<double, 5> defaultDates = {0, 1.0, 36161, -1.5, 1e300};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const velk::format::FixedToday today(velk::format::CivilDate {2026, 12, 20});
    Input input(data, size);
    CFormatter formatter(velk::format::EnglishMonthNames(), today);
    FormatSettings& s = formatter.settings;

    s.FormatType = static_cast<std::int16_t>(input.Byte() % 5);
    const std::uint8_t flags = input.Byte();
    s.AllowPrompt = flags & 1;
    s.PromptIncluded = flags & 2;
    s.AutoMonthFillin = flags & 4;
    s.ThouSeparatorEnabled = flags & 8;
    const std::uint8_t cases = input.Byte();
    s.Case = static_cast<std::int16_t>(cases % 4);
    s.FormatStripping = static_cast<std::int16_t>((cases >> 2) % 4);
    s.Decimals = static_cast<std::int16_t>(static_cast<std::int8_t>(input.Byte()) % 14);
    s.MaxLength = static_cast<std::int8_t>(input.Byte());
    s.DefaultDate = defaultDates[input.Byte() % defaultDates.size()];
    s.PromptChar = prompts[input.Byte() % prompts.size()];
    s.DecimalChar = oneCharacters[input.Byte() % oneCharacters.size()];
    s.ThouSeparatorChar = oneCharacters[input.Byte() % oneCharacters.size()];
    s.PositiveLeader = leaders[input.Byte() % leaders.size()];
    s.NegativeLeader = leaders[input.Byte() % leaders.size()];
    const std::uint8_t trailers = input.Byte();
    s.PositiveTrailer = leaders[(trailers & 15) % leaders.size()];
    s.NegativeTrailer = leaders[(trailers >> 4) % leaders.size()];
    s.Mask = input.Text(pictureAlphabet, 40);

    // Positions are drawn around the display, negative and beyond it included.
    const auto position = [&input, &formatter]() {
        const int display = static_cast<int>(formatter.GetDisplay().size());
        return static_cast<int>(input.Byte() % (display + 8)) - 3;
    };

    // VELK_FUZZ_TRACE=1 prints every step of a replayed input.
    static const bool trace = std::getenv("VELK_FUZZ_TRACE") != nullptr;
    bool shapedByPicture = false;
    bool numericDisplay = false;
    // The formatter before the last editing operation, and whether its display was shaped by
    // the picture of now.
    std::optional<CFormatter> undo;
    bool undoShaped = false;
    int operations = 0;
    while (!input.Empty() && operations++ < 64) {
        const std::uint8_t opcode = input.Byte();
        const int operation = opcode % 10;
        if (operation >= 2 && operation <= 6) {
            undo = formatter;
            undoShaped = shapedByPicture;
        }
        // What the operation leaves on display; reading operations leave it as it was.
        bool rebuilt = true;
        bool unchecked = false;
        switch (operation) {
        case 0:
            formatter.SetStored(input.Text(valueAlphabet, 24));
            break;
        case 1:
            formatter.SetDisplayText(input.Text(valueAlphabet, 24));
            unchecked = true;
            break;
        case 2: {
            const int at = position();
            formatter.TypeChar(input.Character(valueAlphabet), 1 + input.Byte() % 3, at, at);
            break;
        }
        case 3: {
            const int start = position();
            const int end = position();
            const std::string text = input.Text(valueAlphabet, 16);
            if (trace)
                std::fprintf(stderr, "insert \"%s\" at [%d, %d)\n", text.c_str(), start, end);
            formatter.InsertText(text, start, end);
            break;
        }
        case 4: {
            const int start = position();
            const int end = (opcode & 0x10) ? position() : start;
            formatter.Backspace(1 + input.Byte() % 4, start, end);
            break;
        }
        case 5: {
            const int start = position();
            const int end = (opcode & 0x10) ? position() : start;
            formatter.DeleteForward(1 + input.Byte() % 4, start, end);
            break;
        }
        case 6: {
            const int start = position();
            formatter.DeleteSelection(start, position());
            break;
        }
        case 7: {
            const int start = (opcode & 0x10) ? -1 : position();
            const std::string copied = formatter.CopySelection(start, position());
            // A stripped negative number whose sign has no character on display is one longer.
            if (s.FormatType != 0 && copied.size() > formatter.GetDisplay().size() + (s.FormatType == 3 ? 1 : 0))
                Fail("copy longer than the display", formatter);
            rebuilt = false;
            break;
        }
        case 8:
            // The owner changes settings, and reloads the value or not yet.
            s.Mask = input.Text(pictureAlphabet, 40);
            if (opcode & 0x10)
                s.FormatType = static_cast<std::int16_t>(input.Byte() % 5);
            undoShaped = false;
            if (opcode & 0x20) {
                formatter.SetStored(formatter.GetStored());
            } else {
                shapedByPicture = false;
                numericDisplay = false;
                rebuilt = false;
            }
            break;
        default: {
            if ((opcode & 0x40) != 0) {
                rebuilt = false;
                if (!undo)
                    break;
                CFormatter restored = *undo;
                restored.settings = s;
                undo = formatter;
                const bool shaped = undoShaped;
                undoShaped = shapedByPicture;
                formatter = restored;
                if (trace)
                    std::fprintf(stderr, "undo\n");
                shapedByPicture = shaped;
                numericDisplay = shaped && s.FormatType == 3;
                break;
            }
            const int at = position();
            if (formatter.TypeChar(8, 1, at, at) != 0)
                Fail("TypeChar of backspace did not return 0", formatter);
            rebuilt = false;
            break;
        }
        }
        if (rebuilt) {
            shapedByPicture = !unchecked;
            numericDisplay = s.FormatType == 3;
        }
        if (trace)
            std::fprintf(stderr, "op %d: display \"%s\" raw \"%s\" caret %d\n", operation,
                formatter.GetDisplay().c_str(), formatter.RawText().c_str(), formatter.GetCaret());
        CheckInvariants(formatter, shapedByPicture, numericDisplay);
    }
    return 0;
}
