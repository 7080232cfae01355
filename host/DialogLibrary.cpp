// Dialogs from Lua.

#include "host/DialogLibrary.h"

#include <algorithm>

#include "base/Ascii.h"
#include "base/Windows1252.h"
#include "host/ScriptSupport.h"
#include "platform/control/PropertyFrame.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ListBox.h"
#include "platform/win/DialogCodes.h"
#include "platform/win/DialogManager.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace velk::host {

using namespace script;

namespace {

// Lets Lua scripts drive open dialogs as a user would: read texts, set fields, choose rows, click
// buttons, close. Scripts hold two kinds of userdata, a dialog and an item in it, which carry
// window handles but own no window. Each method first checks through CheckDialog or CheckItem that
// the window still exists, then sends the messages that user input would cause, and those that
// change something pump the message loop before returning. A script gets a dialog from ui.dialog,
// or as the argument of the ui.ondialog handler, which RunDialogHandler calls for a given dialog.
constexpr char DialogMetatable[] = "velk.Dialog";
constexpr char ItemMetatable[] = "velk.DialogItem";
// Registry slot of the one ui.ondialog handler of a Lua state; setting another function replaces
// it.
constexpr char HandlerKey[] = "velk.ondialog";

struct DialogBox {
    HWND dialog;
};

// Keeps the item's id, not its window handle, so CheckItem looks the control up afresh on every
// call. `dialog` is the window that directly holds the item, which for a property frame can be the
// nested page.
struct ItemBox {
    HWND dialog;
    int id;
};

std::string ClassOf(HWND window)
{
    // Zeroed, so a failed GetClassName yields an empty string, which matches none of the class
    // names compared here.
    char name[256] = {};
    GetClassName(window, name, sizeof name);
    return name;
}

bool IsClass(HWND window, std::string_view expected)
{
    return EqualsIgnoringAsciiCase(ClassOf(window), expected);
}

// Leaves a new userdata on the stack. Its metatable has no __gc, so collecting the value never
// touches the window, and no __eq, so two values for one dialog compare unequal in Lua.
void PushDialog(lua_State* state, HWND dialog)
{
    auto* box = static_cast<DialogBox*>(lua_newuserdatauv(state, sizeof(DialogBox), 0));
    box->dialog = dialog;
    luaL_setmetatable(state, DialogMetatable);
}

HWND CheckDialog(lua_State* state, const char* method)
{
    // luaL_testudata returns null for a wrong value instead of raising Lua's own error, so the
    // message can name the method and hint at the ':' call.
    auto* box = static_cast<DialogBox*>(luaL_testudata(state, 1, DialogMetatable));
    if (!box)
        FailArgument(state, std::string("dialog:") + method, 1, "self", "a dialog (call it with ':')");
    // A script may keep the value after the dialog has closed; the stale handle is caught here,
    // before any message is sent to it.
    if (!IsWindow(box->dialog))
        Fail(std::string("dialog:") + method + ": the dialog is closed");
    return box->dialog;
}

HWND CheckItem(lua_State* state, const char* method)
{
    auto* box = static_cast<ItemBox*>(luaL_testudata(state, 1, ItemMetatable));
    if (!box)
        FailArgument(state, std::string("item:") + method, 1, "self", "a dialog item (call it with ':')");
    if (!IsWindow(box->dialog))
        Fail(std::string("item:") + method + ": the dialog is closed");
    // GetDlgItem finds direct children only, which is why the box must hold the item's own parent.
    HWND item = GetDlgItem(box->dialog, box->id);
    if (!item)
        Fail(std::string("item:") + method + ": the dialog has no item " + std::to_string(box->id));
    return item;
}

std::string TextOf(HWND window)
{
    int length = GetWindowTextLength(window);
    // One extra byte for the terminator that GetWindowText writes: for "Name" the length is 4, the
    // buffer 5 and the copied count 4, to which the text is then cut.
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    int copied = GetWindowText(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

// Window texts are in Windows-1252 while scripts work in UTF-8; the explicit length keeps the push
// independent of a terminator.
void PushText(lua_State* state, const std::string& windowsText)
{
    std::string utf8 = Utf8FromWindows1252(windowsText);
    lua_pushlstring(state, utf8.data(), utf8.size());
}

// Runs what the dialog's own buttons would: the command goes to the dialog as a click would send it.
void Command(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    // Only an enabled control of class Button gets a real click. In other cases the command goes
    // straight to the dialog, with a null lParam when there is no such control, so a dialog
    // without a Cancel button can still be cancelled.
    if (button && IsWindowEnabled(button) && IsClass(button, "Button"))
        SendMessage(button, BM_CLICK, 0, 0);
    else
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    win::PumpUntilIdle();
}

// The window that holds item `id`: the dialog itself, or a visible dialog nested in it (the
// active page of a property frame), searched depth first.
HWND HolderOfItem(HWND dialog, int id)
{
    // Direct children win over nested ones, so an id present both in the frame and on its page
    // resolves to the frame's.
    if (GetDlgItem(dialog, id))
        return dialog;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Hidden children are skipped so that an id repeated on several pages resolves to the page
        // on show. Children without children of their own cannot hold an item.
        if (!IsWindowVisible(child) || !GetWindow(child, GW_CHILD))
            continue;
        if (HWND holder = HolderOfItem(child, id))
            return holder;
    }
    return nullptr;
}

int DialogItem(lua_State* state)
{
    return Guarded(state, [&] {
        HWND dialog = CheckDialog(state, "item");
        lua_Integer id = CheckInteger(state, "dialog:item", 2, "id");
        // WM_COMMAND carries the control id in 16 bits, hence the upper limit.
        if (id < 0 || id > 0xFFFF)
            Fail("dialog:item: argument 2 (id): must be between 0 and 65535");
        HWND holder = HolderOfItem(dialog, static_cast<int>(id));
        if (!holder)
            Fail("dialog:item: the dialog has no item " + std::to_string(id));
        auto* box = static_cast<ItemBox*>(lua_newuserdatauv(state, sizeof(ItemBox), 0));
        // Stores the holder, not the dialog the script asked: once a nested page is destroyed its
        // items report a closed dialog, even if the outer frame is still open.
        box->dialog = holder;
        box->id = static_cast<int>(id);
        luaL_setmetatable(state, ItemMetatable);
        return 1;
    });
}

int DialogText(lua_State* state)
{
    return Guarded(state, [&] {
        PushText(state, TextOf(CheckDialog(state, "text")));
        return 1;
    });
}

int DialogOk(lua_State* state)
{
    return Guarded(state, [&] {
        Command(CheckDialog(state, "ok"), IDOK);
        return 0;
    });
}

int DialogCancel(lua_State* state)
{
    return Guarded(state, [&] {
        Command(CheckDialog(state, "cancel"), IDCANCEL);
        return 0;
    });
}

// dialog:page(n) brings the property frame's n-th page (from 1) to the front, as a click on its tab.
int DialogPage(lua_State* state)
{
    return Guarded(state, [&] {
        HWND dialog = CheckDialog(state, "page");
        lua_Integer page = CheckInteger(state, "dialog:page", 2, "page");
        // Tab ids run on from IDC_FIRST_TAB, so page 1 has that id itself and page 3 has
        // IDC_FIRST_TAB + 2. The GetDlgItem test below rejects numbers beyond the last tab.
        const int tabId = control::CPropertyFrame::IDC_FIRST_TAB + static_cast<int>(page) - 1;
        if (page < 1 || page > 0xFF || !GetDlgItem(dialog, tabId))
            Fail("dialog:page: argument 2 (page): the dialog has no page " + std::to_string(page));
        Command(dialog, tabId);
        return 0;
    });
}

// dialog:apply() presses the property frame's Apply button (nothing happens while it is disabled).
int DialogApply(lua_State* state)
{
    return Guarded(state, [&] {
        HWND dialog = CheckDialog(state, "apply");
        HWND apply = GetDlgItem(dialog, control::CPropertyFrame::ID_APPLY_NOW);
        if (!apply)
            Fail("dialog:apply: the dialog has no Apply button");
        // Tested here because Command would send a disabled button's command to the dialog anyway.
        if (IsWindowEnabled(apply))
            Command(dialog, control::CPropertyFrame::ID_APPLY_NOW);
        return 0;
    });
}

int DialogClose(lua_State* state)
{
    return Guarded(state, [&] {
        // WM_CLOSE is a request that the dialog's own procedure answers, so the dialog may still
        // be open when this returns.
        SendMessage(CheckDialog(state, "close"), WM_CLOSE, 0, 0);
        win::PumpUntilIdle();
        return 0;
    });
}

int ItemText(lua_State* state)
{
    return Guarded(state, [&] {
        PushText(state, TextOf(CheckItem(state, "text")));
        return 1;
    });
}

bool IsCombo(HWND item)
{
    return IsClass(item, "ComboBox");
}

// Replaces the whole text and makes sure the owner is notified. A single-line edit sends EN_CHANGE
// by itself when its text is set, so it needs no extra message here.
int ItemSetText(lua_State* state)
{
    return Guarded(state, [&] {
        HWND item = CheckItem(state, "set_text");
        std::string text = CheckWindowsText(state, "item:set_text", 2, "text");
        SetWindowText(item, text.c_str());
        // A combo box tells its owner of an edit only when the user made it; text set here
        // stands for the user's typing, so the owner hears of it as it would of that.
        const auto id = static_cast<WORD>(GetDlgCtrlID(item));
        const auto handle = reinterpret_cast<LPARAM>(item);
        if (IsCombo(item)) {
            // The same order as for typing: CBN_EDITUPDATE comes before the new text is shown,
            // CBN_EDITCHANGE after.
            SendMessage(GetParent(item), WM_COMMAND, MAKEWPARAM(id, CBN_EDITUPDATE), handle);
            SendMessage(GetParent(item), WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), handle);
        } else if (IsClass(item, "Edit") && (GetWindowLong(item, GWL_STYLE) & ES_MULTILINE) != 0) {
            // A multi-line edit, like a combo box, tells only of the user's own changes.
            SendMessage(GetParent(item), WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), handle);
        }
        win::PumpUntilIdle();
        return 0;
    });
}

int ItemClick(lua_State* state)
{
    return Guarded(state, [&] {
        HWND item = CheckItem(state, "click");
        // BM_CLICK is sent directly to the window, so the disabled state that would stop a user's
        // mouse has to be checked here.
        if (!IsWindowEnabled(item))
            Fail("item:click: the item is disabled");
        SendMessage(item, BM_CLICK, 0, 0);
        win::PumpUntilIdle();
        return 0;
    });
}

// Takes a row's text or its number, counted from 0, sets the selection and then tells the owner.
// The box's own parent gets the notification, which for a page's item is the page.
int ItemSelect(lua_State* state)
{
    return Guarded(state, [&] {
        HWND item = CheckItem(state, "select");
        bool combo = IsCombo(item);
        if (!combo && !IsClass(item, "ListBox"))
            Fail("item:select: the item is a " + ClassOf(item) + ", not a list or combo box");
        LRESULT row = 0;
        // Tests the actual type, since lua_isstring also accepts numbers: select(2) means the
        // third row, select("2") the row whose text is 2.
        if (lua_type(state, 2) == LUA_TSTRING) {
            std::string text = CheckWindowsText(state, "item:select", 2, "row");
            // Start index -1 searches from the first row. The match covers the whole text but
            // ignores case.
            row = SendMessage(item, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(text.c_str()));
            if (row < 0)
                Fail("item:select: no row \"" + Utf8FromWindows1252(text) + "\"");
        } else {
            // Row -1 clears the selection, as a user who leaves no row chosen.
            row = static_cast<LRESULT>(CheckInteger(state, "item:select", 2, "row"));
            LRESULT count = SendMessage(item, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
            // With three rows, -1 to 2 are accepted; an empty list accepts only -1.
            if (row < -1 || row >= count)
                Fail("item:select: row " + std::to_string(row) + " is not between -1 and " + std::to_string(count - 1));
        }
        SendMessage(item, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        // A user's choice notifies the dialog; the message alone does not.
        WORD code = combo ? CBN_SELCHANGE : LBN_SELCHANGE;
        SendMessage(GetParent(item), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(item), code), reinterpret_cast<LPARAM>(item));
        win::PumpUntilIdle();
        return 0;
    });
}

// Returns the row counted from 0, as item:select takes it, or nil when the control reports a
// negative value for no selection.
int ItemSelected(lua_State* state)
{
    return Guarded(state, [&] {
        HWND item = CheckItem(state, "selected");
        LRESULT row = SendMessage(item, IsCombo(item) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
        if (row < 0)
            lua_pushnil(state);
        else
            lua_pushinteger(state, row);
        return 1;
    });
}

int ItemItems(lua_State* state)
{
    return Guarded(state, [&] {
        HWND item = CheckItem(state, "items");
        bool combo = IsCombo(item);
        // The control answers with a negative number on error, which becomes 0 and gives an empty
        // table; lists are cut at 100000 rows.
        LRESULT count = std::clamp<LRESULT>(SendMessage(item, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0), 0, 100000);
        lua_createtable(state, static_cast<int>(count), 0);
        for (LRESULT row = 0; row < count; ++row) {
            LRESULT length = SendMessage(item, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
            std::string text(static_cast<std::size_t>(std::clamp<LRESULT>(length, 0, 65535)) + 1, '\0');
            // A row whose length query failed is not fetched and becomes an empty string, so the
            // later rows keep their positions.
            LRESULT copied = length < 0 ? 0
                                        : SendMessage(item, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(row),
                                                      reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(text.size()) - 1)));
            PushText(state, text);
            // Lua tables start at 1, the control's rows at 0: the text at items()[1] belongs to
            // row 0 of item:select and item:selected. lua_rawseti also pops the text, leaving the
            // table on top.
            lua_rawseti(state, -2, row + 1);
        }
        return 1;
    });
}

int ItemChecked(lua_State* state)
{
    return Guarded(state, [&] {
        // True only for BST_CHECKED, so the undetermined state of a three-state box reads as
        // false.
        lua_pushboolean(state, SendMessage(CheckItem(state, "checked"), BM_GETCHECK, 0, 0) == BST_CHECKED);
        return 1;
    });
}

int ItemEnabled(lua_State* state)
{
    return Guarded(state, [&] {
        lua_pushboolean(state, IsWindowEnabled(CheckItem(state, "enabled")));
        return 1;
    });
}

int ItemVisible(lua_State* state)
{
    return Guarded(state, [&] {
        // IsWindowVisible also looks at the parents, so an item on a hidden page reads as false
        // even if it is not hidden itself.
        lua_pushboolean(state, IsWindowVisible(CheckItem(state, "visible")));
        return 1;
    });
}

int UiOnDialog(lua_State* state)
{
    return Guarded(state, [&] {
        if (!lua_isnoneornil(state, 1) && !lua_isfunction(state, 1))
            FailArgument(state, "ui.ondialog", 1, "handler", "a function or nil");
        // Brings the stack to exactly one value: extra arguments are dropped, and a call without
        // arguments gets a nil. Storing nil removes the handler.
        lua_settop(state, 1);
        lua_setfield(state, LUA_REGISTRYINDEX, HandlerKey);
        return 0;
    });
}

int UiDialog(lua_State* state)
{
    return Guarded(state, [&] {
        HWND dialog = ActiveDialog();
        if (dialog)
            PushDialog(state, dialog);
        else
            lua_pushnil(state);
        return 1;
    });
}

// Registers a metatable whose __index is a separate table of the methods, and leaves the stack as
// it was. `methods` must end with a null entry, where luaL_setfuncs stops.
void NewMetatable(lua_State* state, const char* name, const luaL_Reg* methods)
{
    luaL_newmetatable(state, name);
    lua_newtable(state);
    luaL_setfuncs(state, methods, 0);
    lua_setfield(state, -2, "__index");
    lua_pop(state, 1);
}

} // namespace

HWND ActiveDialog()
{
    // GetActiveWindow sees only windows of the calling thread, so this must run on the thread that
    // shows the dialogs.
    HWND active = GetActiveWindow();
    return active && IsWindow(active) && IsClass(active, WC_DIALOG) ? active : nullptr;
}

// Expects the table that receives `ondialog` and `dialog` on top of the stack and leaves it there;
// the metatables go to the registry.
void AddDialogFunctions(lua_State* state)
{
    const luaL_Reg dialogMethods[] = {{"item", DialogItem}, {"text", DialogText}, {"ok", DialogOk},
                                      {"cancel", DialogCancel}, {"close", DialogClose}, {"page", DialogPage},
                                      {"apply", DialogApply},   {nullptr, nullptr}};
    NewMetatable(state, DialogMetatable, dialogMethods);
    const luaL_Reg itemMethods[] = {{"text", ItemText},         {"set_text", ItemSetText}, {"click", ItemClick},
                                    {"select", ItemSelect},     {"selected", ItemSelected}, {"items", ItemItems},
                                    {"checked", ItemChecked},   {"enabled", ItemEnabled},  {"visible", ItemVisible},
                                    {nullptr, nullptr}};
    NewMetatable(state, ItemMetatable, itemMethods);
    lua_pushcfunction(state, UiOnDialog);
    lua_setfield(state, -2, "ondialog");
    lua_pushcfunction(state, UiDialog);
    lua_setfield(state, -2, "dialog");
}

// Calls the script's handler with the dialog. `handled` tells whether a handler was set, which the
// result alone does not: false also comes back when the handler fails. `error` is written only on
// failure, and the stack is restored on every path.
bool RunDialogHandler(lua_State* state, HWND dialog, std::string& error, bool& handled)
{
    handled = false;
    int base = lua_gettop(state);
    if (lua_getfield(state, LUA_REGISTRYINDEX, HandlerKey) != LUA_TFUNCTION) {
        lua_settop(state, base);
        return false;
    }
    handled = true;
    lua_pushcfunction(state, TracebackHandler);
    // Moves the traceback function below the handler. With base 5 the stack is then traceback at
    // 6, handler at 7 and dialog at 8; lua_pcall takes 6 as its message handler and leaves one
    // result at 7.
    lua_insert(state, base + 1);
    PushDialog(state, dialog);
    int status = LUA_OK;
    {
        ScriptRuntime::HandlerScope scope(state, "the ui.ondialog handler");
        ScriptRuntime::ProtectedScope protect(state);
        status = lua_pcall(state, 1, 1, base + 1);
    }
    bool again = false;
    // An error value need not be a string; lua_tostring gives null for a table, from which a
    // std::string must not be built. The text is copied before lua_settop drops the value.
    if (status != LUA_OK)
        error = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "error in the error handler";
    else
        again = lua_toboolean(state, -1) != 0;
    lua_settop(state, base);
    // True when the handler ran without error and either returned a true value or closed the
    // dialog, as by dialog:ok(). A handler that returns nothing and leaves the dialog open gives
    // false.
    return status == LUA_OK && (again || !IsWindow(dialog));
}

} // namespace velk::host
