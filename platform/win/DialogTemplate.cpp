// Dialog templates written in code: the dialog's style, caption, size and font, and its controls,
// each with an id, a window class, a text, a place and size in dialog units and styles.

#include "platform/win/DialogTemplate.h"

namespace velk::win {

namespace {

// Styles of the other system classes, by their usual values; their own headers live above
// this layer.
constexpr DWORD StaticLeft = 0x0000;   // SS_LEFT
// The static kinds are numbers sharing the low bits, not independent flags: 1 or-ed into
// StaticRight (2) gives 3, which is StaticIcon, so a builder's `extra` must not carry another
// kind.
constexpr DWORD StaticCenter = 0x0001; // SS_CENTER
constexpr DWORD StaticRight = 0x0002;  // SS_RIGHT
constexpr DWORD StaticIcon = 0x0003;   // SS_ICON
constexpr DWORD EditAutoHScroll = 0x0080; // ES_AUTOHSCROLL
constexpr DWORD ListNotify = 0x0001;      // LBS_NOTIFY
constexpr DWORD ComboSimple = 0x0001;     // CBS_SIMPLE

// Shared by all the builders below. className must not be null, because it is assigned to a
// std::string.
DialogItem Make(std::string text, int id, const char* className, DWORD style, int x, int y, int width, int height,
    DWORD exStyle = 0)
{
    DialogItem item;
    item.id = id;
    item.className = className;
    item.text = std::move(text);
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    // Both bits are forced on here, so a control that should start hidden needs WS_VISIBLE cleared
    // on the returned item; leaving it out of the argument has no effect.
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.exStyle = exStyle;
    return item;
}

} // namespace

DialogItem Control(std::string text, int id, std::string className, DWORD style, int x, int y, int width, int height,
    DWORD exStyle)
{
    // Make takes a C string, so it gets an empty class name first and the caller's string is then
    // moved in without a copy.
    DialogItem item = Make(std::move(text), id, "", style, x, y, width, height, exStyle);
    item.className = std::move(className);
    return item;
}

// An explicit `extra` replaces the default WS_TABSTOP instead of adding to it: to start a group
// and keep the tab stop, pass WS_GROUP | WS_TABSTOP.
DialogItem PushButton(std::string text, int id, int x, int y, int width, int height, DWORD extra)
{
    return Make(std::move(text), id, "Button", BS_PUSHBUTTON | extra, x, y, width, height);
}

DialogItem DefPushButton(std::string text, int id, int x, int y, int width, int height, DWORD extra)
{
    return Make(std::move(text), id, "Button", BS_DEFPUSHBUTTON | extra, x, y, width, height);
}

DialogItem CheckBox(std::string text, int id, int x, int y, int width, int height, DWORD extra)
{
    return Make(std::move(text), id, "Button", BS_CHECKBOX | extra, x, y, width, height);
}

DialogItem AutoCheckBox(std::string text, int id, int x, int y, int width, int height, DWORD extra)
{
    return Make(std::move(text), id, "Button", BS_AUTOCHECKBOX | extra, x, y, width, height);
}

DialogItem RadioButton(std::string text, int id, int x, int y, int width, int height, DWORD extra)
{
    return Make(std::move(text), id, "Button", BS_RADIOBUTTON | extra, x, y, width, height);
}

// No tab stop by default; the first button of a group is usually given WS_GROUP | WS_TABSTOP and
// the following ones nothing, so that they stay in its group.
DialogItem AutoRadioButton(std::string text, int id, int x, int y, int width, int height, DWORD extra)
{
    return Make(std::move(text), id, "Button", BS_AUTORADIOBUTTON | extra, x, y, width, height);
}

DialogItem GroupBox(std::string text, int id, int x, int y, int width, int height, DWORD extra)
{
    return Make(std::move(text), id, "Button", BS_GROUPBOX | extra, x, y, width, height);
}

// The default WS_GROUP makes a label end the group of controls before it; an `extra` without that
// bit lets the label join that group.
DialogItem LText(std::string text, int id, int x, int y, int width, int height, DWORD extra)
{
    return Make(std::move(text), id, "Static", StaticLeft | extra, x, y, width, height);
}

DialogItem RText(std::string text, int id, int x, int y, int width, int height, DWORD extra)
{
    return Make(std::move(text), id, "Static", StaticRight | extra, x, y, width, height);
}

DialogItem CText(std::string text, int id, int x, int y, int width, int height, DWORD extra)
{
    return Make(std::move(text), id, "Static", StaticCenter | extra, x, y, width, height);
}

DialogItem IconItem(std::string text, int id, int x, int y, int width, int height, DWORD extra)
{
    return Make(std::move(text), id, "Static", StaticIcon | extra, x, y, width, height);
}

// `extra` reaches only the window style; the sunken border is an extended style and so goes in
// separately. The text starts empty and can be set on the returned item.
DialogItem EditText(int id, int x, int y, int width, int height, DWORD extra)
{
    return Make("", id, "Edit", EditAutoHScroll | extra, x, y, width, height, WS_EX_CLIENTEDGE);
}

DialogItem ListBoxItem(int id, int x, int y, int width, int height, DWORD extra)
{
    return Make("", id, "ListBox", ListNotify | extra, x, y, width, height, WS_EX_CLIENTEDGE);
}

DialogItem ComboBoxItem(int id, int x, int y, int width, int height, DWORD extra)
{
    // WS_TABSTOP alone leaves the two low bits 0, so CBS_SIMPLE (1) is added. With CBS_DROPDOWN
    // (2) nothing is added, since 2 | 1 would give 3, a drop-down list.
    DWORD kind = (extra & 0x3) == 0 ? ComboSimple : 0; // CBS_SIMPLE unless a kind is given
    return Make("", id, "ComboBox", kind | extra, x, y, width, height);
}

} // namespace velk::win
