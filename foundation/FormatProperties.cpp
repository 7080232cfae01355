// The format properties the controls share: one setter each, writing every formatter of the
// control.

#include "foundation/FormatProperties.h"

namespace velk::foundation {

std::string OneCharacterOr(const std::string& value, const char* fallback)
{
    return value.empty() ? std::string(fallback) : value.substr(0, 1);
}

FormatProperties::FormatProperties(std::initializer_list<format::CFormatter*> formatters)
    : formats(formatters)
{ }

void FormatProperties::SetCase(std::int16_t value)
{
    RequireFormatChange();
    ForEachFormat([value = format::Case::Normalised(value)](format::FormatSettings& s) { s.Case = value; });
    FormatSettingChanged();
}

void FormatProperties::SetDecimalChar(const std::string& value)
{
    RequireFormatChange();
    ForEachFormat([character = OneCharacterOr(value, ".")](format::FormatSettings& s) { s.DecimalChar = character; });
    FormatSettingChanged();
}

void FormatProperties::SetThouSeparatorEnabled(bool value)
{
    RequireFormatChange();
    ForEachFormat([value](format::FormatSettings& s) { s.ThouSeparatorEnabled = value; });
    FormatSettingChanged();
}

void FormatProperties::SetThouSeparatorChar(const std::string& value)
{
    RequireFormatChange();
    ForEachFormat(
        [character = OneCharacterOr(value, ",")](format::FormatSettings& s) { s.ThouSeparatorChar = character; });
    FormatSettingChanged();
}

void FormatProperties::SetAffix(std::string format::FormatSettings::*affix, const std::string& value)
{
    RequireFormatChange();
    ForEachFormat([affix, &value](format::FormatSettings& s) { s.*affix = value; });
    FormatSettingChanged();
}

void FormatProperties::SetPositiveLeader(const std::string& value)
{
    SetAffix(&format::FormatSettings::PositiveLeader, value);
}
void FormatProperties::SetPositiveTrailer(const std::string& value)
{
    SetAffix(&format::FormatSettings::PositiveTrailer, value);
}
void FormatProperties::SetNegativeLeader(const std::string& value)
{
    SetAffix(&format::FormatSettings::NegativeLeader, value);
}
void FormatProperties::SetNegativeTrailer(const std::string& value)
{
    SetAffix(&format::FormatSettings::NegativeTrailer, value);
}

void FormatProperties::SetFormatStripping(std::int16_t value)
{
    ForEachFormat(
        [value = format::FormatStripping::Normalised(value)](format::FormatSettings& s) { s.FormatStripping = value; });
    FormatSettingChanged();
}

void FormatProperties::SetDefaultDate(com::DATE value)
{
    ForEachFormat([days = value.days](format::FormatSettings& s) { s.DefaultDate = days; });
    FormatSettingChanged();
}

} // namespace velk::foundation
