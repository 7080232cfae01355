#pragma once

// Dialog templates written in code: the dialog's style, caption, size and font, and its controls,
// each with an id, a window class, a text, a place and size in dialog units and styles. Controls
// are created in the order given, which is also the tab order and the z-order.
//
// Dialog units: a horizontal unit is a quarter of the font's average character width and a
// vertical unit an eighth of its height (see MapDialogRect in DialogManager.h).
//
// The builder functions read like the statements of a classic resource script:
//     DialogTemplate page { .width = 250, .height = 110 };
//     page.Add(GroupBox("Format Type", -1, 0, 0, 55, 55));
//     page.Add(AutoRadioButton("None", 217, 5, 10, 40, 10, WS_GROUP | WS_TABSTOP));

#include "platform/win/DialogCodes.h"
#include "platform/win/WindowStyles.h"

#include <string>
#include <vector>

namespace velk::win {

struct DialogItem {
    int id = -1;           // the control id; -1 (IDC_STATIC) for controls nobody addresses
    std::string className; // "Button", "Static", "Edit", "ListBox", "ComboBox", or a registered class
    std::string text;
    int x = 0; // position and size in dialog units, in the dialog's client area
    int y = 0;
    int width = 0;
    int height = 0;
    DWORD style = 0;   // WS_CHILD is always added; the builders below add WS_VISIBLE
    DWORD exStyle = 0;
};

struct DialogTemplate {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    DWORD exStyle = 0;
    int x = 0; // dialog units, relative to the owner's client area (DS_CENTER ignores them)
    int y = 0;
    int width = 0; // client size in dialog units
    int height = 0;
    std::string caption;
    std::string fontFace = "MS Sans Serif"; // used with DS_SETFONT; otherwise the system font
    int pointSize = 8;
    std::vector<DialogItem> items;

    DialogTemplate& Add(DialogItem item)
    {
        items.push_back(std::move(item));
        return *this;
    }
};

inline constexpr int IDC_STATIC = -1;

// The usual control statements. `extra` is or-ed into the defaults given with each.
DialogItem Control(std::string text, int id, std::string className, DWORD style, int x, int y, int width, int height,
    DWORD exStyle = 0);
DialogItem PushButton(std::string text, int id, int x, int y, int width, int height, DWORD extra = WS_TABSTOP);
DialogItem DefPushButton(std::string text, int id, int x, int y, int width, int height, DWORD extra = WS_TABSTOP);
DialogItem CheckBox(std::string text, int id, int x, int y, int width, int height, DWORD extra = WS_TABSTOP);
DialogItem AutoCheckBox(std::string text, int id, int x, int y, int width, int height, DWORD extra = WS_TABSTOP);
DialogItem RadioButton(std::string text, int id, int x, int y, int width, int height, DWORD extra = 0);
DialogItem AutoRadioButton(std::string text, int id, int x, int y, int width, int height, DWORD extra = 0);
DialogItem GroupBox(std::string text, int id, int x, int y, int width, int height, DWORD extra = 0);
DialogItem LText(std::string text, int id, int x, int y, int width, int height, DWORD extra = WS_GROUP);
DialogItem RText(std::string text, int id, int x, int y, int width, int height, DWORD extra = WS_GROUP);
DialogItem CText(std::string text, int id, int x, int y, int width, int height, DWORD extra = WS_GROUP);
// An SS_ICON static; text names the icon (as the static's own icon lookup understands it).
DialogItem IconItem(std::string text, int id, int x, int y, int width, int height, DWORD extra = 0);
// Edit, list box and combo box, with a sunken border where the classic statements give one.
DialogItem EditText(int id, int x, int y, int width, int height, DWORD extra = WS_TABSTOP);
DialogItem ListBoxItem(int id, int x, int y, int width, int height, DWORD extra = WS_TABSTOP);
DialogItem ComboBoxItem(int id, int x, int y, int width, int height, DWORD extra = WS_TABSTOP);

} // namespace velk::win
