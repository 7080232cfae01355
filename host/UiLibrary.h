#pragma once

// The `ui` table of a form's Lua state: input, time, screenshots, message boxes, events, the
// clipboard and window inspection, driven through the backend as a user would.

struct lua_State;

namespace velk::host {

class FormRun;

// Which files ui.screenshot and ui.save may write: any (the user's own scripts) or those in the
// form's folder and below (a sandboxed form's script).
enum class UiFileAccess { Any, FormFolder };

// Pushes a new `ui` table.
void OpenUiLibrary(lua_State* state, FormRun& run, UiFileAccess access);

} // namespace velk::host
