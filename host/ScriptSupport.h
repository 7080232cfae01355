#pragma once

// What the host's Lua libraries share: the guard that keeps Lua's longjmp out of C++ frames,
// argument checking that names the call and the argument, and the value mapping.

#include <lua.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "host/ScriptRuntime.h"
#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

namespace velk::host::script {

// Thrown inside a guarded body: raise `message` as a Lua error.
struct ScriptFailure {
    std::string message;
};
// Thrown inside a guarded body after the error value was pushed.
struct ErrorValuePushed { };

// Runs body() (which returns the number of results it pushed). Every C++ object the body
// made is gone before a Lua error is raised, so the longjmp crosses no destructor. The body is
// the host's own code: its time is not the script's, and its allocations have the headroom.
template<typename Body>
int Guarded(lua_State* state, Body&& body)
{
    int results = 0;
    bool raise = false;
    {
        ScriptRuntime::HostCallScope host(state);
        try {
            results = body();
        } catch (const ScriptFailure& failure) {
            lua_pushlstring(state, failure.message.data(), failure.message.size());
            raise = true;
        } catch (const ErrorValuePushed&) {
            raise = true;
        } catch (const std::exception& failure) {
            lua_pushstring(state, failure.what());
            raise = true;
        }
    }
    if (raise)
        return lua_error(state);
    return results;
}

[[noreturn]] void Fail(std::string message);
// "ui.click: argument 2 (x): expected a number, got string"
[[noreturn]] void FailArgument(lua_State* state, std::string_view call, int index, std::string_view name, std::string_view expected);

// Argument readers that fail with FailArgument; the optional forms take nil or a missing
// argument as absent.
std::string CheckText(lua_State* state, std::string_view call, int index, std::string_view name); // UTF-8 as Lua holds it
std::string CheckWindowsText(lua_State* state, std::string_view call, int index, std::string_view name);
lua_Integer CheckInteger(lua_State* state, std::string_view call, int index, std::string_view name);
std::optional<lua_Integer> OptionalInteger(lua_State* state, std::string_view call, int index, std::string_view name);
std::optional<std::string> OptionalText(lua_State* state, std::string_view call, int index, std::string_view name);

// The Lua value at index as an automation value; nothing with the reason in `why`.
std::optional<com::Variant> VariantFrom(lua_State* state, int index, std::string& why);
void PushVariant(lua_State* state, const com::Variant& value);

// Pushes {code = ..., description = ...} with the automation-error metatable.
void PushAutomationError(lua_State* state, com::HRESULT code, const std::string& description);

// A control or dispatch object as a Lua value.
void PushDispatch(lua_State* state, com::IDispatch* object, std::string_view name);

// The text of a value as tostring would give it, without calling metamethods.
std::string PlainText(lua_State* state, int index);

// The message handler for lua_pcall: the error's text followed by a traceback.
int TracebackHandler(lua_State* state);

} // namespace velk::host::script
