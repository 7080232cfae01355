// Errors that a member raises inside its module.

#include "platform/com/DispatchError.h"

#include <new>

namespace velk::com {

DispatchException::DispatchException(HRESULT errorCode, std::string text)
    : code(errorCode), description(std::move(text))
{
}

void ThrowError(HRESULT code, std::string_view description)
{
    std::string text(description);
    // An empty description falls back to the standard text for the code, then to "Error " and the
    // formatted code, so the exception carries some text either way.
    if (text.empty())
        text = StandardErrorText(code);
    if (text.empty())
        text = "Error " + FormatHResult(code);
    throw DispatchException(code, std::move(text));
}

void SetNotSupported()
{
    ThrowError(CTL_E_SETNOTSUPPORTED);
}

void GetNotSupported()
{
    ThrowError(CTL_E_GETNOTSUPPORTED);
}

// Call this only from inside a catch handler: the bare throw below rethrows the exception being
// handled, and with none in flight it ends the program through std::terminate.
EXCEPINFO CurrentExceptionInfo(std::string_view source)
{
    EXCEPINFO info;
    info.bstrSource = source;
    try {
        throw;
    } catch (const DispatchException& raised) {
        info.scode = raised.Code();
        info.bstrDescription = raised.Description();
    } catch (const std::bad_alloc&) {
        // Must come before the std::exception handler, which would otherwise catch bad_alloc and
        // report E_FAIL.
        info.scode = E_OUTOFMEMORY;
        info.bstrDescription = StandardErrorText(E_OUTOFMEMORY);
    } catch (const std::exception& failure) {
        info.scode = E_FAIL;
        info.bstrDescription = failure.what();
    } catch (...) {
        info.scode = E_UNEXPECTED;
        info.bstrDescription = StandardErrorText(E_UNEXPECTED);
    }
    // A raised success code would read as success to the caller.
    if (SUCCEEDED(info.scode))
        info.scode = E_FAIL;
    return info;
}

} // namespace velk::com
