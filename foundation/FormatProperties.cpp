// The format properties the controls share: one setter each, writing every formatter of the
// control.

#include "foundation/FormatProperties.h"

#include "foundation/VelkControl.h"

#include <algorithm>

namespace velk::foundation {

namespace {

std::size_t WrittenLength(const format::CFormatter& formatter)
{
    std::string value = format::FormatStripping::StoredInDataFile(formatter.settings.FormatStripping)
        ? formatter.GetStored()
        : formatter.GetDisplay();
    while (!value.empty() && value.back() == ' ')
        value.pop_back();
    return value.size();
}

} // namespace

format::FormatSettings ControlFormatDefaults()
{
    format::FormatSettings settings;
    settings.FormatType = format::FormatType::None;
    settings.Mask = "";
    settings.Case = format::Case::AsTyped;
    settings.FormatStripping = format::FormatStripping::Both;
    settings.AllowPrompt = false;
    settings.PromptChar = "_";
    settings.PromptIncluded = false;
    settings.AutoMonthFillin = false;
    settings.Decimals = 2;
    settings.DecimalChar = ".";
    settings.ThouSeparatorEnabled = false;
    settings.ThouSeparatorChar = ",";
    settings.PositiveLeader = " ";
    settings.PositiveTrailer = "";
    settings.NegativeLeader = "-";
    settings.NegativeTrailer = "";
    settings.MaxLength = 256;
    settings.DefaultDate = 0;
    return settings;
}

bool ValueFitsField(const format::CFormatter& edited, const format::CFormatter& before)
{
    const std::int16_t type = edited.settings.FormatType;
    if (type == format::FormatType::Date || type == format::FormatType::Numeric || edited.settings.MaxLength <= 0)
        return true;
    const std::size_t length = WrittenLength(edited);
    return length <= static_cast<std::size_t>(edited.settings.MaxLength) || length <= WrittenLength(before);
}

bool InsertFitting(format::CFormatter& format, const std::string& inserted, int start, int end)
{
    const format::CFormatter before = format;
    format.InsertText(inserted, start, end);
    if (ValueFitsField(format, before))
        return true;
    // The longest beginning of the text that fits; nothing longer than the field can.
    std::size_t length = std::min<std::size_t>(inserted.size(), static_cast<std::size_t>(format.settings.MaxLength));
    for (;; --length) {
        format = before;
        if (length == 0)
            return false;
        format.InsertText(inserted.substr(0, length), start, end);
        if (ValueFitsField(format, before))
            return false;
    }
}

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

FormatPageFactories::FormatPageFactories(control::COleControlModule& module, format::FormatPagesModule& pages,
                                         const com::CLSID& formatting, std::string formattingProgId,
                                         const com::CLSID& numeric, std::string numericProgId)
    : formattingFactory(module, control::FactoryKind::PropertyPage, formatting, std::move(formattingProgId),
                        IDS_PPG_FORMATTING_NAME, format::FormattingPageCreator(module, pages))
    , numericFactory(module, control::FactoryKind::PropertyPage, numeric, std::move(numericProgId),
                     IDS_PPG_NUMERIC_NAME, format::NumericPageCreator(module, pages))
{ }

} // namespace velk::foundation
