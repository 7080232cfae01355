// The Numeric Formatting page's preview: a positive and a negative sample formatted with the
// settings as the page's controls hold them.

#include "format/NumericPreview.h"

#include "format/CFormatter.h"

#include <charconv>

namespace velk::format {

namespace {

// The Decimals edit's text as an integer, kept in the formatter's range: the page's own check
// refuses anything else on Apply, but the preview runs on every keystroke.
std::int16_t DecimalsOf(const std::string& text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return 0;
    return static_cast<std::int16_t>(value < 0 ? 0 : value > 10 ? 10 : value);
}

std::string Formatted(CFormatter& formatter, const char* stored)
{
    formatter.SetStored(stored);
    return formatter.CopySelection(-1, -1);
}

} // namespace

NumericPreviewText NumericPreview(const NumericPreviewInput& input)
{
    CFormatter formatter;
    return NumericPreview(formatter, input);
}

NumericPreviewText NumericPreview(CFormatter& formatter, const NumericPreviewInput& input)
{
    FormatSettings& settings = formatter.settings;
    settings.FormatType = 3;
    settings.MaxLength = PreviewMaxLength;
    settings.Decimals = DecimalsOf(input.decimals);
    settings.DecimalChar = input.decimalChar;
    settings.ThouSeparatorEnabled = input.thouSeparatorEnabled;
    if (input.thouSeparatorEnabled)
        settings.ThouSeparatorChar = input.thouSeparatorChar;
    settings.PositiveLeader = input.positiveLeader;
    settings.PositiveTrailer = input.positiveTrailer;
    settings.NegativeLeader = input.negativeLeader;
    settings.NegativeTrailer = input.negativeTrailer;
    return {Formatted(formatter, "1234.5678"), Formatted(formatter, "-1234.5678")};
}

} // namespace velk::format
