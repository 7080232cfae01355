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
// The state runs under a ScriptPolicy: a form that is not trusted has the sandbox's globals
// (Sandbox.h), every state has `files` (FormFolder.h) and the limits of ScriptRuntime.h. The
// user's own scripts (RunUserFile) keep the full libraries either way.
//
// Lua raises errors by longjmp, which must never cross a C++ frame that owns something: every
// function the state calls does its work in a guarded scope that turns failures into values,
// leaves the scope, and only then raises.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/FormFolder.h"
#include "host/Sandbox.h"
#include "host/ScriptRuntime.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/Variant.h"

struct lua_State;

namespace velk::host {

struct ScriptPolicy {
    bool trusted = true;                // false: the sandbox's globals
    std::filesystem::path folder;       // the form's folder: files and require
    std::string trustHint;              // how to trust the form, ending each blocked call's error
    ScriptLimits limits;
    BlockedSink blocked;                // every blocked call of a sandboxed script
    RefusalSink refused;                // every path a sandboxed script was refused
};

class ScriptEngine {
public:
    // print(...) hands each line (UTF-8) here.
    using PrintSink = std::function<void(const std::string& line)>;

    explicit ScriptEngine(PrintSink print, ScriptPolicy policy = {});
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
    // RunFile runs the form's own script, as a handler named "the form's script"; RunUserFile a
    // script of the user's, with the full libraries and no time limit of its own.
    bool RunFile(const std::filesystem::path& path, std::string& error);
    bool RunUserFile(const std::filesystem::path& path, std::string& error);
    bool RunText(std::string_view text, const std::string& chunkName, std::string& error);

    // Calls the global function `control`_`event` when there is one, with the event's
    // arguments. Values it returns are assigned, in order, to the by-reference arguments
    // (nil or a missing value leaves one unchanged). False with the error and traceback when
    // the handler raised or returned a value that does not convert; true otherwise.
    bool FireEvent(const std::string& control, const std::string& event, std::span<com::Variant> arguments,
                   std::string& error);
    bool HasHandler(const std::string& control, const std::string& event) const;

    bool Trusted() const { return policy.trusted; }
    ScriptRuntime& Runtime() { return *runtime; }

private:
    bool RunChunk(int loadStatus, const std::optional<std::string>& handlerName, std::string& error);

    PrintSink print;
    ScriptPolicy policy;
    std::unique_ptr<FormFolder> folder;
    std::unique_ptr<ScriptRuntime> runtime; // outlives the state
    lua_State* state = nullptr;
};

// Text of a value for transcripts and messages: strings quoted (UTF-8), numbers, true/false, nil.
std::string DescribeForTranscript(const com::Variant& value);

} // namespace velk::host
