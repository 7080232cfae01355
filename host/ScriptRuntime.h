#pragma once

// The limits one Lua state runs under: its memory, through the state's allocator, and the wall
// time of each handler and of the whole run, through a count hook.
//
// The memory limit binds Lua code: the script and the Lua libraries it calls. The host's own
// functions (everything inside a HostCallScope) may go past it by Headroom, so that a value the
// host pushes for a script standing at its limit does not fail halfway through a C++ frame;
// inside a protected call nothing goes past limit + headroom. Outside every protected call
// (ProtectedScope) only the host runs, pushing what its controls give (an event's arguments, a
// control's global), and nothing is refused: a failure there could not be caught.
//
// A handler's time is the time Lua runs it: time spent inside the host's functions (a modal
// message box the user answers, ui.advance, a handler of another event) is not the handler's.
// Once a limit has passed the hook raises its error at every instruction, so that a script that
// catches the error with pcall cannot go on.

#include <lua.hpp>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velk::host {

struct ScriptLimits {
    std::chrono::milliseconds handlerTime{5000}; // zero: handlers run as long as they like
    std::size_t memoryBytes = std::size_t{256} << 20; // zero: no limit
};

class ScriptRuntime {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t Headroom = std::size_t{16} << 20;

    explicit ScriptRuntime(ScriptLimits limits);
    ScriptRuntime(const ScriptRuntime&) = delete;
    ScriptRuntime& operator=(const ScriptRuntime&) = delete;

    // A state whose allocations and instructions this runtime counts; it must be closed before
    // the runtime goes. Null when even the state cannot be made.
    lua_State* NewState();
    // The runtime of a state it made, else null.
    static ScriptRuntime* Of(lua_State* state);

    const ScriptLimits& Limits() const { return limits; }
    std::size_t MemoryInUse() const { return used; }

    // From `deadline` on, all Lua code of the state fails with `message`.
    void SetRunDeadline(Clock::time_point deadline, std::string message);
    bool RunDeadlinePassed() const { return runDeadline && Clock::now() >= *runDeadline; }

    // Whether an allocation was refused for the limit since the last call; clears the mark.
    bool TakeMemoryRefusal();
    std::string MemoryLimitText() const;

    // Lua code called from the host under a name ("Form_Load", "the form's script"): its time
    // is limited, and its allocations bind to the memory limit.
    class HandlerScope {
    public:
        HandlerScope(lua_State* state, std::string name);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        lua_State* state;
        ScriptRuntime* runtime;
        int savedHostDepth = 0;
        Clock::time_point savedHostEntered;
    };

    // A protected call into Lua (the user's script, or within a HandlerScope).
    class ProtectedScope {
    public:
        explicit ProtectedScope(lua_State* state);
        ~ProtectedScope();
        ProtectedScope(const ProtectedScope&) = delete;
        ProtectedScope& operator=(const ProtectedScope&) = delete;

    private:
        ScriptRuntime* runtime;
    };

    // The host's own code, called from Lua or calling into it.
    class HostCallScope {
    public:
        explicit HostCallScope(lua_State* state);
        ~HostCallScope();
        HostCallScope(const HostCallScope&) = delete;
        HostCallScope& operator=(const HostCallScope&) = delete;

    private:
        ScriptRuntime* runtime;
    };

private:
    struct Watch {
        std::string name;
        Clock::time_point start;
        Clock::duration excluded{}; // spent in the host's functions
        bool expired = false;
    };

    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
    static void Hook(lua_State* state, lua_Debug* debug);
    // The error of a limit that has passed, or "".
    std::string PassedLimit();
    void SetHookCount(lua_State* state, int count);

    ScriptLimits limits;
    std::size_t used = 0;
    bool refused = false;
    int hostDepth = 1; // outside every handler the host is running
    int protectedDepth = 0;
    Clock::time_point hostEntered;
    std::vector<Watch> watches;
    std::optional<Clock::time_point> runDeadline;
    std::string runDeadlineMessage;
    lua_State* mainState = nullptr;
};

} // namespace velk::host
