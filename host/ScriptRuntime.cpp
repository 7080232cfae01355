// The limits one Lua state runs under: its memory, through the state's allocator, and the wall time
// of each handler and of the whole run, through a count hook.

#include "host/ScriptRuntime.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace velk::host {

namespace {

// Instructions between two looks at the clock: a tight loop runs some ten million a second.
constexpr int CheckEvery = 10000;

std::string Seconds(std::chrono::milliseconds time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(time.count()) / 1000.0);
    return text;
}

// Lua calls this for an error that no protected call catches. The host runs every chunk and
// handler protected and refuses nothing outside them, so only the system running out of memory
// while the host pushes a value lands here.
int Panic(lua_State* state)
{
    const char* message = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "an error outside any handler";
    std::string text = std::string("velk: the scripts' Lua state failed outside any handler: ") + message + "\n";
    (void)!::write(STDERR_FILENO, text.data(), text.size());
    std::_Exit(1);
}

} // namespace

ScriptRuntime::ScriptRuntime(ScriptLimits chosen) : limits(chosen), hostEntered(Clock::now()) { }

lua_State* ScriptRuntime::NewState()
{
    mainState = lua_newstate(Allocate, this);
    if (!mainState)
        return nullptr;
    lua_atpanic(mainState, Panic);
    SetHookCount(mainState, CheckEvery);
    return mainState;
}

ScriptRuntime* ScriptRuntime::Of(lua_State* state)
{
    void* self = nullptr;
    return lua_getallocf(state, &self) == Allocate ? static_cast<ScriptRuntime*>(self) : nullptr;
}

void ScriptRuntime::SetRunDeadline(Clock::time_point deadline, std::string message)
{
    runDeadline = deadline;
    runDeadlineMessage = std::move(message);
}

bool ScriptRuntime::TakeMemoryRefusal()
{
    return std::exchange(refused, false);
}

std::string ScriptRuntime::MemoryLimitText() const
{
    return "the script went past its memory limit of " + std::to_string(limits.memoryBytes >> 20) +
           " MB (velk run --memory-limit MB sets another)";
}

void* ScriptRuntime::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto& runtime = *static_cast<ScriptRuntime*>(self);
    // Without a block, oldSize tells the kind of object, not a size.
    std::size_t held = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        runtime.used -= held;
        return nullptr;
    }
    // Lua counts on a shrinking block never failing.
    if (newSize > held && runtime.limits.memoryBytes > 0 && runtime.protectedDepth > 0) {
        std::size_t cap = runtime.limits.memoryBytes + (runtime.hostDepth > 0 ? Headroom : 0);
        std::size_t room = runtime.used < cap ? cap - runtime.used : 0;
        if (newSize - held > room) {
            runtime.refused = true;
            return nullptr;
        }
    }
    void* grown = std::realloc(block, newSize);
    if (!grown)
        return nullptr;
    runtime.used = runtime.used - held + newSize;
    return grown;
}

void ScriptRuntime::SetHookCount(lua_State* state, int count)
{
    lua_sethook(state, Hook, LUA_MASKCOUNT, count);
}

void ScriptRuntime::Hook(lua_State* state, lua_Debug* /*debug*/)
{
    ScriptRuntime* runtime = Of(state);
    if (!runtime)
        return;
    {
        std::string text = runtime->PassedLimit();
        if (text.empty())
            return;
        // Also on the main thread when a coroutine ran out: catching the error there must not
        // let the handler go on either.
        runtime->SetHookCount(state, 1);
        if (state != runtime->mainState)
            runtime->SetHookCount(runtime->mainState, 1);
        lua_pushlstring(state, text.data(), text.size());
    }
    lua_error(state);
}

std::string ScriptRuntime::PassedLimit()
{
    Clock::time_point now = Clock::now();
    if (runDeadline && now >= *runDeadline)
        return runDeadlineMessage;
    if (watches.empty() || limits.handlerTime.count() <= 0)
        return {};
    Watch& watch = watches.back();
    if (!watch.expired && now - watch.start - watch.excluded <= limits.handlerTime)
        return {};
    watch.expired = true;
    return watch.name + " ran longer than " + Seconds(limits.handlerTime) +
           " s and was stopped (velk run --handler-limit SECONDS sets another limit)";
}

ScriptRuntime::HandlerScope::HandlerScope(lua_State* handlerState, std::string name)
    : state(handlerState), runtime(Of(handlerState))
{
    if (!runtime)
        return;
    savedHostDepth = std::exchange(runtime->hostDepth, 0);
    savedHostEntered = runtime->hostEntered;
    runtime->watches.push_back(Watch{std::move(name), Clock::now()});
}

ScriptRuntime::HandlerScope::~HandlerScope()
{
    if (!runtime)
        return;
    bool expired = runtime->watches.back().expired;
    runtime->watches.pop_back();
    runtime->hostDepth = savedHostDepth;
    runtime->hostEntered = savedHostEntered;
    // A handler stopped for its time leaves the instruction-by-instruction hook behind; the
    // run's own deadline keeps it.
    if (expired && !runtime->RunDeadlinePassed())
        runtime->SetHookCount(runtime->mainState, CheckEvery);
    (void)state;
}

ScriptRuntime::ProtectedScope::ProtectedScope(lua_State* state) : runtime(Of(state))
{
    if (runtime)
        ++runtime->protectedDepth;
}

ScriptRuntime::ProtectedScope::~ProtectedScope()
{
    if (runtime)
        --runtime->protectedDepth;
}

ScriptRuntime::HostCallScope::HostCallScope(lua_State* state) : runtime(Of(state))
{
    if (runtime && runtime->hostDepth++ == 0)
        runtime->hostEntered = Clock::now();
}

ScriptRuntime::HostCallScope::~HostCallScope()
{
    if (runtime && --runtime->hostDepth == 0 && !runtime->watches.empty())
        runtime->watches.back().excluded += Clock::now() - runtime->hostEntered;
}

} // namespace velk::host
