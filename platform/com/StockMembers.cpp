// The standard dispatch ids: stock properties and methods that every control framework numbers the
// same way, the stock events, and the ambient properties a container offers.

#include "platform/com/StockMembers.h"

#include <array>

namespace velk::com {
namespace {

// Answers two lookups by dispatch id. FindStockMember searches this constant table and returns a
// pointer into it, which stays valid for the whole run and is not the caller's to free. StockEvent
// instead builds a new description on each call through Event and returns it by value. Both report
// an id they don't hold with an empty result, a null pointer or nullopt. The table holds fewer ids
// than the header declares: DISPID_AUTOSIZE (-500), for one, has no row and yields null.
constexpr std::array stockMembers{
    StockMember{DISPID_BACKCOLOR, "BackColor", MemberKind::Property, VT_I4, "OLE_COLOR", true},
    StockMember{DISPID_BORDERCOLOR, "BorderColor", MemberKind::Property, VT_I4, "OLE_COLOR", true},
    StockMember{DISPID_BORDERSTYLE, "BorderStyle", MemberKind::Property, VT_I2, "short", true},
    StockMember{DISPID_FILLCOLOR, "FillColor", MemberKind::Property, VT_I4, "OLE_COLOR", true},
    StockMember{DISPID_FONT, "Font", MemberKind::Property, VT_DISPATCH, "IFontDisp*", true},
    StockMember{DISPID_FORECOLOR, "ForeColor", MemberKind::Property, VT_I4, "OLE_COLOR", true},
    StockMember{DISPID_ENABLED, "Enabled", MemberKind::Property, VT_BOOL, "boolean", true},
    StockMember{DISPID_HWND, "hWnd", MemberKind::Property, VT_I4, "OLE_HANDLE", false},
    StockMember{DISPID_TABSTOP, "TabStop", MemberKind::Property, VT_BOOL, "boolean", true},
    StockMember{DISPID_TEXT, "Text", MemberKind::Property, VT_BSTR, "BSTR", true},
    StockMember{DISPID_CAPTION, "Caption", MemberKind::Property, VT_BSTR, "BSTR", true},
    StockMember{DISPID_APPEARANCE, "Appearance", MemberKind::Property, VT_I2, "short", true},
    StockMember{DISPID_REFRESH, "Refresh", MemberKind::Method, VT_EMPTY, "void", false},
    StockMember{DISPID_DOCLICK, "DoClick", MemberKind::Method, VT_EMPTY, "void", false},
    StockMember{DISPID_ABOUTBOX, "AboutBox", MemberKind::Method, VT_EMPTY, "void", false},
};

// Sets what the stock events share, a method returning void, so StockEvent supplies just id, name
// and parameters. The list is taken by value: passing `mouse` copies it and leaves the original
// intact.
MemberInfo Event(DISPID id, std::string name, std::vector<ParameterInfo> parameters)
{
    MemberInfo event;
    event.id = id;
    event.name = std::move(name);
    event.kind = MemberKind::Method;
    event.typeName = "void";
    event.parameters = std::move(parameters);
    return event;
}

} // namespace

const StockMember* FindStockMember(DISPID id)
{
    for (const StockMember& member : stockMembers)
        if (member.id == id)
            return &member;
    return nullptr;
}

std::optional<MemberInfo> StockEvent(DISPID id)
{
    // By reference, so a handler can change the key the control goes on to process; the "*" in the
    // type name must match the VT_BYREF flag.
    const ParameterInfo keyCode{"KeyCode", VT_I2 | VT_BYREF, "short*"};
    const ParameterInfo shift{"Shift", VT_I2, "short"};
    const std::vector<ParameterInfo> mouse{
        {"Button", VT_I2, "short"}, shift, {"x", VT_I4, "OLE_XPOS_PIXELS"}, {"y", VT_I4, "OLE_YPOS_PIXELS"}};
    switch (id) {
    case DISPID_CLICK: return Event(id, "Click", {});
    case DISPID_DBLCLICK: return Event(id, "DblClick", {});
    case DISPID_KEYDOWN: return Event(id, "KeyDown", {keyCode, shift});
    case DISPID_KEYPRESS: return Event(id, "KeyPress", {{"KeyAscii", VT_I2 | VT_BYREF, "short*"}});
    case DISPID_KEYUP: return Event(id, "KeyUp", {keyCode, shift});
    case DISPID_MOUSEDOWN: return Event(id, "MouseDown", mouse);
    case DISPID_MOUSEMOVE: return Event(id, "MouseMove", mouse);
    case DISPID_MOUSEUP: return Event(id, "MouseUp", mouse);
    // Property and method ids end here too: -501 gives nullopt although FindStockMember knows it.
    default: return std::nullopt;
    }
}

} // namespace velk::com
