#pragma once

// The Numeric Formatting page's preview: a positive and a negative sample formatted with the
// settings as they stand in the page's controls, in a field of nine characters, so that the
// designer sees what the decimals, separator, leaders and trailers make of a number (and which
// integer digits a narrow field drops).

#include <string>

namespace velk::format {

// The texts of the page's controls, as typed.
struct NumericPreviewInput {
    std::string decimals; // read as an integer; anything else counts as 0
    std::string decimalChar;
    bool thouSeparatorEnabled = false;
    std::string thouSeparatorChar; // used only when the separator is enabled
    std::string positiveLeader;
    std::string positiveTrailer;
    std::string negativeLeader;
    std::string negativeTrailer;
};

struct NumericPreviewText {
    std::string positive; // 1234.5678 formatted
    std::string negative; // -1234.5678 formatted
};

inline constexpr int PreviewMaxLength = 9;

NumericPreviewText NumericPreview(const NumericPreviewInput& input);
class CFormatter;
// The same with a formatter the caller keeps between previews (its settings are overwritten).
NumericPreviewText NumericPreview(CFormatter& formatter, const NumericPreviewInput& input);

} // namespace velk::format
