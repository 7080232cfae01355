#pragma once

// Sets a flag for the life of a scope (a re-entrancy guard, "a value is being applied"), so
// that an early return or an exception cannot leave it set. The flag gets back the value it
// had, not false: a guard nested in another on the same flag leaves it set for the rest of the
// outer scope.

namespace velk {

class FlagScope {
public:
    explicit FlagScope(bool& flag) : target(flag), saved(flag) { target = true; }
    ~FlagScope() { target = saved; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& target;
    bool saved;
};

} // namespace velk
