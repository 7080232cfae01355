#pragma once

// Property exchange: one routine (a control's DoPropExchange) both loads and saves the persisted
// properties, in one fixed order, through the PX_ functions.
//
// Saving writes each property under its name in exchange order. Loading reads each by name and
// writes the field directly; no setter runs. A property the bag does not hold takes its default
// (or keeps its value when the call gives none). A stored value of the wrong type, or outside
// the range of the property's type, also takes the default and is reported: to the container's
// error log and in Errors(). Nothing else is lost.
//
// Accepted stored types: booleans from BOOL or an integral number (non-zero is true); 16- and
// 32-bit integers from any integral number in range (a boolean counts as -1 or 0); doubles from
// any finite number or date; strings only from strings; colours from an integral number in the
// 32-bit range that names a colour (an RGB value or a system colour index); pictures and fonts
// from their own objects, or from an empty value (no picture, the default font).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/VariantTraits.h"
#include "platform/control/ControlInterfaces.h"
#include "platform/control/FontHolder.h"
#include "platform/control/PictureHolder.h"

namespace velk::control {

using com::OLE_COLOR;

// A version stamp: major in the high word, minor in the low word.
constexpr DWORD MAKELONG_VERSION(WORD major, WORD minor) { return static_cast<DWORD>(major) << 16 | minor; }

class CPropExchange {
public:
    struct LoadError {
        std::string property;
        HRESULT code; // DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW
        std::string description;
    };

    // `log` may be null; `source` names the control in error texts.
    CPropExchange(IPropertyBag& bag, IErrorLog* log, bool loading, std::string source);

    BOOL IsLoading() const { return loading; }
    // The version loaded by ExchangeVersion (the default version until then).
    DWORD GetVersion() const { return version; }

    // Exchanges the version stamp "_Version". Loading: versionLoaded receives the stored stamp,
    // or defaultVersion when there is none. Saving writes defaultVersion when convert is TRUE
    // (an older stamp is converted to the current one), else versionLoaded.
    BOOL ExchangeVersion(DWORD& versionLoaded, DWORD defaultVersion, BOOL convert);

    // Loading: the stored value, if present and acceptable (see above). Saving: writes value.
    // Returns false on a rejected stored value or a failed write.
    bool Load(const std::string& name, Variant& value);
    bool Save(const std::string& name, const Variant& value);
    // Records a stored value that was rejected.
    void Reject(const std::string& name, HRESULT code, const std::string& reason);
    // Records a doubtful stored value that was loaded all the same.
    void Report(const std::string& name, HRESULT code, const std::string& reason);

    const std::vector<LoadError>& Errors() const { return errors; }

private:
    IPropertyBag& bag;
    IErrorLog* log;
    bool loading;
    std::string source;
    DWORD version = 0;
    std::vector<LoadError> errors;
};

// Each returns FALSE when the stored value was rejected (the default was taken).
BOOL PX_Bool(CPropExchange* exchange, const std::string& name, bool& value);
BOOL PX_Bool(CPropExchange* exchange, const std::string& name, bool& value, bool defaultValue);
BOOL PX_Short(CPropExchange* exchange, const std::string& name, std::int16_t& value);
BOOL PX_Short(CPropExchange* exchange, const std::string& name, std::int16_t& value, std::int16_t defaultValue);
BOOL PX_Long(CPropExchange* exchange, const std::string& name, std::int32_t& value);
BOOL PX_Long(CPropExchange* exchange, const std::string& name, std::int32_t& value, std::int32_t defaultValue);
// An enumerated short: a stored value outside lowest to highest is reported, and loaded as
// stored all the same (loading validates nothing; the control's rules treat such a value).
BOOL PX_Choice(CPropExchange* exchange, const std::string& name, std::int16_t& value, std::int16_t defaultValue,
               std::int16_t lowest, std::int16_t highest);
BOOL PX_String(CPropExchange* exchange, const std::string& name, std::string& value);
BOOL PX_String(CPropExchange* exchange, const std::string& name, std::string& value, const std::string& defaultValue);
BOOL PX_Double(CPropExchange* exchange, const std::string& name, double& value);
BOOL PX_Double(CPropExchange* exchange, const std::string& name, double& value, double defaultValue);
BOOL PX_Color(CPropExchange* exchange, const std::string& name, OLE_COLOR& value);
BOOL PX_Color(CPropExchange* exchange, const std::string& name, OLE_COLOR& value, OLE_COLOR defaultValue);
// Without a default a missing picture leaves the holder as it is; with one, a missing or
// rejected picture takes a copy of the default holder's picture.
BOOL PX_Picture(CPropExchange* exchange, const std::string& name, CPictureHolder& picture);
BOOL PX_Picture(CPropExchange* exchange, const std::string& name, CPictureHolder& picture,
                const CPictureHolder& defaultPicture);
// A missing or rejected font takes a font from `ambient` (when it is a font) or `defaultFont`
// (the framework's default when null).
BOOL PX_Font(CPropExchange* exchange, const std::string& name, CFontHolder& font, const FONTDESC* defaultFont = nullptr,
             IDispatch* ambient = nullptr);

} // namespace velk::control
