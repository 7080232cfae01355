#pragma once

// The undo of a formatted edit (Ctrl+Z): the value before the last edit, swapped with the value
// shown, so that a second Ctrl+Z redoes. Characters typed one after another at the caret the
// last one left are one edit, as a word typed into a desktop field is undone whole.

#include "format/CFormatter.h"

#include <optional>
#include <string>

namespace velk::format {

class CEditUndo {
public:
    // After an edit took the value from `before` to `now`: `typedAt` is the caret a typed
    // character went in at, -1 for every other edit (a deletion, a paste, a cut). An edit that
    // changed nothing is not one.
    void Remember(const CFormatter& before, const CFormatter& now, int typedAt = -1);
    // The value before the last edit into `now` (its settings kept, which may have changed
    // since), and `now` remembered in its place; false, with `now` untouched, when there is
    // nothing to undo.
    bool Undo(CFormatter& now);
    // The next character typed begins an edit of its own (typing over a selection).
    void EndRun() { typingRunCaret = -1; }
    // A value from elsewhere replaced the edited one: nothing typed can be undone into it.
    void Forget();

private:
    std::optional<CFormatter> previous;
    int typingRunCaret = -1; // where the last typed character left the caret; -1: no run
    std::string typingRunDisplay; // ... and what the edit showed then
};

} // namespace velk::format
