// What a form's script may use when the form is not trusted.

#include "host/Sandbox.h"

#include <cassert>

#include "host/FormFolder.h"
#include "host/ScriptSupport.h"

namespace velk::host {

namespace {

// These registry keys tie ApplySandbox to functions that run much later: Blocked reads the sink
// and the hint at each refused call, and PushTrustedEnvironment reads the environment.
constexpr char BlockedSinkKey[] = "velk.BlockedSink";
constexpr char TrustHintKey[] = "velk.TrustHint";
constexpr char TrustedEnvironmentKey[] = "velk.TrustedEnvironment";

// Builds the sandbox's globals from the full ones; gives back the user's environment, which
// keeps the full libraries. Every library function the sandbox keeps is captured here, before
// the globals change.
constexpr char SandboxPrelude[] = R"lua(
local blocked, findmodule = ...
local G, setmetatable, rawget, tostring, type = _G, setmetatable, rawget, tostring, type
local trusted = setmetatable({io = io, os = os, debug = debug, package = package, require = require,
                              dofile = dofile, loadfile = loadfile, load = load},
                             {__index = G, __newindex = G})

-- A member of a library that the sandbox leaves out: calling it, or using it as a table (io.stdout:write),
-- is the blocked call.
local function member(name)
  local raise = blocked(name)
  return setmetatable({}, {__call = raise, __index = raise, __newindex = raise,
                           __tostring = function() return "blocked " .. name end})
end

-- A library of which only `kept` is there.
local function library(name, kept)
  return setmetatable(kept or {}, {__index = function(_, key) return member(name .. "." .. tostring(key)) end})
end

-- A finalizer runs whenever the collector gets to it, outside any handler and its limits.
G.setmetatable = function(value, metatable)
  if type(metatable) == "table" and rawget(metatable, "__gc") ~= nil then
    return blocked("setmetatable with __gc")()
  end
  return setmetatable(value, metatable)
end

local realload, first = load, string.sub
G.os = library("os", {time = os.time, date = os.date, clock = os.clock, difftime = os.difftime})
G.io = library("io")
G.debug = library("debug")
G.dofile = blocked("dofile")
G.loadfile = blocked("loadfile")
G.load = function(chunk, name, mode, ...)
  if type(chunk) == "string" and first(chunk, 1, 1) == "\27" then
    return blocked("load of a binary chunk")()
  end
  return realload(chunk, name, "t", ...)
end

local loaded = {string = string, table = table, math = math, utf8 = utf8, coroutine = coroutine, os = G.os, _G = G}
G.package = library("package", {loaded = loaded})
G.require = function(name)
  local value = loaded[name]
  if value ~= nil then return value end
  local chunk, path = findmodule(name)
  value = chunk(name, path)
  if value == nil then value = loaded[name] end
  if value == nil then value = true end
  loaded[name] = value
  return value, path
end
return trusted
)lua";

// The body of every closure MakeBlocked hands out, with the call's name as upvalue 1. The sink is
// told before the error is raised, so the host hears of the call even when the script catches the
// error with pcall.
int Blocked(lua_State* state)
{
    return script::Guarded(state, [&] {
        std::string call = lua_tostring(state, lua_upvalueindex(1));
        lua_getfield(state, LUA_REGISTRYINDEX, TrustHintKey);
        std::string message = call + " is blocked: " + (lua_isstring(state, -1) ? lua_tostring(state, -1) : "");
        lua_pop(state, 1);
        // The registry holds only the sink's address. An empty std::function is skipped, as
        // calling it would throw; the script still gets its error.
        lua_getfield(state, LUA_REGISTRYINDEX, BlockedSinkKey);
        auto* sink = static_cast<const BlockedSink*>(lua_touserdata(state, -1));
        lua_pop(state, 1);
        if (sink && *sink)
            (*sink)(call, message);
        // Fail throws, so the return after it only gives the lambda its int result.
        script::Fail(message);
        return 0;
    });
}

// The prelude's `blocked`. It raises nothing itself but returns a function that will, which is why
// the prelude stores blocked("dofile") as it is, yet adds a second pair of parentheses where it
// refuses on the spot.
int MakeBlocked(lua_State* state)
{
    return script::Guarded(state, [&] {
        std::string call = script::CheckText(state, "blocked", 1, "name");
        lua_pushlstring(state, call.data(), call.size());
        lua_pushcclosure(state, Blocked, 1);
        return 1;
    });
}

} // namespace

// Run this after the libraries are open and before any script: the prelude captures library
// functions from the globals and then replaces them.
void ApplySandbox(lua_State* state, const BlockedSink& blocked, const std::string& trustHint)
{
    lua_pushlightuserdata(state, const_cast<BlockedSink*>(&blocked));
    lua_setfield(state, LUA_REGISTRYINDEX, BlockedSinkKey);
    lua_pushlstring(state, trustHint.data(), trustHint.size());
    lua_setfield(state, LUA_REGISTRYINDEX, TrustHintKey);
    int base = lua_gettop(state);
    // The size leaves out the literal's closing NUL, which Lua would read as part of the source.
    // Mode "t" accepts source text only.
    int loaded = luaL_loadbufferx(state, SandboxPrelude, sizeof SandboxPrelude - 1, "=sandbox", "t");
    assert(loaded == LUA_OK);
    // The two functions pushed here are the prelude's `...`, in its order: `blocked`, then
    // `findmodule`. Its single result is the trusted environment.
    lua_pushcfunction(state, MakeBlocked);
    PushModuleFinder(state);
    int status = loaded == LUA_OK ? lua_pcall(state, 2, 1, 0) : loaded;
    // The prelude is ours and runs on a fresh state: failing means the state has no memory.
    if (status == LUA_OK)
        lua_setfield(state, LUA_REGISTRYINDEX, TrustedEnvironmentKey);
    // Clears what a failure left on the stack, such as the error message, so the stack is level
    // before the throw too.
    lua_settop(state, base);
    if (status != LUA_OK)
        throw std::bad_alloc();
}

// Puts two patterns before the present path: folder "forms" gives "forms/?.lua;forms/?/init.lua;"
// and then the old value. Nothing changes when package is not a table or its path is not a string.
void AddModuleFolder(lua_State* state, const std::string& folder)
{
    int base = lua_gettop(state);
    if (lua_getglobal(state, "package") == LUA_TTABLE && lua_getfield(state, -1, "path") == LUA_TSTRING) {
        // The old path is copied before it is popped, since Lua guarantees the pointer only while
        // the string is on the stack.
        std::string path = folder + "/?.lua;" + folder + "/?/init.lua;" + lua_tostring(state, -1);
        lua_pop(state, 1);
        lua_pushlstring(state, path.data(), path.size());
        lua_setfield(state, -2, "path");
    }
    lua_settop(state, base);
}

// Leaves exactly one value on the stack. In a state where ApplySandbox never ran the key is
// missing, and the plain globals table is pushed instead.
void PushTrustedEnvironment(lua_State* state)
{
    if (lua_getfield(state, LUA_REGISTRYINDEX, TrustedEnvironmentKey) == LUA_TTABLE)
        return;
    lua_pop(state, 1);
    lua_pushglobaltable(state);
}

} // namespace velk::host
