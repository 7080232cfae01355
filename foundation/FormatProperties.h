#pragma once

// The format properties that every control showing values through formatters declares alike:
// FormatType, Case, FormatStripping, Mask, DecimalChar, ThouSeparatorEnabled, ThouSeparatorChar,
// the positive and negative leaders and trailers, and DefaultDate.
//
// A control derives from FormatProperties, names the formatters its values go through (the combo:
// the edit portion's and the list portion's; the list: its items'), and declares the members in
// its dispatch map as its own (&C::GetCase, &C::SetCase, ...). The getters read the first
// formatter; each setter normalises the value as the property defines it and writes it to every
// formatter, so that all of them format alike. The control says when a format change is allowed
// (RequireFormatChange throws the platform's "not supported" error otherwise) and what a change
// does to it besides (FormatSettingChanged: at least SetModifiedFlag).
//
// The control keeps its own setters of FormatType and Mask (what else changes with them) and of
// Decimals and MaxLength (they follow the field the control shows); ForEachFormat writes a
// setting to every formatter for them.

#include "format/CFormatter.h"
#include "format/FormatPages.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace velk::foundation {

// The settings a fresh control's values format with, alike in every control: no format, as typed,
// stripped both ways, "_" for an unfilled place, two decimals after ".", no thousands separator
// (","), " " before a positive amount and "-" before a negative one, 256 characters, no default
// date. Prompts and the month fill-in are each control's own choice, off here.
format::FormatSettings ControlFormatDefaults();

// Whether a value edited from `before` still fits its text field of settings.MaxLength
// characters: the length counted is what a write stores (the stored or the display form, as
// FormatStripping says), without the blanks at its end, which the field pads with anyway. A value
// already longer than the field (MaxLength lowered after it was read) may still be typed over as
// long as it does not grow. Numbers keep to the field's width in the format itself, and a date
// always has its eight digits: they always fit.
bool ValueFitsField(const format::CFormatter& edited, const format::CFormatter& before);

// Inserts as much of `inserted` at the selection start..end of `format` as its field can hold
// (the longest beginning of it that leaves the value fitting); false when some had to be left
// out, and then nothing at all may have gone in.
bool InsertFitting(format::CFormatter& format, const std::string& inserted, int start, int end);

// A one-character setting (DecimalChar, ThouSeparatorChar, PromptChar): the first character of
// `value`, or `fallback` for an empty value.
std::string OneCharacterOr(const std::string& value, const char* fallback);

class FormatProperties {
public:
    std::int16_t GetFormatType() const { return Shown().FormatType; }
    std::int16_t GetCase() const { return Shown().Case; }
    std::int16_t GetFormatStripping() const { return Shown().FormatStripping; }
    std::string GetMask() const { return Shown().Mask; }
    std::string GetDecimalChar() const { return Shown().DecimalChar; }
    bool GetThouSeparatorEnabled() const { return Shown().ThouSeparatorEnabled; }
    std::string GetThouSeparatorChar() const { return Shown().ThouSeparatorChar; }
    std::string GetPositiveLeader() const { return Shown().PositiveLeader; }
    std::string GetPositiveTrailer() const { return Shown().PositiveTrailer; }
    std::string GetNegativeLeader() const { return Shown().NegativeLeader; }
    std::string GetNegativeTrailer() const { return Shown().NegativeTrailer; }
    com::DATE GetDefaultDate() const { return com::DATE {Shown().DefaultDate}; }

    // Only where a format change is allowed.
    void SetCase(std::int16_t value);
    void SetDecimalChar(const std::string& value);
    void SetThouSeparatorEnabled(bool value);
    void SetThouSeparatorChar(const std::string& value);
    void SetPositiveLeader(const std::string& value);
    void SetPositiveTrailer(const std::string& value);
    void SetNegativeLeader(const std::string& value);
    void SetNegativeTrailer(const std::string& value);
    // At any time.
    void SetFormatStripping(std::int16_t value);
    void SetDefaultDate(com::DATE value);

protected:
    // The formatters are the derived control's members: only their addresses are taken here.
    explicit FormatProperties(std::initializer_list<format::CFormatter*> formats);
    FormatProperties(const FormatProperties&) = delete;
    FormatProperties& operator=(const FormatProperties&) = delete;
    ~FormatProperties() = default;

    // Throws when the control does not take a format change now.
    virtual void RequireFormatChange() const = 0;
    // After every change of a setting.
    virtual void FormatSettingChanged() = 0;

    // The settings the getters read.
    const format::FormatSettings& Shown() const { return formats.front()->settings; }
    template<typename Change> void ForEachFormat(Change change)
    {
        for (format::CFormatter* formatter : formats)
            change(formatter->settings);
    }

private:
    // A leader or trailer: any text, where a format change is allowed.
    void SetAffix(std::string format::FormatSettings::*affix, const std::string& value);

    std::vector<format::CFormatter*> formats;
};

// The entries of Case, FormatStripping and Mask in a control's map, in that order (Mask's setter
// is the control's own: a mask changes more than the setting).
template<typename Control>
com::DispatchMapBuilder<Control>& AddTextFormatMembers(com::DispatchMapBuilder<Control>& builder, com::DISPID caseId,
                                                       com::DISPID strippingId, com::DISPID maskId)
{
    using F = FormatProperties;
    return builder.PropertyEx("Case", caseId, &F::GetCase, &F::SetCase)
        .PropertyEx("FormatStripping", strippingId, &F::GetFormatStripping, &F::SetFormatStripping)
        .PropertyEx("Mask", maskId, &F::GetMask, &Control::SetMask);
}

// The entries of the number-format properties in a control's map: DecimalChar,
// ThouSeparatorEnabled, ThouSeparatorChar, PositiveLeader, PositiveTrailer, NegativeLeader and
// NegativeTrailer, in that order, under consecutive dispatch ids from DecimalChar's.
template<typename Control>
com::DispatchMapBuilder<Control>& AddNumberFormatMembers(com::DispatchMapBuilder<Control>& builder,
                                                         com::DISPID decimalCharId)
{
    using F = FormatProperties;
    com::DISPID id = decimalCharId;
    builder.PropertyEx("DecimalChar", id++, &F::GetDecimalChar, &F::SetDecimalChar);
    builder.PropertyEx("ThouSeparatorEnabled", id++, &F::GetThouSeparatorEnabled, &F::SetThouSeparatorEnabled);
    builder.PropertyEx("ThouSeparatorChar", id++, &F::GetThouSeparatorChar, &F::SetThouSeparatorChar);
    builder.PropertyEx("PositiveLeader", id++, &F::GetPositiveLeader, &F::SetPositiveLeader);
    builder.PropertyEx("PositiveTrailer", id++, &F::GetPositiveTrailer, &F::SetPositiveTrailer);
    builder.PropertyEx("NegativeLeader", id++, &F::GetNegativeLeader, &F::SetNegativeLeader);
    return builder.PropertyEx("NegativeTrailer", id, &F::GetNegativeTrailer, &F::SetNegativeTrailer);
}

// The registration of a module's Formatting and Numeric pages, the shared ones over `pages`,
// under the shared pages' names.
struct FormatPageFactories {
    FormatPageFactories(control::COleControlModule& module, format::FormatPagesModule& pages,
                        const com::CLSID& formatting, std::string formattingProgId, const com::CLSID& numeric,
                        std::string numericProgId);
    control::COleObjectFactory formattingFactory;
    control::COleObjectFactory numericFactory;
};

} // namespace velk::foundation
