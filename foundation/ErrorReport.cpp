// The controls' common error path: the texts of data errors, the Error event with its answer,
// the warning box and whether the control stays disabled.

#include "foundation/ErrorReport.h"

#include <algorithm>
#include <cassert>

namespace velk::foundation {

const ControlError* FindControlError(const ControlKind& kind, std::int32_t code)
{
    auto found = std::ranges::find(kind.errors, code, &ControlError::code);
    // The pointer leads into the kind's own table and is valid as long as that table.
    return found == kind.errors.end() ? nullptr : &*found;
}

std::string ErrorDescription(const ControlKind& kind, std::string_view displayName, std::int32_t code,
                             std::string_view argument)
{
    const ControlError* error = FindControlError(kind, code);
    if (!error)
        return "An error has occured in: " + std::string(displayName);
    std::string description(displayName);
    description += error->text;
    description += argument;
    return description;
}

std::string ErrorBoxText(std::int32_t code, std::string_view description)
{
    return "Error code: " + std::to_string(code) + " \n\n" + std::string(description);
}

std::string DisplayNameFor(const ControlKind& kind, std::string_view ambientName)
{
    return ambientName.empty() ? std::string(kind.controlName) : std::string(ambientName);
}

bool MayBeEnabled(std::span<bool* const> flags)
{
    return std::ranges::all_of(flags, [](const bool* flag) { return *flag; });
}

bool RunErrorReport(const ControlKind& kind, std::string_view displayName, std::span<bool* const> flags,
                    std::int32_t code, std::string_view argument, ErrorReportTarget& target)
{
    assert(flags.size() == static_cast<std::size_t>(kind.flagCount));
    const ControlError* error = FindControlError(kind, code);
    std::string description = ErrorDescription(kind, displayName, code, argument);
    // Cleared before the event: clearing it afterwards would undo what a handler repaired.
    if (error)
        *flags[static_cast<std::size_t>(error->flag)] = false;

    if (target.FireError(code, description) != 0)
        target.ShowErrorBox(kind.errorCaption, ErrorBoxText(code, description));

    if (MayBeEnabled(flags))
        return true;
    // The check of error matters for a kind whose recoverable code is 0: an unknown code 0 would
    // match it and have no flag to restore. The recoverable case still returns false, although its
    // flag holds again.
    if (error && code == kind.recoverableCode)
        *flags[static_cast<std::size_t>(error->flag)] = true;
    else
        target.DisableControl();
    return false;
}

} // namespace velk::foundation
