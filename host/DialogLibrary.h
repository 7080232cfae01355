#pragma once

// Dialogs from Lua. A modal dialog runs its own loop inside whatever opened it (a click, a
// method), so the script that opened it cannot go on until it closes; instead the script names
// a handler beforehand with ui.ondialog(function(dialog) ... end), which is called with the
// dialog each time a modal loop has nothing more to do. ui.dialog() gives the active dialog (or
// nil). A dialog object: :item(id), :text(), :ok(), :cancel(), :close(); an item: :text(),
// :set_text(s), :click(), :select(i or text), :selected(), :items(), :checked(), :enabled(),
// :visible().

#include <string>

#include "platform/win/WinDef.h"

struct lua_State;

namespace velk::host {

// Adds ondialog and dialog to the ui table on top of the stack.
void AddDialogFunctions(lua_State* state);

// The dialog that is active now, or null.
HWND ActiveDialog();

// Calls the ui.ondialog handler with `dialog`. Returns whether the modal loop should go on
// waiting for the dialog: a handler ran and the dialog is still open because the handler
// said it would come back (returned true), or closed it. False with `error` set when the
// handler raised; false when there is no handler.
bool RunDialogHandler(lua_State* state, HWND dialog, std::string& error, bool& handled);

} // namespace velk::host
