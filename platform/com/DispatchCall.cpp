// Calling a dispatch interface from the outside (a container reading ambient properties, the host
// running a script): by id or by name, with the outcome gathered in one value.

#include "platform/com/DispatchCall.h"

namespace velk::com {

std::string CallOutcome::Describe() const
{
    std::string text = DescribeHResult(Code());
    // A raised error's own description wins. If it is empty, or the call failed without raising,
    // the standard text for Code() is used, and a success code adds nothing.
    if (status == DISP_E_EXCEPTION && !error.bstrDescription.empty())
        text += ": " + error.bstrDescription;
    else if (std::string_view standard = StandardErrorText(Code()); FAILED(Code()) && !standard.empty())
        text.append(": ").append(standard);
    // argumentError counts from zero, so index 0 reads as "(argument 1)".
    if (status == DISP_E_TYPEMISMATCH || status == DISP_E_OVERFLOW)
        text += " (argument " + std::to_string(argumentError + 1) + ")";
    return text;
}

CallOutcome InvokeById(IDispatch& target, DISPID id, WORD flags, std::vector<Variant> arguments)
{
    CallOutcome outcome;
    outcome.status = target.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, arguments, &outcome.result, &outcome.error,
                                   &outcome.argumentError);
    return outcome;
}

CallOutcome InvokeByName(IDispatch& target, std::string_view name, WORD flags, std::vector<Variant> arguments)
{
    std::string_view names[] = {name};
    DISPID id = DISPID_UNKNOWN;
    CallOutcome outcome;
    // A single name goes in, so the one-element span over id receives the single answer.
    outcome.status = target.GetIDsOfNames(IID_NULL, names, LOCALE_USER_DEFAULT, std::span<DISPID>(&id, 1));
    // A failed lookup is the outcome itself: the target is not invoked, and Code() gives the
    // lookup's status.
    if (FAILED(outcome.status))
        return outcome;
    return InvokeById(target, id, flags, std::move(arguments));
}

CallOutcome GetProperty(IDispatch& target, DISPID id)
{
    return InvokeById(target, id, DISPATCH_PROPERTYGET);
}

CallOutcome PutProperty(IDispatch& target, DISPID id, Variant value)
{
    std::vector<Variant> arguments;
    // Moved in with push_back because a braced initializer list would copy the Variant.
    arguments.push_back(std::move(value));
    return InvokeById(target, id, DISPATCH_PROPERTYPUT, std::move(arguments));
}

} // namespace velk::com
