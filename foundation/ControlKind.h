#pragma once

// What differs between the three controls in their common behaviour, as data: the control's
// name (the display name when the container gives none), the caption of its error box, its
// error codes with their texts and the usability flag each one clears, and its recoverable code.
//
// Usability flags are numbered per control: the combo has two (0 editPortionOk, 1
// listPortionOk), the list and the button one (0 linkOk).

#include <cstdint>
#include <span>

namespace velk::foundation {

struct ControlError {
    std::int32_t code;
    const char* text; // appended to the display name, then the argument follows
    int flag;         // the usability flag the error clears
};

struct ControlKind {
    const char* controlName;  // "VelkCombo"
    const char* errorCaption; // "VelkCombo Error"
    std::span<const ControlError> errors;
    int flagCount;
    std::int32_t recoverableCode; // its flag is restored and the control stays enabled; 0: none
};

inline constexpr int ComboEditPortion = 0;
inline constexpr int ComboListPortion = 1;
inline constexpr int ControlLink = 0;

inline constexpr ControlError ComboErrors[] = {
    {-50, ": Unable to link the edit portion to DataSourceEdit: ", ComboEditPortion},
    {-60, ": Unable to link the list portion to DataSourceList: ", ComboListPortion},
    {-70, ": Invalid DataFieldEdit property: ", ComboEditPortion},
    {-80, ": Invalid DataExprList property: ", ComboListPortion},
    {-90, ": Unable to open tag for the list portion: ", ComboListPortion},
};

inline constexpr ControlError ListErrors[] = {
    {-120, ": Unable to link to DataSource:", ControlLink},
    {-130, ": Invalid DataExpr property:", ControlLink},
    {-140, ": Unable to open tag:", ControlLink},
};

inline constexpr ControlError ButtonErrors[] = {
    {-40, ": Unable to link VelkButton to DataSource: ", ControlLink},
};

inline constexpr ControlKind VelkComboKind {"VelkCombo", "VelkCombo Error", ComboErrors, 2, -90};
inline constexpr ControlKind VelkListKind {"VelkList", "VelkList Error", ListErrors, 1, -140};
inline constexpr ControlKind VelkButtonKind {"VelkButton", "VelkButton Error", ButtonErrors, 1, 0};

// The entry of `code`, or null for a code the control does not know.
const ControlError* FindControlError(const ControlKind& kind, std::int32_t code);

} // namespace velk::foundation
