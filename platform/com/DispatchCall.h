#pragma once

// Calling a dispatch interface from the outside (a container reading ambient properties, the
// host running a script): by id or by name, with the outcome gathered in one value.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Interfaces.h"
#include "platform/com/Variant.h"

namespace velk::com {

struct CallOutcome {
    HRESULT status = S_OK;
    Variant result;
    EXCEPINFO error;                           // filled when status is DISP_E_EXCEPTION
    std::uint32_t argumentError = 0xFFFFFFFF;  // the argument that did not convert, if any

    bool Succeeded() const { return SUCCEEDED(status); }
    // The code the caller sees: the raised one for DISP_E_EXCEPTION, else the status.
    HRESULT Code() const { return status == DISP_E_EXCEPTION ? error.scode : status; }
    // "0x800A017C (CTL_E_INVALIDPROPERTYVALUE): The VelkCombo1 MaxLength property is too small".
    std::string Describe() const;
};

// Arguments in call order (for a put, the value last); by-reference arguments are written back.
CallOutcome InvokeById(IDispatch& target, DISPID id, WORD flags, std::vector<Variant> arguments = {});
// Looks the name up first; an unknown name is DISP_E_UNKNOWNNAME.
CallOutcome InvokeByName(IDispatch& target, std::string_view name, WORD flags, std::vector<Variant> arguments = {});

CallOutcome GetProperty(IDispatch& target, DISPID id);
CallOutcome PutProperty(IDispatch& target, DISPID id, Variant value);

} // namespace velk::com
