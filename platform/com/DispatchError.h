#pragma once

// Errors that a member raises inside its module.
//
// A property setter or method that fails calls ThrowError (or SetNotSupported /
// GetNotSupported); the exception unwinds to the dispatch layer of the same module, which
// returns DISP_E_EXCEPTION with the code and text in EXCEPINFO. Every exported entry point
// and interface member catches everything, so no C++ exception crosses a module boundary.

#include <exception>
#include <string>
#include <string_view>

#include "platform/com/HResult.h"
#include "platform/com/Interfaces.h"

namespace velk::com {

class DispatchException : public std::exception {
public:
    DispatchException(HRESULT code, std::string description);

    HRESULT Code() const { return code; }
    const std::string& Description() const { return description; }
    const char* what() const noexcept override { return description.c_str(); }

private:
    HRESULT code;
    std::string description;
};

// Raises `code` with `description`; an empty description takes the code's standard text.
[[noreturn]] void ThrowError(HRESULT code, std::string_view description = {});

// The property cannot be written (CTL_E_SETNOTSUPPORTED) or read (CTL_E_GETNOTSUPPORTED) now.
[[noreturn]] void SetNotSupported();
[[noreturn]] void GetNotSupported();

// The current exception as EXCEPINFO: a raised DispatchException keeps its code and text;
// running out of memory is E_OUTOFMEMORY; any other exception is E_FAIL with its message.
// Call only inside a catch block.
EXCEPINFO CurrentExceptionInfo(std::string_view source);

// Runs `body` (which returns an HRESULT) and turns any exception into the failure code it
// carries, for entry points that have no EXCEPINFO to fill (class factories, module exports).
template<typename Body>
HRESULT CatchAll(Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return CurrentExceptionInfo({}).scode;
    }
}

} // namespace velk::com
