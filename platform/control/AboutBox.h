#pragma once

// The About box: a small modal CDialog with a title, the product's name, a line of detail and
// OK. COleControl::AboutBox shows one for the control (its user type name, and the version and
// description of its module's type library); a control with a box of its own overrides
// AboutBox and may still build on this one.

#include <string>

#include "platform/win/Dialog.h"

namespace velk::control {

inline constexpr int IDC_ABOUT_NAME = 100;
inline constexpr int IDC_ABOUT_DETAILS = 101;

velk::win::DialogTemplate AboutBoxTemplate(const std::string& title, const std::string& name, const std::string& details);

// Runs the box modally over `owner`; returns what ended it (IDOK, or IDCANCEL for Escape).
INT_PTR ShowAboutBox(HWND owner, const std::string& title, const std::string& name, const std::string& details);

} // namespace velk::control
