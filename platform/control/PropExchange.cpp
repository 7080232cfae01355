// Property exchange: one routine (a control's DoPropExchange) both loads and saves the persisted
// properties, in one fixed order, through the PX_ functions.

#include "platform/control/PropExchange.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/gfx/Color.h"

namespace velk::control {
namespace {

using com::VARTYPE;

// The integral value of a numeric variant; nothing for other types or fractional numbers.
std::optional<double> IntegralNumber(const Variant& value)
{
    // A double holds every 16- and 32-bit integer exactly, so the callers can test one number
    // against the range of their own type.
    double number = 0;
    switch (value.Type()) {
    case com::VT_I2: number = value.GetI2(); break;
    case com::VT_I4: number = value.GetI4(); break;
    // True counts as -1, the numeric value of VARIANT_TRUE, so a stored true loads into an integer
    // property as -1.
    case com::VT_BOOL: number = value.GetBool() ? -1 : 0; break;
    case com::VT_R8: number = value.GetR8(); break;
    default: return std::nullopt;
    }
    // Infinity equals its own truncation, so it needs the separate finite test. A value of 2.5
    // fails because its truncation is 2.
    if (!std::isfinite(number) || number != std::trunc(number))
        return std::nullopt;
    return number;
}

// Used after IntegralNumber has failed, to choose the error code: a stored 2.5 is numeric and
// reported as an overflow, a string as a type mismatch.
bool IsNumeric(VARTYPE type)
{
    return type == com::VT_I2 || type == com::VT_I4 || type == com::VT_BOOL || type == com::VT_R8 || type == com::VT_DATE;
}

// Shared by the short and long properties. The range is tested on the double before narrowing: for
// a short, a stored 40000 exceeds 32767, so it is rejected as an overflow and the default, if
// given, is assigned. With a null defaultValue the field keeps what it held before the call.
template<typename Integer>
BOOL ExchangeInteger(CPropExchange* exchange, const std::string& name, Integer& value, const Integer* defaultValue,
                     const char* typeName)
{
    // The default plays no part in saving, so a value equal to it is written as well.
    if (!exchange->IsLoading())
        return exchange->Save(name, Variant(value)) ? TRUE : FALSE;
    Variant stored;
    // Absence is not an error: it returns TRUE and records nothing, unlike a rejected value.
    if (!exchange->Load(name, stored)) {
        if (defaultValue)
            value = *defaultValue;
        return TRUE;
    }
    std::optional<double> number = IntegralNumber(stored);
    if (!number) {
        exchange->Reject(name, IsNumeric(stored.Type()) ? com::DISP_E_OVERFLOW : com::DISP_E_TYPEMISMATCH,
                         std::string("a ") + typeName + " was expected, the stored value is " + stored.Describe());
    } else if (*number < std::numeric_limits<Integer>::min() || *number > std::numeric_limits<Integer>::max()) {
        exchange->Reject(name, com::DISP_E_OVERFLOW, std::string("the stored value ") + stored.Describe()
                                                         + " is outside the range of a " + typeName);
    } else {
        value = static_cast<Integer>(*number);
        return TRUE;
    }
    if (defaultValue)
        value = *defaultValue;
    return FALSE;
}

} // namespace

// The bag is held by reference and the log by plain pointer, so both must outlive the exchange.
CPropExchange::CPropExchange(IPropertyBag& propertyBag, IErrorLog* errorLog, bool isLoading, std::string sourceName)
    : bag(propertyBag), log(errorLog), loading(isLoading), source(std::move(sourceName))
{
}

// A failure of the bag's Read, whatever its code, counts as an absent property. The caller's
// variant is then left untouched.
bool CPropExchange::Load(const std::string& name, Variant& value)
{
    Variant stored;
    if (com::FAILED(bag.Read(name, &stored, log)))
        return false;
    // Value() resolves a by-reference variant, so callers can switch on the plain type.
    value = stored.Value();
    return true;
}

bool CPropExchange::Save(const std::string& name, const Variant& value)
{
    return com::SUCCEEDED(bag.Write(name, value));
}

void CPropExchange::Reject(const std::string& name, HRESULT code, const std::string& reason)
{
    Report(name, code, reason + "; the default is used");
}

void CPropExchange::Report(const std::string& name, HRESULT code, const std::string& reason)
{
    std::string description = (source.empty() ? std::string() : source + ": ") + "property " + name + ": " + reason;
    errors.push_back({name, code, description});
    if (log) {
        com::EXCEPINFO error;
        error.bstrSource = source;
        error.bstrDescription = description;
        error.scode = code;
        log->AddError(name, error);
    }
}

// In both directions the stamp in effect ends up in the version member, so a routine that branches
// on GetVersion must call this first. The convert flag matters only when saving.
BOOL CPropExchange::ExchangeVersion(DWORD& versionLoaded, DWORD defaultVersion, BOOL convert)
{
    static const std::string name = "_Version";
    if (!loading) {
        version = convert ? defaultVersion : versionLoaded;
        return Save(name, Variant(static_cast<std::int32_t>(version))) ? TRUE : FALSE;
    }
    // Assigned before the bag is read, so a missing or rejected stamp leaves the default in place.
    versionLoaded = defaultVersion;
    Variant stored;
    BOOL accepted = TRUE;
    if (Load(name, stored)) {
        std::optional<double> number = IntegralNumber(stored);
        // The range test comes before the cast because converting a double outside the DWORD range
        // is undefined. Major 1, minor 2 is the stamp 0x00010002 and arrives here as 65538.
        if (number && *number >= 0 && *number <= std::numeric_limits<DWORD>::max())
            versionLoaded = static_cast<DWORD>(*number);
        else {
            Reject(name, com::DISP_E_TYPEMISMATCH, "a version stamp was expected, the stored value is " + stored.Describe());
            accepted = FALSE;
        }
    }
    version = versionLoaded;
    return accepted;
}

BOOL PX_Short(CPropExchange* exchange, const std::string& name, std::int16_t& value)
{
    return ExchangeInteger<std::int16_t>(exchange, name, value, nullptr, "short");
}

// The helper receives the address of a by-value parameter, which is valid only until this call
// returns; it is read and not kept.
BOOL PX_Short(CPropExchange* exchange, const std::string& name, std::int16_t& value, std::int16_t defaultValue)
{
    return ExchangeInteger<std::int16_t>(exchange, name, value, &defaultValue, "short");
}

BOOL PX_Choice(CPropExchange* exchange, const std::string& name, std::int16_t& value, std::int16_t defaultValue,
               std::int16_t lowest, std::int16_t highest)
{
    if (!PX_Short(exchange, name, value, defaultValue))
        return FALSE;
    if (!exchange->IsLoading() || (value >= lowest && value <= highest))
        return TRUE;
    exchange->Report(name, com::DISP_E_OVERFLOW, "the stored value " + std::to_string(value) + " is not one of "
        + std::to_string(lowest) + " to " + std::to_string(highest));
    return TRUE;
}

BOOL PX_Long(CPropExchange* exchange, const std::string& name, std::int32_t& value)
{
    return ExchangeInteger<std::int32_t>(exchange, name, value, nullptr, "long");
}

BOOL PX_Long(CPropExchange* exchange, const std::string& name, std::int32_t& value, std::int32_t defaultValue)
{
    return ExchangeInteger<std::int32_t>(exchange, name, value, &defaultValue, "long");
}

namespace {

// A whole number other than zero is true, so 2 and -1 both load as true. A fraction such as 0.5 is
// rejected as an overflow, and text as a type mismatch.
BOOL ExchangeBool(CPropExchange* exchange, const std::string& name, bool& value, const bool* defaultValue)
{
    if (!exchange->IsLoading())
        return exchange->Save(name, Variant(value)) ? TRUE : FALSE;
    Variant stored;
    if (!exchange->Load(name, stored)) {
        if (defaultValue)
            value = *defaultValue;
        return TRUE;
    }
    if (std::optional<double> number = IntegralNumber(stored)) {
        value = *number != 0;
        return TRUE;
    }
    exchange->Reject(name, IsNumeric(stored.Type()) ? com::DISP_E_OVERFLOW : com::DISP_E_TYPEMISMATCH,
                     "a boolean was expected, the stored value is " + stored.Describe());
    if (defaultValue)
        value = *defaultValue;
    return FALSE;
}

// A stored number is rejected, not formatted as text. A stored string of no length is still a
// value, so it does not bring in the default.
BOOL ExchangeString(CPropExchange* exchange, const std::string& name, std::string& value, const std::string* defaultValue)
{
    if (!exchange->IsLoading())
        return exchange->Save(name, Variant(value)) ? TRUE : FALSE;
    Variant stored;
    if (!exchange->Load(name, stored)) {
        if (defaultValue)
            value = *defaultValue;
        return TRUE;
    }
    if (stored.Type() == com::VT_BSTR) {
        value = stored.GetString();
        return TRUE;
    }
    exchange->Reject(name, com::DISP_E_TYPEMISMATCH, "a string was expected, the stored value is " + stored.Describe());
    if (defaultValue)
        value = *defaultValue;
    return FALSE;
}

// Reads the variant directly instead of through IntegralNumber, since fractions are allowed and a
// date counts as its number of days. Booleans have no case in the switch, so they are a type
// mismatch here although the integer helper accepts them.
BOOL ExchangeDouble(CPropExchange* exchange, const std::string& name, double& value, const double* defaultValue)
{
    if (!exchange->IsLoading())
        return exchange->Save(name, Variant(value)) ? TRUE : FALSE;
    Variant stored;
    if (!exchange->Load(name, stored)) {
        if (defaultValue)
            value = *defaultValue;
        return TRUE;
    }
    std::optional<double> number;
    switch (stored.Type()) {
    case com::VT_I2: number = stored.GetI2(); break;
    case com::VT_I4: number = stored.GetI4(); break;
    case com::VT_R8: number = stored.GetR8(); break;
    case com::VT_DATE: number = stored.GetDate().days; break;
    default: break;
    }
    if (number && std::isfinite(*number)) {
        value = *number;
        return TRUE;
    }
    // A number that is set at this point is infinite or not a number; an unset one means the
    // stored type was not accepted.
    exchange->Reject(name, number ? com::DISP_E_OVERFLOW : com::DISP_E_TYPEMISMATCH,
                     "a finite number was expected, the stored value is " + stored.Describe());
    if (defaultValue)
        value = *defaultValue;
    return FALSE;
}

// Accepts the same colour as a signed or an unsigned 32-bit number. System colour 0x80000005 held
// in a signed long reads as -2147483643, and held in a double it may be 2147483653; both load as
// 0x80000005.
BOOL ExchangeColor(CPropExchange* exchange, const std::string& name, OLE_COLOR& value, const OLE_COLOR* defaultValue)
{
    if (!exchange->IsLoading())
        return exchange->Save(name, com::VariantTraits<OLE_COLOR>::ToVariant(value)) ? TRUE : FALSE;
    Variant stored;
    if (!exchange->Load(name, stored)) {
        if (defaultValue)
            value = *defaultValue;
        return TRUE;
    }
    // Booleans are excluded first, because IntegralNumber would turn true into -1, which lies
    // inside the accepted range.
    std::optional<double> number = stored.Type() == com::VT_BOOL ? std::nullopt : IntegralNumber(stored);
    if (number && *number >= std::numeric_limits<std::int32_t>::min() && *number <= std::numeric_limits<std::uint32_t>::max()) {
        // Casting a negative double straight to an unsigned type is undefined, so it goes through
        // a signed 32-bit integer, whose conversion wraps and keeps the bits.
        OLE_COLOR color = *number < 0 ? static_cast<OLE_COLOR>(static_cast<std::int32_t>(*number))
                                      : static_cast<OLE_COLOR>(*number);
        // The translation serves only as a validity test. The untranslated colour is stored, so a
        // system colour stays an index instead of becoming a fixed RGB value.
        COLORREF ignored = 0;
        if (::TranslateOleColor(color, &ignored)) {
            value = color;
            return TRUE;
        }
        exchange->Reject(name, com::DISP_E_OVERFLOW, "the stored value " + stored.Describe() + " names no colour");
    } else {
        // The number is set here only when it is whole but outside the 32-bit span. A fraction
        // leaves it unset and so counts as a type mismatch, not as the overflow the integer helper
        // reports.
        exchange->Reject(name, number ? com::DISP_E_OVERFLOW : com::DISP_E_TYPEMISMATCH,
                         "a colour was expected, the stored value is " + stored.Describe());
    }
    if (defaultValue)
        value = *defaultValue;
    return FALSE;
}

} // namespace

BOOL PX_Bool(CPropExchange* exchange, const std::string& name, bool& value)
{
    return ExchangeBool(exchange, name, value, nullptr);
}

BOOL PX_Bool(CPropExchange* exchange, const std::string& name, bool& value, bool defaultValue)
{
    return ExchangeBool(exchange, name, value, &defaultValue);
}

BOOL PX_String(CPropExchange* exchange, const std::string& name, std::string& value)
{
    return ExchangeString(exchange, name, value, nullptr);
}

BOOL PX_String(CPropExchange* exchange, const std::string& name, std::string& value, const std::string& defaultValue)
{
    return ExchangeString(exchange, name, value, &defaultValue);
}

BOOL PX_Double(CPropExchange* exchange, const std::string& name, double& value)
{
    return ExchangeDouble(exchange, name, value, nullptr);
}

BOOL PX_Double(CPropExchange* exchange, const std::string& name, double& value, double defaultValue)
{
    return ExchangeDouble(exchange, name, value, &defaultValue);
}

BOOL PX_Color(CPropExchange* exchange, const std::string& name, OLE_COLOR& value)
{
    return ExchangeColor(exchange, name, value, nullptr);
}

BOOL PX_Color(CPropExchange* exchange, const std::string& name, OLE_COLOR& value, OLE_COLOR defaultValue)
{
    return ExchangeColor(exchange, name, value, &defaultValue);
}

namespace {

// Loading tells absence from emptiness: an absent property takes the default, while a stored empty
// value clears the picture even when a default exists.
BOOL ExchangePicture(CPropExchange* exchange, const std::string& name, CPictureHolder& picture,
                     const CPictureHolder* defaultPicture)
{
    // Shares the default holder's picture object. An uninitialised default yields null, which
    // makes this holder empty, not uninitialised.
    auto takeDefault = [&] {
        if (defaultPicture)
            picture.SetPictureDispatch(defaultPicture->GetPictureDispatch().Get());
    };
    if (!exchange->IsLoading())
        return exchange->Save(name, Variant(picture.GetPictureDispatch())) ? TRUE : FALSE;
    Variant stored;
    if (!exchange->Load(name, stored)) {
        takeDefault();
        return TRUE;
    }
    if (stored.Type() == com::VT_EMPTY || stored.Type() == com::VT_NULL
        || (stored.Type() == com::VT_DISPATCH && !stored.GetDispatch())) {
        picture.CreateEmpty();
        return TRUE;
    }
    // A refused object leaves the holder unchanged, so without a default the earlier picture
    // survives the rejection.
    if (stored.Type() == com::VT_DISPATCH && picture.SetPictureDispatch(stored.GetDispatch().Get()))
        return TRUE;
    exchange->Reject(name, com::DISP_E_TYPEMISMATCH, "a picture was expected, the stored value is " + stored.Describe());
    takeDefault();
    return FALSE;
}

} // namespace

BOOL PX_Picture(CPropExchange* exchange, const std::string& name, CPictureHolder& picture)
{
    return ExchangePicture(exchange, name, picture, nullptr);
}

BOOL PX_Picture(CPropExchange* exchange, const std::string& name, CPictureHolder& picture,
                const CPictureHolder& defaultPicture)
{
    return ExchangePicture(exchange, name, picture, &defaultPicture);
}

// Unlike pictures, a stored empty value is treated as absence, so both end in InitializeFont and
// return TRUE. A rejected value makes the same call but returns FALSE.
BOOL PX_Font(CPropExchange* exchange, const std::string& name, CFontHolder& font, const FONTDESC* defaultFont,
             IDispatch* ambient)
{
    if (!exchange->IsLoading()) {
        // The bag gets a copy, so that later changes to the control's font do not reach it.
        ComPtr<IFont> copy = CreateFontObject(font.GetDescription());
        ComPtr<IDispatch> dispatch;
        copy->QueryInterface(com::IID_IDispatch, dispatch.ReceiveVoid());
        return exchange->Save(name, Variant(dispatch)) ? TRUE : FALSE;
    }
    Variant stored;
    if (!exchange->Load(name, stored) || stored.Type() == com::VT_EMPTY || stored.Type() == com::VT_NULL) {
        font.InitializeFont(defaultFont, ambient);
        return TRUE;
    }
    // A null object pointer fails this test and is reported as a type mismatch.
    if (stored.Type() == com::VT_DISPATCH && stored.GetDispatch() && font.SetFontDispatch(stored.GetDispatch().Get()))
        return TRUE;
    exchange->Reject(name, com::DISP_E_TYPEMISMATCH, "a font was expected, the stored value is " + stored.Describe());
    font.InitializeFont(defaultFont, ambient);
    return FALSE;
}

} // namespace velk::control
