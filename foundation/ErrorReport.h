#pragma once

// The common error path of the controls. A data error (link, field, expression, tag) is never
// thrown: it fires the control's Error event with a description, shows a warning box unless the
// event's handler answered 0, and leaves the control disabled unless the error is its
// recoverable one.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/ControlKind.h"

namespace velk::foundation {

// displayName + the table's text + argument for a known code; otherwise
// "An error has occured in: " + displayName.
std::string ErrorDescription(const ControlKind& kind, std::string_view displayName, std::int32_t code,
                             std::string_view argument);

// "Error code: -50 \n\nVelkCombo1: ..."
std::string ErrorBoxText(std::int32_t code, std::string_view description);

// The display name of a control whose container names it `ambientName`.
std::string DisplayNameFor(const ControlKind& kind, std::string_view ambientName);

// What the report does to the control.
class ErrorReportTarget {
public:
    // Fires Error(code, description, Response) with Response 1; returns Response as the
    // handlers left it.
    virtual std::int16_t FireError(std::int32_t code, const std::string& description) = 0;
    // The warning box with an OK button, owned by the control.
    virtual void ShowErrorBox(const std::string& caption, const std::string& text) = 0;
    virtual void DisableControl() = 0;

protected:
    ~ErrorReportTarget() = default;
};

// Runs the report. `flags` are the control's usability flags, numbered as its kind numbers them;
// they are read after the event, so a handler that made the control usable again (a button
// linked anew) keeps it enabled. True when every flag holds afterwards.
bool RunErrorReport(const ControlKind& kind, std::string_view displayName, std::span<bool* const> flags,
                    std::int32_t code, std::string_view argument, ErrorReportTarget& target);

// Whether a control with these flags may be enabled: one that a report disabled stays disabled
// until every flag holds again.
bool MayBeEnabled(std::span<bool* const> flags);

} // namespace velk::foundation
