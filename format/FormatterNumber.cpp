// Numbers (format type 3).
//
// Display: leader, integer digits (grouped by three when ThouSeparatorEnabled), DecimalChar
// and exactly Decimals digits, trailer; the positive leader and trailer for a number that is
// not negative, the negative ones for a negative number. Stored form: an optional "-", the
// digits and "." with the decimals («-1234.50»). Extra decimals are cut off, never rounded.
//
// Reading a display back. A leader's or trailer's text may also occur elsewhere in the display
// (a blank leader and a blank in the trailer, a "-" leader that is also the separator, equal
// leaders for both signs). Position, not text, decides: the leader is the leader of the sign on
// display at the display's start, the trailer that sign's trailer at its end, and the sign on
// display is the one the formatting pass produced. A display handed in from outside is read
// once (ReadNumberDisplay): it is negative when a negative mark stands in its place (the
// NegativeLeader at the start, the NegativeTrailer at the end: one of them is enough, so «-5»
// with the trailer ">" is still -5) and the positive pair does not explain the text as well;
// a text that both readings fit equally is not negative. A text that begins with "-" and fits
// neither leader is negative too. So a minus sign is never stored for a number that is not
// negative, and a sign that is shown is always stored.
//
// Where the sign is kept. With a NegativeLeader the sign is the leader's place. With an empty
// one the sign has no place before the digits (the trailer, if any, only shows it): the stored
// form then carries the "-" first («-1234.50», never «1234.50-»), and every display position of
// the number's body stands after that sign, so typing and deleting never touch it.

#include "format/CFormatter.h"
#include "format/FormatterInternal.h"

#include <algorithm>

namespace velk::format {

using namespace detail;

namespace {

bool CountsAsStored(CFormatter::NumberKind kind)
{
    using Kind = CFormatter::NumberKind;
    return kind == Kind::Digit || kind == Kind::NegativeLeader || kind == Kind::DecimalChar;
}

char StoredFormOf(CFormatter::NumberKind kind, char shown)
{
    using Kind = CFormatter::NumberKind;
    switch (kind) {
    case Kind::Digit:
        return shown;
    case Kind::NegativeLeader:
        return '-';
    case Kind::DecimalChar:
        return '.';
    default:
        return '\0';
    }
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

// One-character settings use their first character. An empty DecimalChar would make the
// decimals run on from the integer digits, so it stands for ".".
char CFormatter::NumberDecimalChar() const
{
    return settings.DecimalChar.empty() ? '.' : settings.DecimalChar[0];
}

std::optional<char> CFormatter::NumberSeparatorChar() const
{
    if (settings.ThouSeparatorChar.empty())
        return std::nullopt;
    return settings.ThouSeparatorChar[0];
}

void CFormatter::EnsureNumberKinds()
{
    if (numberKindsDisplay != displayText || numberKinds.size() != displayText.size())
        ReadNumberDisplay();
}

void CFormatter::ReadNumberDisplay()
{
    const std::string& text = displayText;
    const int length = Length(text);
    const FormatSettings& s = settings;
    const bool fitsNegative = text.size() >= s.NegativeLeader.size() + s.NegativeTrailer.size()
        && StartsWith(text, s.NegativeLeader) && EndsWith(text, s.NegativeTrailer);
    const bool fitsPositive = text.size() >= s.PositiveLeader.size() + s.PositiveTrailer.size()
        && StartsWith(text, s.PositiveLeader) && EndsWith(text, s.PositiveTrailer);
    const std::size_t negativeLength = s.NegativeLeader.size() + s.NegativeTrailer.size();
    const std::size_t positiveLength = s.PositiveLeader.size() + s.PositiveTrailer.size();
    std::size_t negativeLeader = fitsNegative ? s.NegativeLeader.size() : 0;
    std::size_t negativeTrailer = fitsNegative ? s.NegativeTrailer.size() : 0;
    numberNegative = fitsNegative && (!fitsPositive || negativeLength > positiveLength);
    if (!numberNegative && !fitsPositive) {
        // One negative mark in its place is enough: a value typed or set without its trailer
        // («-5», «(5») is negative all the same, and so is one with a plain "-" before it.
        if (!s.NegativeLeader.empty() && StartsWith(text, s.NegativeLeader))
            negativeLeader = s.NegativeLeader.size();
        else if (StartsWith(text, "-"))
            negativeLeader = 1;
        if (!s.NegativeTrailer.empty() && text.size() >= negativeLeader + s.NegativeTrailer.size()
            && EndsWith(text, s.NegativeTrailer))
            negativeTrailer = s.NegativeTrailer.size();
        numberNegative = negativeLeader + negativeTrailer > 0;
    }

    numberLeaderLength = 0;
    numberTrailerStart = length;
    if (numberNegative) {
        numberLeaderLength = static_cast<int>(negativeLeader);
        numberTrailerStart = length - static_cast<int>(negativeTrailer);
    } else if (fitsPositive) {
        numberLeaderLength = Length(s.PositiveLeader);
        numberTrailerStart = length - Length(s.PositiveTrailer);
    }

    numberKinds.assign(text.size(), NumberKind::None);
    for (int p = 0; p < numberLeaderLength; ++p)
        numberKinds[static_cast<std::size_t>(p)]
            = numberNegative ? NumberKind::NegativeLeader : NumberKind::PositiveLeader;
    // A display read from outside keeps its sign in its leader when it has one.
    numberSignBeforeBody = numberNegative && numberLeaderLength == 0;

    // The decimal character: where a display of this formatter has it (Decimals digits before
    // the trailer), else its last occurrence.
    const char decimalChar = NumberDecimalChar();
    const int decimals = std::clamp<int>(s.Decimals, 0, 10);
    int decimalAt = -1;
    const int expected = numberTrailerStart - decimals - 1;
    if (decimals > 0 && expected >= numberLeaderLength && text[static_cast<std::size_t>(expected)] == decimalChar) {
        decimalAt = expected;
    } else if (!IsDigit(decimalChar)) {
        for (int p = numberTrailerStart - 1; p >= numberLeaderLength; --p) {
            if (text[static_cast<std::size_t>(p)] == decimalChar) {
                decimalAt = p;
                break;
            }
        }
    }
    const std::optional<char> separator = NumberSeparatorChar();
    for (int p = numberLeaderLength; p < numberTrailerStart; ++p) {
        const char c = text[static_cast<std::size_t>(p)];
        NumberKind& kind = numberKinds[static_cast<std::size_t>(p)];
        if (p == decimalAt)
            kind = NumberKind::DecimalChar;
        else if (IsDigit(c))
            kind = NumberKind::Digit;
        else if (separator && c == *separator)
            kind = NumberKind::Separator;
    }
    numberKindsDisplay = displayText;
}

// ClassifyNumberPosition for callers that made sure numberKinds describes the display.
inline CFormatter::NumberElement CFormatter::NumberElementAt(int position) const
{
    const int length = Length(displayText);
    if (position < 0 || position >= length)
        return {};
    const NumberKind kind = numberKinds[static_cast<std::size_t>(position)];
    switch (kind) {
    case NumberKind::None:
        return {};
    case NumberKind::NegativeLeader:
    case NumberKind::PositiveLeader:
        return {kind, numberLeaderLength - position};
    default:
        return {kind, 1};
    }
}

CFormatter::NumberElement CFormatter::ClassifyNumberPosition(int position)
{
    EnsureNumberKinds();
    return NumberElementAt(position);
}

// --- the formatting pass ------------------------------------------------------------------

void CFormatter::FormatNumber(Pass pass)
{
    const FormatSettings& s = settings;
    const std::string& raw = rawText;
    const int n = Length(raw);
    // The owner keeps Decimals within 0 to 10; a value outside is read as the nearest of them.
    const int decimals = std::clamp<int>(s.Decimals, 0, 10);
    const char decimalChar = NumberDecimalChar();
    const int oldCaret = rawCaret;
    const auto rawAt = [&raw](int index) { return raw[static_cast<std::size_t>(index)]; };

    // The display up to its trailer holds at most the leader, every raw digit, two zeros the
    // pass adds, the decimal character and Decimals zeros; characters are written by index
    // into a display of that size, which is cut to what was written before the trailer.
    const std::size_t bound = raw.size() + static_cast<std::size_t>(decimals) + 4
        + std::max(s.PositiveLeader.size(), s.NegativeLeader.size());
    displayText.resize(bound);
    numberKinds.resize(bound);
    std::size_t used = 0;
    acceptedCount = 0;
    const auto append = [this, &used](char c, NumberKind kind) {
        displayText[used] = c;
        numberKinds[used] = kind;
        ++used;
    };
    const auto appendText = [&append](const std::string& text, NumberKind kind) {
        for (const char c : text)
            append(c, kind);
    };
    const auto counted = [this](int i) {
        if (insertStart <= i && i <= insertEnd)
            acceptedCount += 1;
    };

    // Limits for a number that is not negative; a negative one has one digit less in both.
    long long overallLimit = decimals == 0 ? s.MaxLength : static_cast<long long>(s.MaxLength) - 1;
    long long integerLimit = decimals == 0 ? s.MaxLength : static_cast<long long>(s.MaxLength) - decimals - 1;
    bool negative = false;
    bool integerOpen = true;
    bool pointShown = false;
    int integerShown = 0;
    int decimalShown = 0;
    int skippedZeros = 0;
    bool skippingLeadingZeros = true;
    int i = 0;

    const auto finish = [&]() {
        displayText.resize(used);
        numberKinds.resize(used);
        const std::string& trailer = negative ? s.NegativeTrailer : s.PositiveTrailer;
        numberTrailerStart = Length(displayText);
        displayText += trailer;
        numberKinds.insert(numberKinds.end(), trailer.size(), NumberKind::None);
        numberNegative = negative;
        numberSignBeforeBody = negative && s.NegativeLeader.empty();
        numberKindsDisplay = displayText;
    };

    if (n == 0) {
        appendText(s.PositiveLeader, NumberKind::PositiveLeader);
        numberLeaderLength = Length(s.PositiveLeader);
        append('0', NumberKind::Digit);
        if (decimals > 0) {
            append(decimalChar, NumberKind::DecimalChar);
            for (int d = 0; d < decimals; ++d)
                append('0', NumberKind::Digit);
        }
        finish();
        return;
    }

    // Sign: a minus anywhere toggles it. A loaded value whose digits are all zero is not
    // negative («-0.00» shows « 0.00»), but one whose digits are not is, however few decimals
    // show (-0.001 at two decimals shows «-0.00»). While editing, the sign the user typed
    // stands also on a zero, so that the minus can come first.
    const bool hasMinus = raw.find('-') != std::string::npos;
    const bool keepsTypedSign = pass != Pass::Load;
    if (n >= 2 || (keepsTypedSign && raw == "-")) {
        const bool zeroStart = rawAt(0) == '0' || (rawAt(0) == '-' && (n == 1 || rawAt(1) == '0' || rawAt(1) == '.'));
        const bool allDigitsZero = std::none_of(raw.begin(), raw.end(), [](char c) { return IsDigit(c) && c != '0'; });
        if (zeroStart && allDigitsZero && !keepsTypedSign) {
            negative = false;
        } else if (rawAt(0) == '-') {
            negative = raw.find('-', 1) == std::string::npos;
            if (!negative)
                acceptedCount -= 1;
        } else if (hasMinus) {
            negative = true;
            acceptedCount += 1;
        }
    }

    // Leader.
    if (negative) {
        overallLimit -= 1;
        integerLimit -= 1;
        appendText(s.NegativeLeader, NumberKind::NegativeLeader);
        numberLeaderLength = Length(s.NegativeLeader);
    } else {
        appendText(s.PositiveLeader, NumberKind::PositiveLeader);
        numberLeaderLength = Length(s.PositiveLeader);
    }

    // A typed digit replaces a lone zero: only one digit typed in front of the zero of an
    // empty value («0», with Decimals above 0 followed by the point and the decimals)
    // qualifies, so that «50» pasted before «0» is 500 and «0000» pasted before «0.00» is 0.
    if (pass == Pass::Insert && integerLimit > 0) {
        const int sign = negative ? 1 : 0;
        const bool loneShape = decimals == 0 ? n == 2 + sign : n - decimals == 3 + sign && rawAt(2 + sign) == '.';
        if (n >= 2 + sign && loneShape && IsDigit(rawAt(sign)) && oldCaret == sign && rawAt(sign + 1) == '0') {
            append(rawAt(sign), NumberKind::Digit);
            integerShown = 1;
            i = 2 + sign;
            acceptedCount += 1;
        }
    }

    if (i < n) {
        while (i < n && integerShown + decimalShown < overallLimit) {
            const char rc = rawAt(i);
            if (IsDigit(rc) && integerOpen) {
                if (integerShown < integerLimit) {
                    // Only a zero at the first raw position, or right after a leading
                    // minus, is a leading zero.
                    const bool leadingZero = rc == '0' && skippingLeadingZeros && (i == 0 || (i == 1 && rawAt(0) == '-'));
                    if (leadingZero) {
                        skippingLeadingZeros = false;
                        while (i < n && rawAt(i) == '0') {
                            i += 1;
                            skippedZeros += 1;
                        }
                        if (i < n) {
                            const char next = rawAt(i);
                            if (next == '.') {
                                if (rawAt(i - 1) == '0')
                                    skippedZeros -= 1;
                            } else if (IsDigit(next)) {
                                append(next, NumberKind::Digit);
                                counted(i);
                                integerShown += 1;
                                i += 1;
                            } else {
                                i += 1;
                            }
                        }
                    } else {
                        append(rc, NumberKind::Digit);
                        counted(i);
                        integerShown += 1;
                        i += 1;
                    }
                } else {
                    i += 1; // beyond the integer limit
                }
            } else if (IsDigit(rc)) {
                if (decimalShown < decimals) {
                    append(rc, NumberKind::Digit);
                    counted(i);
                    decimalShown += 1;
                }
                i += 1;
            } else if (rc == '.' && !pointShown && decimals > 0) {
                if (integerShown == 0) {
                    append('0', NumberKind::Digit);
                    integerShown = integerLimit <= 0 ? 0 : 1;
                }
                integerOpen = false;
                append(decimalChar, NumberKind::DecimalChar);
                pointShown = true;
                i += 1;
            } else if (rc == '-') {
                if (n == 1 && decimals > 0) {
                    append('0', NumberKind::Digit);
                    append(decimalChar, NumberKind::DecimalChar);
                    pointShown = true;
                }
                i += 1;
            } else {
                // A blank, a second point, a point without decimals: ignored, and no longer
                // standing before the caret.
                if (i < oldCaret)
                    rawCaret -= 1;
                i += 1;
            }
        }

        // Complete.
        if (integerShown == 0 && !pointShown)
            append('0', NumberKind::Digit);
        if (decimals > 0 && decimalShown == 0 && !pointShown)
            append(decimalChar, NumberKind::DecimalChar);
        while (decimalShown < decimals) {
            append('0', NumberKind::Digit);
            decimalShown += 1;
        }
        const std::optional<char> separator = NumberSeparatorChar();
        const int length = static_cast<int>(used);
        const int lastGroupEnd = decimals == 0 ? length - 4 : length - decimals - 5;
        if (s.ThouSeparatorEnabled && separator && lastGroupEnd >= 0) {
            // A separator goes after every third digit counted back from the last integer digit.
            std::string grouped(used + used / 3 + 1, ' ');
            std::vector<NumberKind> groupedKinds(grouped.size());
            std::size_t written = 0;
            for (int p = 0; p < length; ++p) {
                const NumberKind kind = numberKinds[static_cast<std::size_t>(p)];
                grouped[written] = displayText[static_cast<std::size_t>(p)];
                groupedKinds[written++] = kind;
                if (p <= lastGroupEnd && (lastGroupEnd - p) % 3 == 0 && kind == NumberKind::Digit) {
                    grouped[written] = *separator;
                    groupedKinds[written++] = NumberKind::Separator;
                }
            }
            grouped.resize(written);
            groupedKinds.resize(written);
            displayText = std::move(grouped);
            numberKinds = std::move(groupedKinds);
            used = written;
        }
    }

    finish();
    acceptedCount -= skippedZeros;
}

// --- stripping ----------------------------------------------------------------------------

std::string CFormatter::StripNumber(int start, int end)
{
    EnsureNumberKinds();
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
    std::string result(displayText.size() + 1, ' ');
    std::size_t taken = 0;
    int p = std::max(start, 0);
    if (numberSignBeforeBody && p == 0 && last >= 0)
        result[taken++] = '-';
    while (p <= last && p < displayLength) {
        const NumberElement element = NumberElementAt(p);
        if (element.length == 0) {
            p += 1;
            continue;
        }
        if (CountsAsStored(element.kind))
            result[taken++] = StoredFormOf(element.kind, displayText[static_cast<std::size_t>(p)]);
        p += element.length;
    }
    result.resize(taken);
    return result;
}

// Stored characters before a display position; -1 inside the positive leader, -2 inside the
// trailer, 0 beyond the display.
int CFormatter::NumberRawIndex(int position)
{
    EnsureNumberKinds();
    const int length = Length(displayText);
    if (position < 0 || position > length)
        return 0;
    if (position < length) {
        if (numberKinds[static_cast<std::size_t>(position)] == NumberKind::PositiveLeader)
            return -1;
        if (position >= numberTrailerStart)
            return -2;
    }
    int count = numberSignBeforeBody ? 1 : 0;
    int q = 0;
    while (q < position) {
        const NumberElement element = NumberElementAt(q);
        if (element.length == 0) {
            q += 1;
            continue;
        }
        if (CountsAsStored(element.kind))
            count += 1;
        q += element.length;
    }
    return count;
}

int CFormatter::ReadNumberRawIndex(int position)
{
    const int index = NumberRawIndex(position);
    if (index == -1)
        return 0;
    if (index == -2)
        return Length(rawText);
    return index;
}

// --- deleting and placing the caret -------------------------------------------------------

void CFormatter::DeleteRangeNumber(int a, int b)
{
    rawText = StripNumber(-1, 0);
    // Positions outside the display are read as its nearest end (see DeleteRangeDate).
    const int displayLength = Length(displayText);
    a = std::clamp(a, 0, displayLength);
    b = std::clamp(b, 0, displayLength);
    if (b <= a) {
        rawCaret = ReadNumberRawIndex(a);
        return;
    }
    const int s = ReadNumberRawIndex(a);
    const int e = ReadNumberRawIndex(b - 1);
    if (s >= 0 && e >= 0 && e >= s) {
        const int rawLength = Length(rawText);
        if (e >= rawLength) {
            // The range runs into the trailer: everything from its start goes.
            rawText = Substring(rawText, 0, s);
        } else {
            // Inside the number a deletion never removes the sign or the point.
            const std::string left = Substring(rawText, 0, s);
            const std::string removed = Substring(rawText, s, static_cast<long long>(e) + 1);
            const std::string right = Substring(rawText, static_cast<long long>(e) + 1, rawLength);
            std::string rebuilt;
            if (removed.find('-') != std::string::npos)
                rebuilt += '-';
            rebuilt += left;
            if (removed.find('.') != std::string::npos)
                rebuilt += '.';
            rebuilt += right;
            rawText = std::move(rebuilt);
        }
        // Deleting every digit empties the value: no sign or point is left over («-.»).
        if (std::none_of(rawText.begin(), rawText.end(), IsDigit))
            rawText.clear();
    }
    rawCaret = std::min(s, Length(rawText));
}

void CFormatter::PlaceCaretNumber()
{
    EnsureNumberKinds();
    const int length = Length(displayText);
    caret = 0;
    if (rawCaret == 0) {
        // The caret of an empty raw prefix stands after the leader.
        const NumberElement element = NumberElementAt(0);
        if (element.kind == NumberKind::PositiveLeader || element.kind == NumberKind::NegativeLeader)
            caret = element.length;
        return;
    }
    int passed = numberSignBeforeBody ? 1 : 0;
    while (caret < length && passed < rawCaret) {
        const NumberElement element = NumberElementAt(caret);
        if (element.length == 0) {
            passed += 1; // a trailer: counts without moving
        } else if (CountsAsStored(element.kind)) {
            passed += 1;
            caret += element.length;
        } else {
            caret += element.length;
        }
    }
}

} // namespace velk::format
