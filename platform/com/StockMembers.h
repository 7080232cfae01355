#pragma once

// The standard dispatch ids: stock properties and methods that every control framework
// numbers the same way, the stock events, and the ambient properties a container offers.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/com/Interfaces.h"
#include "platform/com/TypeLibrary.h"

namespace velk::com {

// Stock properties and methods.
inline constexpr DISPID DISPID_AUTOSIZE = -500;
inline constexpr DISPID DISPID_BACKCOLOR = -501;
inline constexpr DISPID DISPID_BACKSTYLE = -502;
inline constexpr DISPID DISPID_BORDERCOLOR = -503;
inline constexpr DISPID DISPID_BORDERSTYLE = -504;
inline constexpr DISPID DISPID_BORDERWIDTH = -505;
inline constexpr DISPID DISPID_DRAWMODE = -507;
inline constexpr DISPID DISPID_DRAWSTYLE = -508;
inline constexpr DISPID DISPID_DRAWWIDTH = -509;
inline constexpr DISPID DISPID_FILLCOLOR = -510;
inline constexpr DISPID DISPID_FILLSTYLE = -511;
inline constexpr DISPID DISPID_FONT = -512;
inline constexpr DISPID DISPID_FORECOLOR = -513;
inline constexpr DISPID DISPID_ENABLED = -514;
inline constexpr DISPID DISPID_HWND = -515;
inline constexpr DISPID DISPID_TABSTOP = -516;
inline constexpr DISPID DISPID_TEXT = -517;
inline constexpr DISPID DISPID_CAPTION = -518;
inline constexpr DISPID DISPID_BORDERVISIBLE = -519;
inline constexpr DISPID DISPID_APPEARANCE = -520;
inline constexpr DISPID DISPID_REFRESH = -550;
inline constexpr DISPID DISPID_DOCLICK = -551;
inline constexpr DISPID DISPID_ABOUTBOX = -552;

// Stock events.
inline constexpr DISPID DISPID_CLICK = -600;
inline constexpr DISPID DISPID_DBLCLICK = -601;
inline constexpr DISPID DISPID_KEYDOWN = -602;
inline constexpr DISPID DISPID_KEYPRESS = -603;
inline constexpr DISPID DISPID_KEYUP = -604;
inline constexpr DISPID DISPID_MOUSEDOWN = -605;
inline constexpr DISPID DISPID_MOUSEMOVE = -606;
inline constexpr DISPID DISPID_MOUSEUP = -607;
inline constexpr DISPID DISPID_ERROREVENT = -608;

// Ambient properties of the container.
inline constexpr DISPID DISPID_AMBIENT_BACKCOLOR = -701;
inline constexpr DISPID DISPID_AMBIENT_DISPLAYNAME = -702;
inline constexpr DISPID DISPID_AMBIENT_FONT = -703;
inline constexpr DISPID DISPID_AMBIENT_FORECOLOR = -704;
inline constexpr DISPID DISPID_AMBIENT_LOCALEID = -705;
inline constexpr DISPID DISPID_AMBIENT_MESSAGEREFLECT = -706;
inline constexpr DISPID DISPID_AMBIENT_SCALEUNITS = -707;
inline constexpr DISPID DISPID_AMBIENT_TEXTALIGN = -708;
inline constexpr DISPID DISPID_AMBIENT_USERMODE = -709;
inline constexpr DISPID DISPID_AMBIENT_UIDEAD = -710;
inline constexpr DISPID DISPID_AMBIENT_SHOWGRABHANDLES = -711;
inline constexpr DISPID DISPID_AMBIENT_SHOWHATCHING = -712;
inline constexpr DISPID DISPID_AMBIENT_DISPLAYASDEFAULT = -713;
inline constexpr DISPID DISPID_AMBIENT_SUPPORTSMNEMONICS = -714;
inline constexpr DISPID DISPID_AMBIENT_AUTOCLIP = -715;
inline constexpr DISPID DISPID_AMBIENT_APPEARANCE = -716;

// Ambient properties of the form host's own, which the master reads for data-file paths.
// The folder of the form file: relative paths start there (without it, at the current directory).
inline constexpr DISPID DispidAmbientFormFolder = 0x5A00;
// True when the form is not trusted: relative paths may not leave the form's folder.
inline constexpr DISPID DispidAmbientFormConfined = 0x5A01;

// A stock property's or method's standard name and type ("BackColor", VT_I4 as "OLE_COLOR").
struct StockMember {
    DISPID id;
    std::string_view name;
    MemberKind kind;
    VARTYPE type;              // property type; VT_EMPTY for the methods
    std::string_view typeName; // as the type library prints it
    bool writable;             // hWnd is read-only
};

const StockMember* FindStockMember(DISPID id);

// The stock event with that id, as an event interface declares it (name and parameters:
// KeyDown(short* KeyCode, short Shift), MouseDown(short Button, short Shift, long x, long y),
// ...). The Error event (-608) has no stock form: a control declares its own parameters.
std::optional<MemberInfo> StockEvent(DISPID id);

} // namespace velk::com
