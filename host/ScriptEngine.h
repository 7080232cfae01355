#pragma once

// The Lua state of one form: every control a global of its name (and controls[name]) whose
// properties, methods and indexed properties go through dispatch; event handlers called as
// global functions Name_Event; print into the transcript.
//
// Lua values and automation values map as: string <-> BSTR (UTF-8 in Lua, Windows-1252 in
// the controls), integer <-> I2/I4, number <-> R8 and DATE (days since 30 December 1899),
// boolean <-> BOOL, nil <-> empty, a control or dispatch object <-> DISPATCH. An automation
// error reaches the script as a Lua error whose value is {code = 0x800A017C, description =
// "..."} with a __tostring of "0x800A017C: ...".
//
// Lua raises errors by longjmp, which must never cross a C++ frame that owns something: every
// function the state calls does its work in a guarded scope that turns failures into values,
// leaves the scope, and only then raises.

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/Variant.h"

struct lua_State;

namespace velk::host {

class ScriptEngine {
public:
    // print(...) hands each line (UTF-8) here.
    using PrintSink = std::function<void(const std::string& line)>;

    explicit ScriptEngine(PrintSink print);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    lua_State* State() const { return state; }

    // Makes `object` the global `name` and controls[name]. `name` is a Lua identifier.
    void DefineControl(const std::string& name, com::ComPtr<com::IDispatch> object);
    // Drops the global `name` and controls[name] of a control taken off the form.
    void UndefineControl(const std::string& name);
    // Takes `object` out of every Lua value that holds it (globals, locals, indexed
    // properties): using one afterwards is an error instead of reaching a control that has left
    // the form.
    void DetachObject(com::IDispatch* object);
    // Whether the global `name` holds a value (a control, a library, a script's own).
    bool HasGlobal(const std::string& name) const;
    // The object behind a control global or any dispatch value on the stack, or null.
    static com::IDispatch* DispatchAt(lua_State* state, int index);

    // Runs a chunk; false with the error's text and Lua traceback in `error` when it raised.
    bool RunFile(const std::filesystem::path& path, std::string& error);
    bool RunText(std::string_view text, const std::string& chunkName, std::string& error);

    // Calls the global function `control`_`event` when there is one, with the event's
    // arguments. Values it returns are assigned, in order, to the by-reference arguments
    // (nil or a missing value leaves one unchanged). False with the error and traceback when
    // the handler raised or returned a value that does not convert; true otherwise.
    bool FireEvent(const std::string& control, const std::string& event, std::span<com::Variant> arguments,
                   std::string& error);
    bool HasHandler(const std::string& control, const std::string& event) const;

private:
    lua_State* state = nullptr;
    PrintSink print;
};

// Text of a value for transcripts and messages: strings quoted (UTF-8), numbers, true/false, nil.
std::string DescribeForTranscript(const com::Variant& value);

} // namespace velk::host
