#pragma once

// The `ui` table of a form's Lua state: input, time, screenshots, message boxes, events, the
// clipboard and window inspection, driven through the backend as a user would.

struct lua_State;

namespace velk::host {

class FormRun;

void OpenUiLibrary(lua_State* state, FormRun& run);

} // namespace velk::host
