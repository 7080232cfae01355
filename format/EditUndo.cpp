// The undo of a formatted edit.

#include "format/EditUndo.h"

namespace velk::format {

// Holds a single earlier value: Remember keeps it in place while a typing run goes on, and Undo
// exchanges it with the current one.
void CEditUndo::Remember(const CFormatter& before, const CFormatter& now, int typedAt)
{
    const bool typed = typedAt >= 0;
    if (before.GetDisplay() == now.GetDisplay() && before.GetStored() == now.GetStored())
        return;
    // Typing 1, 2, 3 in a row keeps the value from before the 1, while a caret moved in between
    // starts a new edit.
    const bool runGoesOn
        = typed && previous && typedAt == typingRunCaret && before.GetDisplay() == typingRunDisplay;
    if (!runGoesOn)
        previous = before;
    typingRunCaret = typed ? now.GetCaret() : -1;
    typingRunDisplay = typed ? now.GetDisplay() : std::string();
}

bool CEditUndo::Undo(CFormatter& now)
{
    if (!previous)
        return false;
    CFormatter restored = *previous;
    restored.settings = now.settings;
    previous = now;
    typingRunCaret = -1;
    now = restored;
    return true;
}

void CEditUndo::Forget()
{
    previous.reset();
    typingRunCaret = -1;
    typingRunDisplay.clear();
}

} // namespace velk::format
