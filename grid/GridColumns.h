#pragma once

// The columns of a VelkGrid as data: what each column shows (a field or an xBase expression),
// its caption, width, alignment, whether it may be edited, and the formatter settings that shape
// its values; and the persisted form of the column list, one column a line.
//
// The persisted text ("Columns") is the record list the master's DataSources uses: lines
// separated by CR LF, each a list of Key=Value items separated by ";", with %, ;, =, CR and LF
// in values written %25, %3B, %3D, %0D and %0A. Keys compare without case; a key left out takes
// its default, so a line may be as short as "DataField=NAME".
//
//   Key                   Value                                          Default
//   DataField             field name or xBase expression                 "" (nothing shown)
//   Caption               header text                                    the DataField
//   Width                 pixels, 8 to 2000                              100
//   Alignment             0 left, 1 right, 2 centre, 3 general           3 (numbers right, else left)
//   ReadOnly              1 or true: the column takes no edits           0
//   FormatType, Mask, Decimals, DecimalChar, ThouSeparatorEnabled, ThouSeparatorChar,
//   PositiveLeader, PositiveTrailer, NegativeLeader, NegativeTrailer, FormatStripping, Case
//                         the formatter's settings, as the combo's properties of those names

#include "format/CFormatter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk::grid {

namespace ColumnAlignment {
enum : std::int16_t { Left = 0, Right = 1, Center = 2, General = 3 };
constexpr std::int16_t Normalised(std::int16_t value)
{
    return value >= Left && value <= General ? value : std::int16_t {General};
}
} // namespace ColumnAlignment

inline constexpr std::int32_t DefaultColumnWidth = 100;
inline constexpr std::int32_t MinimumColumnWidth = 8;
inline constexpr std::int32_t MaximumColumnWidth = 2000;

// The formatter settings a column starts with: the combo's defaults (a stored form in the file,
// two decimals, "." and ","), without prompts; editing turns the prompts on.
format::FormatSettings DefaultColumnFormat();

struct GridColumn {
    std::string DataField;
    std::string Caption; // "" shows the DataField
    std::int32_t Width = DefaultColumnWidth;
    std::int16_t Alignment = ColumnAlignment::General;
    bool ReadOnly = false;
    format::FormatSettings format = DefaultColumnFormat();

    const std::string& ShownCaption() const { return Caption.empty() ? DataField : Caption; }
};

// The persisted text of `columns`; only settings that differ from their defaults are written.
std::string ColumnsText(const std::vector<GridColumn>& columns);

// The columns a text describes. Nothing, with `why` saying which line and what, for a line that
// is not Key=Value items, an unknown key, or a value that its key cannot take.
std::optional<std::vector<GridColumn>> ParseColumns(std::string_view text, std::string* why = nullptr);

} // namespace velk::grid
