#pragma once

// What a form's script may use when the form is not trusted.
//
// A form is a document people pass around, so opening one must not hand its script the user's
// machine. The globals keep the base functions (without dofile and loadfile; load takes text
// only), string, table, math, utf8, coroutine, os.time, os.date, os.clock and os.difftime, the
// controls, ui and files. Everything else of io, os, debug and package is a function that
// reports the blocked call and raises an error saying how to trust the form; require loads Lua
// modules of the form's folder only. setmetatable refuses a metatable with __gc: a finalizer
// runs whenever the collector gets to it, outside every handler's limits.
//
// os.getenv stays blocked: the environment holds the user's tokens and passwords, and a script
// may write into the form's folder and its data files, which travel with the form.

#include <functional>
#include <string>

struct lua_State;

namespace velk::host {

// Called with the blocked call ("os.execute") and the error's text.
using BlockedSink = std::function<void(const std::string& call, const std::string& message)>;

// Replaces the globals of a state that has every library open by the sandbox's. The full
// libraries stay reachable from the environment PushTrustedEnvironment gives. `blocked` must
// outlive the state; `trustHint` ends each blocked call's error.
void ApplySandbox(lua_State* state, const BlockedSink& blocked, const std::string& trustHint);

// Lets require of a trusted script also find modules in `folder` (before the usual places).
void AddModuleFolder(lua_State* state, const std::string& folder);

// Pushes the environment of the user's own scripts: the full libraries, and the globals for
// everything else (reads and writes of other names go to the globals).
void PushTrustedEnvironment(lua_State* state);

} // namespace velk::host
