// The `ui` table of a form's Lua state: input, time, screenshots, message boxes, events, the
// clipboard and window inspection, driven through the backend as a user would.

#include "host/UiLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <new>

#include "base/Ascii.h"
#include "base/Windows1252.h"
#include "host/DialogLibrary.h"
#include "host/FormFolder.h"
#include "host/FormRun.h"
#include "host/ScriptSupport.h"
#include "platform/gfx/ImageIO.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ListBox.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace velk::host {

using namespace com;
using namespace script;

namespace {

// No list is inspected past this many rows, whatever a window answers.
constexpr LRESULT MaximumInspectedRows = 100000;

// Upvalue 1 is the light userdata that OpenUiLibrary gives each function of the table. The index
// refers to the C function now running, so this works only inside a function registered with those
// upvalues, and the run must outlive the calls.
FormRun& RunOf(lua_State* state)
{
    return *static_cast<FormRun*>(lua_touserdata(state, lua_upvalueindex(1)));
}

// The path of a file that ui.screenshot or ui.save writes, as the table's access allows.
std::filesystem::path WritablePath(lua_State* state, const std::string& call, const std::string& path)
{
    // Upvalue 3 holds the access as an integer. With Any the path is taken as the script wrote it;
    // every other value goes through ConfinedPath.
    if (static_cast<UiFileAccess>(lua_tointeger(state, lua_upvalueindex(3))) == UiFileAccess::Any)
        return path;
    return ConfinedPath(state, call, path);
}

std::string Call(const char* name)
{
    return std::string("ui.") + name;
}

// A control global, a window handle from ui.target/ui.form, or a control's name.
HWND CheckTarget(lua_State* state, FormRun& run, const std::string& call, int index)
{
    // The kinds of target are told apart by the value's type, and each branch either sets window
    // or fails. The shared check at the end then covers all of them.
    HWND window = nullptr;
    if (IDispatch* object = ScriptEngine::DispatchAt(state, index)) {
        auto& controls = run.Form().Controls();
        // The control is found by the identity of its object pointer, not by name, so an object
        // from elsewhere is refused even if it is of the same class.
        auto found = std::find_if(controls.begin(), controls.end(), [&](const auto& control) { return control->object.Get() == object; });
        if (found == controls.end())
            Fail(call + ": argument " + std::to_string(index) + " (target): that object is not a control of the form");
        window = run.Form().WindowOf(**found);
        if (!window)
            Fail(call + ": argument " + std::to_string(index) + " (target): control '" +
                 Utf8FromWindows1252((*found)->description.name) + "' has no window");
    } else if (lua_type(state, index) == LUA_TSTRING) {
        // The type is compared with LUA_TSTRING because lua_isstring would also accept a number;
        // here a number ends in the argument error below. The name is converted to Windows-1252,
        // the encoding Find is given throughout.
        std::string name = CheckWindowsText(state, call, index, "target");
        FormControl* control = run.Form().Find(name);
        if (!control)
            Fail(call + ": argument " + std::to_string(index) + " (target): no control named '" + Utf8FromWindows1252(name) + "'");
        window = run.Form().WindowOf(*control);
        if (!window)
            Fail(call + ": argument " + std::to_string(index) + " (target): control '" + Utf8FromWindows1252(name) + "' has no window");
    } else if (lua_type(state, index) == LUA_TLIGHTUSERDATA) {
        // The pointer comes from the script as it is. It is not used as a window before IsWindow
        // below has accepted it.
        window = static_cast<HWND>(lua_touserdata(state, index));
    } else {
        FailArgument(state, call, index, "target", "a control, a window or a control's name");
    }
    // A script may keep a handle from ui.target after its window was destroyed, so existence is
    // checked at each use and not when the handle was handed out.
    if (!IsWindow(window))
        Fail(call + ": argument " + std::to_string(index) + " (target): the window no longer exists");
    return window;
}

win::MouseButton CheckButton(lua_State* state, const std::string& call, int index)
{
    // A missing or nil button means the left one. Names are compared exactly, so "Left" is an
    // error.
    std::optional<std::string> name = OptionalText(state, call, index, "button");
    if (!name || *name == "left")
        return win::MouseButton::Left;
    if (*name == "right")
        return win::MouseButton::Right;
    if (*name == "middle")
        return win::MouseButton::Middle;
    Fail(call + ": argument " + std::to_string(index) + " (button): expected \"left\", \"right\" or \"middle\", got \"" + *name + "\"");
}

// The client point (x, y) at `index`, index + 1 on the screen; the centre when both are absent
// and `optional` is set.
POINT CheckPoint(lua_State* state, const std::string& call, HWND window, int index, bool optional)
{
    POINT point{};
    // The centre is used only when both coordinates are absent. With just one given, the other
    // branch runs and reports the missing one by name.
    if (optional && lua_isnoneornil(state, index) && lua_isnoneornil(state, index + 1)) {
        RECT client;
        GetClientRect(window, &client);
        // A client rectangle starts at (0, 0), so right and bottom are its size: a client area of
        // 101 by 40 gives (50, 20).
        point = {client.right / 2, client.bottom / 2};
    } else {
        lua_Integer x = CheckInteger(state, call, index, "x");
        lua_Integer y = CheckInteger(state, call, index + 1, "y");
        // Mouse messages carry each coordinate in 16 signed bits, so a larger value would arrive
        // as another point: 40000 would read as -25536. The check comes before the narrowing to
        // LONG.
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
            Fail(call + ": the point (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the coordinate range");
        point = {static_cast<LONG>(x), static_cast<LONG>(y)};
    }
    // The backend's mouse functions are given screen points, so callers must not convert the
    // result again.
    ClientToScreen(window, &point);
    return point;
}

struct KeyName {
    const char* name;
    int virtualKey;
};

// CheckKey compares these names exactly, case included. A name added here is accepted by ui.key,
// ui.keydown and ui.keyup alike.
constexpr std::array namedKeys{
    KeyName{"Down", VK_DOWN},        KeyName{"Up", VK_UP},         KeyName{"Left", VK_LEFT},
    KeyName{"Right", VK_RIGHT},      KeyName{"Home", VK_HOME},     KeyName{"End", VK_END},
    KeyName{"PageUp", VK_PRIOR},     KeyName{"PageDown", VK_NEXT}, KeyName{"Insert", VK_INSERT},
    KeyName{"Delete", VK_DELETE},    KeyName{"Backspace", VK_BACK}, KeyName{"Enter", VK_RETURN},
    KeyName{"Escape", VK_ESCAPE},    KeyName{"Tab", VK_TAB},       KeyName{"Space", VK_SPACE},
    KeyName{"Shift", VK_SHIFT},      KeyName{"Ctrl", VK_CONTROL},  KeyName{"Alt", VK_MENU},
};

int CheckKey(lua_State* state, const std::string& call, int index)
{
    // The name is tried as a named key, then as a function key, then as a single letter or digit.
    // What matches none of them reaches the failure at the end.
    std::string name = CheckText(state, call, index, "key");
    for (const KeyName& key : namedKeys) {
        if (name == key.name)
            return key.virtualKey;
    }
    // "F" alone is too short for this branch and is taken as the letter below. "F5" gives 5 and so
    // VK_F1 + 4; "F13" passes the digit test but not the range, and ends as an unknown key.
    if (name.size() >= 2 && name[0] == 'F' && std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        int number = std::atoi(name.c_str() + 1);
        if (number >= 1 && number <= 12)
            return VK_F1 + number - 1;
    }
    if (name.size() == 1) {
        // The virtual key codes of letters and digits are their ASCII codes, with letters in upper
        // case: "a" becomes 97 - 97 + 65 = 65. "A" and "a" therefore name the same key; a capital
        // needs "shift" among the modifiers.
        char c = name[0];
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 'A';
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return c;
    }
    // The names people try first from other tools, and where the rest are listed.
    std::string hint = name == "Return" ? "; Return is \"Enter\"" : name == "Esc" ? "; Esc is \"Escape\"" : name == "Control" ? "; Control is \"Ctrl\"" : "";
    Fail(call + ": argument " + std::to_string(index) + " (key): unknown key name \"" + name + "\"" + hint +
         " (the key names are in docs/scripting.md)");
}

// The modifier keys of a table like {"shift", "ctrl"}.
std::vector<int> CheckModifiers(lua_State* state, const std::string& call, int index)
{
    // The keys keep the table's order, and nil gives an empty list. Callers press them in this
    // order and let them go in reverse. A bad item fails here, before the caller has pressed
    // anything.
    std::vector<int> keys;
    if (lua_isnoneornil(state, index))
        return keys;
    if (!lua_istable(state, index))
        FailArgument(state, call, index, "modifiers", "a table like {\"shift\", \"ctrl\", \"alt\"}");
    // rawlen looks at the sequence part, without metamethods. Named fields such as {shift = true}
    // are not seen and give no modifiers.
    lua_Integer count = static_cast<lua_Integer>(lua_rawlen(state, index));
    for (lua_Integer item = 1; item <= count; ++item) {
        lua_rawgeti(state, index, item);
        // The type is tested first because lua_tostring would turn a number in place into a string
        // and gives null for a table. The text is copied before the pop, after which Lua may
        // collect the string.
        std::string name = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "";
        lua_pop(state, 1);
        // Zero marks an unknown name, including the empty one that stands for an item that is not
        // a string.
        int key = name == "shift" ? VK_SHIFT : name == "ctrl" ? VK_CONTROL : name == "alt" ? VK_MENU : 0;
        if (key == 0)
            Fail(call + ": argument " + std::to_string(index) + " (modifiers): item " + std::to_string(item) +
                 " must be \"shift\", \"ctrl\" or \"alt\"");
        keys.push_back(key);
    }
    return keys;
}

void SetField(lua_State* state, const char* name, lua_Integer value)
{
    // The table to fill must be on top of the stack. Once the value is pushed the table is at -2,
    // and lua_setfield takes the value off again, so the stack ends as it began.
    lua_pushinteger(state, value);
    lua_setfield(state, -2, name);
}

void SetField(lua_State* state, const char* name, const std::string& windowsText)
{
    // The text must be Windows-1252; passing UTF-8 would convert it twice. It is pushed with its
    // length, so a zero byte inside does not cut it short.
    std::string utf8 = Utf8FromWindows1252(windowsText);
    lua_pushlstring(state, utf8.data(), utf8.size());
    lua_setfield(state, -2, name);
}

void PushRect(lua_State* state, const RECT& rect)
{
    lua_createtable(state, 4, 0);
    // The order is left, top, right, bottom at indexes 1 to 4: edges, not a width and a height.
    // The new table stays on the stack for the caller to store.
    const LONG values[] = {rect.left, rect.top, rect.right, rect.bottom};
    for (int index = 0; index < 4; ++index) {
        lua_pushinteger(state, values[index]);
        lua_rawseti(state, -2, index + 1);
    }
}

std::string WindowText(HWND window)
{
    // The buffer has one byte more than the reported length for the terminator, and the text is
    // then cut to what was really copied. For "Hello" that is 6 bytes, 5 copied, size 5. A failed
    // copy gives an empty string.
    int length = GetWindowTextLength(window);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    int copied = GetWindowText(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

std::string ClassOf(HWND window)
{
    // Window class names have at most 256 characters. The buffer starts zeroed, so a failed call
    // gives an empty name, which matches none of the classes compared.
    char name[256] = {};
    GetClassName(window, name, sizeof name);
    return name;
}

bool SameClass(const std::string& name, const char* expected)
{
    return EqualsIgnoringAsciiCase(name, expected);
}

// items, selected, top and itemheight of a list box or a combo box.
void PushListState(lua_State* state, HWND window, bool combo, DWORD style)
{
    // List boxes and combo boxes answer the same questions under different message numbers, so the
    // messages are picked once and the loop is shared. The window's table must be on top of the
    // stack.
    UINT getCount = combo ? CB_GETCOUNT : LB_GETCOUNT;
    UINT getTextLength = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    UINT getText = combo ? CB_GETLBTEXT : LB_GETTEXT;
    // An error answer is negative and becomes zero rows.
    LRESULT count = std::clamp<LRESULT>(SendMessage(window, getCount, 0, 0), 0, MaximumInspectedRows);
    lua_createtable(state, static_cast<int>(count), 0);
    for (LRESULT row = 0; row < count; ++row) {
        LRESULT length = SendMessage(window, getTextLength, static_cast<WPARAM>(row), 0);
        std::string text(static_cast<std::size_t>(std::clamp<LRESULT>(length, 0, 65535)) + 1, '\0');
        // A row whose length is an error is not asked for its text but is still pushed, as an
        // empty string, so the rows after it keep their places.
        LRESULT copied = length < 0 ? 0 : SendMessage(window, getText, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(text.size()) - 1)));
        std::string utf8 = Utf8FromWindows1252(text);
        lua_pushlstring(state, utf8.data(), utf8.size());
        // Row 0 goes to index 1, as Lua sequences start at one. The row numbers in "selected" and
        // "top" stay zero-based, so the text of a selected row is items[row + 1].
        lua_rawseti(state, -2, row + 1);
    }
    lua_setfield(state, -2, "items");

    lua_newtable(state);
    // With several rows selectable LB_GETCURSEL does not tell the selection, so each row is asked.
    // The test is for above zero because the error answer is -1.
    if (!combo && (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) {
        int next = 1;
        for (LRESULT row = 0; row < count; ++row) {
            if (SendMessage(window, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0) {
                lua_pushinteger(state, row);
                lua_rawseti(state, -2, next++);
            }
        }
    } else if (LRESULT selected = SendMessage(window, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0); selected != LB_ERR) {
        // CB_ERR has the same value as LB_ERR, so one comparison serves both kinds. With nothing
        // selected the table stays empty; it is never nil.
        lua_pushinteger(state, selected);
        lua_rawseti(state, -2, 1);
    }
    lua_setfield(state, -2, "selected");
    SetField(state, "top", static_cast<lua_Integer>(SendMessage(window, combo ? CB_GETTOPINDEX : LB_GETTOPINDEX, 0, 0)));
    SetField(state, "itemheight", static_cast<lua_Integer>(SendMessage(window, combo ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT, 0, 0)));
    if (combo) {
        lua_pushboolean(state, SendMessage(window, CB_GETDROPPEDSTATE, 0, 0) != 0);
        lua_setfield(state, -2, "dropped");
    }
}

void PushWindow(lua_State* state, HWND window, int depth)
{
    // Each level of the tree leaves its own table and its children table on the stack while it
    // goes down, and the fields need a few slots more. The room is therefore asked for at every
    // level.
    lua_checkstack(state, 8);
    lua_newtable(state);
    std::string className = ClassOf(window);
    SetField(state, "class", className);
    SetField(state, "text", WindowText(window));
    RECT rect;
    GetWindowRect(window, &rect);
    PushRect(state, rect);
    lua_setfield(state, -2, "rect");
    RECT client;
    GetClientRect(window, &client);
    PushRect(state, client);
    lua_setfield(state, -2, "client");
    lua_pushboolean(state, IsWindowVisible(window));
    lua_setfield(state, -2, "visible");
    lua_pushboolean(state, IsWindowEnabled(window));
    lua_setfield(state, -2, "enabled");
    lua_pushboolean(state, GetFocus() == window);
    lua_setfield(state, -2, "focus");
    DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    SetField(state, "style", static_cast<lua_Integer>(style));
    // The handle is in the result so that a script can pass a child it found here to any function
    // that takes a target.
    lua_pushlightuserdata(state, window);
    lua_setfield(state, -2, "window");
    // ComboLBox is the class of a combo box's drop-down list; it answers the list box messages.
    if (SameClass(className, "ListBox") || SameClass(className, "ComboLBox"))
        PushListState(state, window, false, style);
    else if (SameClass(className, "ComboBox"))
        PushListState(state, window, true, style);
    else if (SameClass(className, "Edit")) {
        DWORD start = 0;
        DWORD end = 0;
        // The positions are taken through the pointers because the message's return value packs
        // them into 16 bits each. They count from zero, and end is the position after the last
        // selected character; equal values mean a bare caret.
        SendMessage(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        lua_createtable(state, 2, 0);
        lua_pushinteger(state, start);
        lua_rawseti(state, -2, 1);
        lua_pushinteger(state, end);
        lua_rawseti(state, -2, 2);
        lua_setfield(state, -2, "selection");
    }
    // Every window gets a children table, empty when it has none or when the depth limit is
    // reached, so scripts can loop over it without a test. The window asked for has depth 0.
    lua_newtable(state);
    int next = 1;
    // Deep trees are cut off rather than exhausting the Lua stack.
    if (depth < 32) {
        // The children come in z-order, topmost first.
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            PushWindow(state, child, depth + 1);
            lua_rawseti(state, -2, next++);
        }
    }
    lua_setfield(state, -2, "children");
}

int Idle(FormRun& run)
{
    // Messages are handled first, because handling them may bring up the message boxes that are
    // noted next. The zero is the number of Lua results, so that functions without a result can
    // end with return Idle(run).
    run.Backend().Pump();
    run.NoteMessageBoxes();
    return 0;
}

// --- the functions of the table ----------------------------------------------------------

int UiClick(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("click");
        // The target comes first because the point is relative to its client area. To give a
        // button without a point, a script passes nil for both coordinates: the button stays
        // argument 4.
        HWND window = CheckTarget(state, run, call, 1);
        POINT point = CheckPoint(state, call, window, 2, true);
        // The button's name is checked while the arguments are evaluated, so a wrong one fails
        // before any input is sent.
        run.Backend().Click(point, CheckButton(state, call, 4));
        return Idle(run);
    });
}

int UiDoubleClick(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("dblclick");
        HWND window = CheckTarget(state, run, call, 1);
        // The arguments are those of ui.click, with the centre as the default point.
        POINT point = CheckPoint(state, call, window, 2, true);
        run.Backend().DoubleClick(point, CheckButton(state, call, 4));
        return Idle(run);
    });
}

int PressOrRelease(lua_State* state, const char* name, bool press)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call(name);
        HWND window = CheckTarget(state, run, call, 1);
        // Unlike a click, a press or release needs its point: the two halves of a drag normally
        // happen at different places.
        POINT point = CheckPoint(state, call, window, 2, false);
        win::MouseButton button = CheckButton(state, call, 4);
        if (press)
            run.Backend().PressButton(button, point);
        else
            run.Backend().ReleaseButton(button, point);
        return Idle(run);
    });
}

int UiPress(lua_State* state)
{
    return PressOrRelease(state, "press", true);
}

int UiRelease(lua_State* state)
{
    return PressOrRelease(state, "release", false);
}

int UiMove(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("move");
        HWND window = CheckTarget(state, run, call, 1);
        POINT point = CheckPoint(state, call, window, 2, false);
        // Buttons named here are held for the move: those not down yet go down where the
        // pointer is now, as a user starting a drag there would.
        if (!lua_isnoneornil(state, 4)) {
            if (!lua_istable(state, 4))
                FailArgument(state, call, 4, "buttons", "a table like {\"left\"}");
            lua_Integer count = static_cast<lua_Integer>(lua_rawlen(state, 4));
            for (lua_Integer item = 1; item <= count; ++item) {
                lua_rawgeti(state, 4, item);
                // CheckButton reads from a stack index, so the item just pushed is checked in
                // place at the top and popped afterwards.
                win::MouseButton button = CheckButton(state, call, lua_gettop(state));
                lua_pop(state, 1);
                int virtualKey = button == win::MouseButton::Left ? VK_LBUTTON : button == win::MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
                // The high bit of the answer means the key is down, which makes the SHORT
                // negative. Zero or more is a button that is up, so one already held is not
                // pressed twice.
                if (GetAsyncKeyState(virtualKey) >= 0) {
                    POINT current;
                    GetCursorPos(&current);
                    run.Backend().PressButton(button, current);
                }
            }
        }
        // The move comes after the presses, so the window under the old position gets the button
        // down and can capture the mouse. Nothing here lets the buttons go again.
        run.Backend().MoveMouse(point);
        return Idle(run);
    });
}

int UiKey(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("key");
        // The key and the modifiers are both checked before the first key goes down, so a wrong
        // name leaves no modifier held.
        int key = CheckKey(state, call, 1);
        std::vector<int> modifiers = CheckModifiers(state, call, 2);
        for (int modifier : modifiers)
            run.Backend().KeyDown(modifier);
        run.Backend().PressKey(key);
        // Modifiers are released in reverse: {"ctrl", "shift"} gives Ctrl down, Shift down, the
        // key, Shift up, Ctrl up.
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
            run.Backend().KeyUp(*modifier);
        return Idle(run);
    });
}

int UiKeyDown(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("keydown");
        int key = CheckKey(state, call, 1);
        std::vector<int> modifiers = CheckModifiers(state, call, 2);
        // The repeat count is checked before any key goes down. Left out, it counts as 1.
        std::optional<lua_Integer> repeat = OptionalInteger(state, call, 3, "repeat");
        if (repeat && (*repeat < 1 || *repeat > 1000))
            Fail(call + ": argument 3 (repeat): must be between 1 and 1000");
        // The modifiers go down once, before the key, and stay down together with it until
        // ui.keyup is called with the same names.
        for (int modifier : modifiers)
            run.Backend().KeyDown(modifier);
        // Several downs without an up between them are what a held key sends as it repeats.
        for (lua_Integer time = 0; time < repeat.value_or(1); ++time)
            run.Backend().KeyDown(key);
        return Idle(run);
    });
}

int UiKeyUp(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("keyup");
        int key = CheckKey(state, call, 1);
        std::vector<int> modifiers = CheckModifiers(state, call, 2);
        // The key goes up before its modifiers, so the window sees them still held when the key is
        // released.
        run.Backend().KeyUp(key);
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
            run.Backend().KeyUp(*modifier);
        return Idle(run);
    });
}

// Letters, digits, space, Enter and Tab are typed as key presses (with Shift for capitals), so
// the focus window sees key down, WM_CHAR and key up; other characters arrive as WM_CHAR alone.
int UiType(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        // In Windows-1252 each character is one byte, so the loop below can go byte by byte
        // without splitting one.
        std::string text = CheckWindowsText(state, Call("type"), 1, "text");
        for (char c : text) {
            int key = 0;
            bool shift = false;
            if (c >= 'a' && c <= 'z')
                key = c - 'a' + 'A';
            else if (c >= 'A' && c <= 'Z')
                key = c, shift = true;
            else if (c >= '0' && c <= '9')
                key = c;
            else if (c == ' ')
                key = VK_SPACE;
            else if (c == '\n')
                key = VK_RETURN;
            else if (c == '\t')
                key = VK_TAB;
            if (key == 0) {
                run.Backend().TypeText(std::string(1, c));
                continue;
            }
            // Shift is held for one letter at a time, so a run of capitals presses and releases it
            // for each.
            if (shift)
                run.Backend().KeyDown(VK_SHIFT);
            run.Backend().PressKey(key);
            if (shift)
                run.Backend().KeyUp(VK_SHIFT);
        }
        return Idle(run);
    });
}

int UiFocus(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        HWND window = CheckTarget(state, run, Call("focus"), 1);
        // The focus is set directly, without a click, so the window gets no mouse messages and a
        // caret is not moved by one.
        SetFocus(window);
        return Idle(run);
    });
}

int UiAdvance(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        lua_Integer milliseconds = CheckInteger(state, Call("advance"), 1, "ms");
        // The range is checked before the cast, because a negative number would become a very
        // large DWORD. The upper bound is one day, 24 * 3600 * 1000 = 86400000.
        if (milliseconds < 0 || milliseconds > 24 * 3600 * 1000)
            Fail(Call("advance") + ": argument 1 (ms): must be between 0 and 86400000");
        run.Backend().AdvanceTime(static_cast<DWORD>(milliseconds));
        return Idle(run);
    });
}

int UiIdle(lua_State* state)
{
    // This gives a script the same step that most of the other functions end with: pending
    // messages are handled without any input being sent.
    return Guarded(state, [&] { return Idle(RunOf(state)); });
}

int UiScreenshot(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("screenshot");
        std::string path = CheckText(state, call, 1, "path");
        // Pending messages are handled first, so that repaints still waiting are in the picture.
        // The target is looked up afterwards and so is checked against the windows that are left.
        Idle(run);
        gfx::Surface surface = lua_isnoneornil(state, 2) ? run.Backend().Screenshot()
                                                         : run.Backend().Screenshot(CheckTarget(state, run, call, 2));
        // The path goes through the table's access check before SavePng is called. What is written
        // is a PNG, whatever the file's extension.
        auto saved = gfx::SavePng(surface, WritablePath(state, call, path).string());
        if (!saved)
            Fail(call + ": " + saved.GetError().Text());
        return 0;
    });
}

// The last composed screen, kept while nothing the screen shows has changed (every paint, window
// change, caret and scroll moves the screen's generation on), so that a run of pixel reads costs
// one composition.
struct ScreenCache {
    unsigned long generation = 0; // 0: nothing composed yet (the screen's generation starts at 1)
    gfx::Surface screen;
};

const gfx::Surface& ComposedScreen(lua_State* state, FormRun& run)
{
    // Upvalue 2 is the cache, one object shared by all the functions of the table. The reference
    // given back holds until the next composition replaces the picture, so callers should read
    // from it at once.
    auto& cache = *static_cast<ScreenCache*>(lua_touserdata(state, lua_upvalueindex(2)));
    if (cache.generation == 0 || cache.generation != win::ScreenGeneration()) {
        cache.screen = run.Backend().Screenshot();
        // Read after composing: what the composition itself painted is in the picture.
        cache.generation = win::ScreenGeneration();
    }
    return cache.screen;
}

int CollectScreenCache(lua_State* state)
{
    // Lua frees the block itself but knows nothing of the C++ object in it. Only the destructor is
    // run here, which releases the picture; deleting the object would free the memory twice.
    static_cast<ScreenCache*>(lua_touserdata(state, 1))->~ScreenCache();
    return 0;
}

int UiPixel(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("pixel");
        POINT point{static_cast<LONG>(CheckInteger(state, call, 1, "x")), static_cast<LONG>(CheckInteger(state, call, 2, "y"))};
        // With a target the point is in its client area; without one it is already a screen point.
        if (!lua_isnoneornil(state, 3))
            ClientToScreen(CheckTarget(state, run, call, 3), &point);
        // Pending messages are handled before the cache is asked. A repaint they cause moves the
        // generation on, and the picture is composed anew.
        Idle(run);
        const gfx::Surface& screen = ComposedScreen(state, run);
        // Width and height are themselves outside: on a screen 800 wide the last column is 799.
        // The point in the message is the screen point, after any conversion from a client area.
        if (point.x < 0 || point.y < 0 || point.x >= screen.Width() || point.y >= screen.Height())
            Fail(call + ": the point (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ") is off the screen");
        COLORREF color = gfx::ColorFromPixel(screen.At(point.x, point.y));
        // Three separate results, red, green and blue, each from 0 to 255.
        lua_pushinteger(state, GetRValue(color));
        lua_pushinteger(state, GetGValue(color));
        lua_pushinteger(state, GetBValue(color));
        return 3;
    });
}

int UiMessageBoxes(lua_State* state)
{
    return Guarded(state, [&] {
        // No messages are handled here, so a box that a waiting message would bring up appears
        // only after a later call that idles.
        std::vector<win::MessageBoxRecord> boxes = RunOf(state).TakeMessageBoxes();
        lua_createtable(state, static_cast<int>(boxes.size()), 0);
        for (std::size_t index = 0; index < boxes.size(); ++index) {
            lua_createtable(state, 0, 3);
            SetField(state, "caption", boxes[index].caption);
            SetField(state, "text", boxes[index].text);
            SetField(state, "style", static_cast<lua_Integer>(boxes[index].style));
            lua_rawseti(state, -2, static_cast<lua_Integer>(index + 1));
        }
        return 1;
    });
}

// The refusal beeps since the last call.
int UiBeeps(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        // Waiting messages are handled before the count is read, so beeps they cause belong to
        // this call.
        Idle(run);
        const int now = run.Backend().Beeps();
        // The backend's count is a running total, and beepsSeen keeps what was reported. With 3
        // seen and 5 now, the script gets 2 and beepsSeen becomes 5.
        lua_pushinteger(state, now - std::exchange(run.beepsSeen, now));
        return 1;
    });
}

int UiAnswer(lua_State* state)
{
    return Guarded(state, [&] {
        std::string call = Call("answer");
        std::string name = CheckText(state, call, 1, "answer");
        constexpr std::array<std::pair<const char*, int>, 7> answers{
            {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}, {"abort", IDABORT}, {"retry", IDRETRY}, {"ignore", IDIGNORE}}};
        // The names are lower case and compared exactly; a missing name is an error here, not a
        // default.
        auto found = std::find_if(answers.begin(), answers.end(), [&](const auto& answer) { return name == answer.first; });
        if (found == answers.end())
            Fail(call + ": argument 1 (answer): expected \"ok\", \"cancel\", \"yes\", \"no\", \"abort\", \"retry\" or \"ignore\", got \"" + name + "\"");
        // The answer is queued for a box still to come, so a script calls this before the action
        // that brings up the box.
        RunOf(state).Backend().QueueMessageBoxAnswer(found->second);
        return 0;
    });
}

// Every event since the previous call; with a name, only those of that control or of that
// event name are returned (the others are dropped all the same).
int UiEvents(lua_State* state)
{
    return Guarded(state, [&] {
        std::optional<std::string> filter;
        // The filter is converted to Windows-1252 because the records hold their names in that
        // encoding. It is checked before the events are taken, so a wrong argument does not lose
        // them.
        if (!lua_isnoneornil(state, 1))
            filter = CheckWindowsText(state, Call("events"), 1, "name");
        std::vector<EventRecord> events = RunOf(state).TakeEvents();
        lua_newtable(state);
        int next = 1;
        for (const EventRecord& event : events) {
            // The name is compared exactly with both fields: "Click" gives the clicks of all
            // controls, and a control's name gives all of its events. A control named like an
            // event would match both ways.
            if (filter && event.control != *filter && event.event != *filter)
                continue;
            lua_createtable(state, 0, 3);
            SetField(state, "control", event.control);
            SetField(state, "event", event.event);
            lua_createtable(state, static_cast<int>(event.arguments.size()), 0);
            for (std::size_t index = 0; index < event.arguments.size(); ++index) {
                PushVariant(state, event.arguments[index]);
                lua_rawseti(state, -2, static_cast<lua_Integer>(index + 1));
            }
            lua_setfield(state, -2, "args");
            // next counts the events returned, not those looked at, so a filtered result has no
            // holes.
            lua_rawseti(state, -2, next++);
        }
        return 1;
    });
}

// ui.clipboard() reads the clipboard's text (nil when it holds none); ui.clipboard(text)
// replaces it.
int UiClipboard(lua_State* state)
{
    return Guarded(state, [&] {
        std::string call = Call("clipboard");
        // Nil reads, so a script cannot clear the clipboard with it; an empty string replaces the
        // content with empty text.
        if (!lua_isnoneornil(state, 1)) {
            std::string text = CheckWindowsText(state, call, 1, "text");
            if (!OpenClipboard(nullptr))
                Fail(call + ": the clipboard is in use");
            // Emptying also drops the other formats, so that none is left that disagrees with the
            // new text.
            EmptyClipboard();
            // SetClipboardData needs a movable block, and CF_TEXT needs the terminating zero,
            // hence the extra byte.
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
            if (void* bytes = block ? GlobalLock(block) : nullptr) {
                std::memcpy(bytes, text.c_str(), text.size() + 1);
                GlobalUnlock(block);
                // The lock is given up first. Once this succeeds the block belongs to the system
                // and must not be freed here.
                SetClipboardData(CF_TEXT, block);
            } else if (block) {
                // The block could not be locked and was never handed over, so it is still ours to
                // free.
                GlobalFree(block);
            }
            CloseClipboard();
            return 0;
        }
        if (!OpenClipboard(nullptr))
            Fail(call + ": the clipboard is in use");
        std::optional<std::string> text;
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
            if (auto* bytes = static_cast<const char*>(GlobalLock(block))) {
                // The block belongs to the clipboard, so the text is copied out while it is
                // locked. strnlen stops at the block's size in case another program left out the
                // terminator.
                text = std::string(bytes, strnlen(bytes, GlobalSize(block)));
                GlobalUnlock(block);
            }
        }
        // The clipboard is closed before anything is pushed, so that a Lua memory error cannot
        // leave it open and locked for other programs.
        CloseClipboard();
        if (!text)
            lua_pushnil(state);
        else {
            std::string utf8 = Utf8FromWindows1252(*text);
            lua_pushlstring(state, utf8.data(), utf8.size());
        }
        return 1;
    });
}

int UiWindow(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        HWND window = CheckTarget(state, run, Call("window"), 1);
        // Pending messages are handled before the tables are filled, so they show the state after
        // the script's last input.
        Idle(run);
        PushWindow(state, window, 0);
        return 1;
    });
}

int UiTarget(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        // The result is a bare handle that keeps nothing alive. It lets a script reach a window
        // without looking up the control again.
        lua_pushlightuserdata(state, CheckTarget(state, run, Call("target"), 1));
        return 1;
    });
}

int UiForm(lua_State* state)
{
    return Guarded(state, [&] {
        HWND window = RunOf(state).Form().Window();
        // A closed form is an error and not nil, so a script does not carry nil on into its next
        // call.
        if (!window || !IsWindow(window))
            Fail(Call("form") + ": the form window is closed");
        lua_pushlightuserdata(state, window);
        return 1;
    });
}

int UiDropDown(lua_State* state, const char* name, BOOL show)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call(name);
        HWND window = CheckTarget(state, run, call, 1);
        // CB_SHOWDROPDOWN has a meaning for combo boxes only, so another class is refused instead
        // of the call doing nothing. The class name itself is compared, so a child or the
        // drop-down list of a combo box does not pass.
        if (!SameClass(ClassOf(window), "ComboBox"))
            Fail(call + ": argument 1 (combo): the window is a " + ClassOf(window) + ", not a combo box");
        SendMessage(window, CB_SHOWDROPDOWN, static_cast<WPARAM>(show), 0);
        return Idle(run);
    });
}

int UiDropDownOpen(lua_State* state)
{
    return UiDropDown(state, "dropdown", TRUE);
}

int UiDropDownClose(lua_State* state)
{
    return UiDropDown(state, "closeup", FALSE);
}

int UiScroll(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("scroll");
        HWND window = CheckTarget(state, run, call, 1);
        std::string code = CheckText(state, call, 2, "code");
        constexpr std::array<std::pair<const char*, WORD>, 7> codes{{{"lineup", SB_LINEUP},
                                                                     {"linedown", SB_LINEDOWN},
                                                                     {"pageup", SB_PAGEUP},
                                                                     {"pagedown", SB_PAGEDOWN},
                                                                     {"thumbposition", SB_THUMBPOSITION},
                                                                     {"top", SB_TOP},
                                                                     {"bottom", SB_BOTTOM}}};
        auto found = std::find_if(codes.begin(), codes.end(), [&](const auto& entry) { return code == entry.first; });
        if (found == codes.end())
            Fail(call + ": argument 2 (code): unknown scroll code \"" + code + "\"");
        // The position matters for "thumbposition"; for the other codes it can be left out and is
        // sent as 0.
        lua_Integer position = OptionalInteger(state, call, 3, "pos").value_or(0);
        if (position < 0 || position > 0xFFFF)
            Fail(call + ": argument 3 (pos): must be between 0 and 65535");
        // The code goes into the low word and the position into the high word, which is why the
        // position is limited to 16 bits. The zero lParam says that the message comes from the
        // window's own scroll bar and not from a scroll bar control.
        SendMessage(window, WM_VSCROLL, MAKEWPARAM(found->second, static_cast<int>(position)), 0);
        return Idle(run);
    });
}

// A control global or a control's name at `index`, or null for anything else.
FormControl* ControlAt(lua_State* state, FormRun& run, const std::string& call, int index)
{
    // This gives the control and not its window, so unlike CheckTarget it also works in design
    // mode, where controls have no window. An object that is not on the form is an error; null is
    // kept for values of another kind, such as a window handle.
    if (IDispatch* object = ScriptEngine::DispatchAt(state, index)) {
        for (const auto& each : run.Form().Controls()) {
            if (each->object.Get() == object)
                return each.get();
        }
        Fail(call + ": argument " + std::to_string(index) + " (control): that object is not a control of the form");
    }
    if (lua_type(state, index) == LUA_TSTRING) {
        std::string name = CheckWindowsText(state, call, index, "control");
        FormControl* control = run.Form().Find(name);
        if (!control)
            Fail(call + ": argument " + std::to_string(index) + " (control): no control named '" + Utf8FromWindows1252(name) + "'");
        return control;
    }
    return nullptr;
}

FormControl& CheckControl(lua_State* state, FormRun& run, const std::string& call, int index)
{
    // For functions that need a control of the form itself: a window handle, which ControlAt
    // answers with null, is an argument error here.
    FormControl* control = ControlAt(state, run, call, index);
    if (!control)
        FailArgument(state, call, index, "control", "a control or a control's name");
    return *control;
}

// An action that re-creates or removes controls cannot run while a modal dialog (a control's
// property frame) holds one of them.
void RefuseDuringDialog(const std::string& call)
{
    if (ActiveDialog())
        Fail(call + ": a dialog is open; close it first");
}

int MoveControl(lua_State* state, const char* name, bool resize)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call(name);
        FormControl* control = ControlAt(state, run, call, 1);
        // CheckTarget is reached only when the argument is neither an object nor a string, so what
        // it can accept here is a window handle.
        HWND window = control ? nullptr : CheckTarget(state, run, call, 1);
        lua_Integer first = CheckInteger(state, call, 2, resize ? "w" : "x");
        lua_Integer second = CheckInteger(state, call, 3, resize ? "h" : "y");
        // A size may not be negative, while a position may: controls can lie left of or above the
        // visible area.
        if (first < (resize ? 0 : -32767) || first > 32767 || second < (resize ? 0 : -32767) || second > 32767)
            Fail(call + ": the values are outside the coordinate range");
        if (control) {
            // In either mode the form keeps the control's place; in design mode it has no window.
            RECT rect = run.Form().ControlRect(*control);
            // A control at (10, 20, 110, 50) resized to 80 by 25 becomes (10, 20, 90, 45). Placed
            // at (5, 5) it becomes (5, 5, 105, 35), with its size of 100 by 30 kept.
            if (resize)
                rect = RECT{rect.left, rect.top, rect.left + static_cast<LONG>(first), rect.top + static_cast<LONG>(second)};
            else
                rect = RECT{static_cast<LONG>(first), static_cast<LONG>(second), static_cast<LONG>(first) + (rect.right - rect.left),
                            static_cast<LONG>(second) + (rect.bottom - rect.top)};
            // The change goes through the designer by the control's name, and not by moving a
            // window, so that the form's own record of the place changes with it.
            if (Result<void> placed = run.FormDesigner().Place(control->description.name, rect); !placed)
                Fail(call + ": " + placed.GetError().Text());
            return Idle(run);
        }
        RECT rect;
        GetWindowRect(window, &rect);
        // GetWindowRect gives screen coordinates, but MoveWindow wants a child's position in its
        // parent's client area. With the parent's client area at (100, 50), a window at (120, 80)
        // on the screen has its origin at (20, 30).
        POINT origin{rect.left, rect.top};
        if (HWND parent = GetParent(window))
            ScreenToClient(parent, &origin);
        // MoveWindow sets position and size together, so the pair that was not asked for is filled
        // in from the present rectangle.
        int x = resize ? origin.x : static_cast<int>(first);
        int y = resize ? origin.y : static_cast<int>(second);
        int width = resize ? static_cast<int>(first) : rect.right - rect.left;
        int height = resize ? static_cast<int>(second) : rect.bottom - rect.top;
        MoveWindow(window, x, y, width, height, TRUE);
        return Idle(run);
    });
}

int UiResize(lua_State* state)
{
    return MoveControl(state, "resize", true);
}

int UiPlace(lua_State* state)
{
    return MoveControl(state, "place", false);
}

// Closes the form as the user would; the run ends when the script returns.
int UiClose(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        HWND window = run.Form().Window();
        if (!window || !IsWindow(window))
            Fail(Call("close") + ": the form window is closed already");
        // The message is posted and then delivered by Idle, so it takes the same way through the
        // message loop as the user's own closing.
        PostMessage(window, WM_CLOSE, 0, 0);
        return Idle(run);
    });
}

// ui.mode() gives "run" or "design"; ui.mode(name) switches to it.
int UiMode(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("mode");
        if (!lua_isnoneornil(state, 1)) {
            std::string mode = CheckText(state, call, 1, "mode");
            if (mode != "run" && mode != "design")
                Fail(call + ": argument 1 (mode): expected \"design\" or \"run\", got \"" + mode + "\"");
            // Asking for the mode the form is already in does nothing, and so is allowed even
            // while a dialog is open.
            if ((mode == "run") != run.Form().UserMode()) {
                RefuseDuringDialog(call);
                run.FormDesigner().SwitchMode();
            }
            Idle(run);
        }
        // The mode is read from the form after the switch, not echoed from the argument. A call
        // with a name gives its result too.
        lua_pushstring(state, run.Form().UserMode() ? "run" : "design");
        return 1;
    });
}

// ui.properties(ctl) opens the control's property frame; the frame is modal, so a script drives
// it from a ui.ondialog handler, and the call returns once the frame has closed.
int UiProperties(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("properties");
        FormControl& target = CheckControl(state, run, call, 1);
        // Some entries of the form have no live control behind them, and the call below would go
        // through a null pointer.
        if (!target.control)
            Fail(call + ": argument 1 (control): '" + Utf8FromWindows1252(target.description.name) +
                 "' has no property pages");
        // The script's handlers run while this call waits and may change the form. After it, only
        // the result code is used, not the target.
        HRESULT shown = target.control->ShowProperties();
        Idle(run);
        if (FAILED(shown))
            Fail(call + ": the property frame could not be shown (" + DescribeHResult(shown) + ")");
        return 0;
    });
}

// ui.save() writes the form's own file, ui.save(path) another, and gives the path written;
// a failure leaves the file that was there as it was.
int UiSave(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::optional<std::string> path = OptionalText(state, Call("save"), 1, "path");
        // The path check applies to a path the script names. The form's own file is written
        // without it, since the script did not choose that path.
        std::filesystem::path target = path ? WritablePath(state, Call("save"), *path) : run.Form().Description().path;
        Result<void> saved = run.FormDesigner().Save(target);
        if (!saved)
            Fail(Call("save") + ": " + saved.GetError().Text());
        lua_pushstring(state, target.c_str());
        return 1;
    });
}

// ui.select(control) selects a control in design mode; ui.select(nil) selects none.
int UiSelect(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("select");
        // An empty name stands for no selection, both here and in what ui.selected reads back.
        std::string name;
        if (!lua_isnoneornil(state, 1))
            name = CheckControl(state, run, call, 1).description.name;
        if (Result<void> done = run.FormDesigner().Select(name); !done)
            Fail(call + ": " + done.GetError().Text());
        return Idle(run);
    });
}

// The selected control's name, or nil.
int UiSelected(lua_State* state)
{
    return Guarded(state, [&] {
        const std::string& name = RunOf(state).FormDesigner().Selected();
        // The name is a reference into the designer, so it is used at once, before any messages
        // are handled.
        if (name.empty()) {
            lua_pushnil(state);
        } else {
            std::string utf8 = Utf8FromWindows1252(name);
            lua_pushlstring(state, utf8.data(), utf8.size());
        }
        return 1;
    });
}

int UiDelete(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("delete");
        // The name is copied, because deleting removes the control and its description, and a
        // reference into it would dangle.
        std::string name = CheckControl(state, run, call, 1).description.name;
        RefuseDuringDialog(call);
        if (Result<void> done = run.FormDesigner().Delete(name); !done)
            Fail(call + ": " + done.GetError().Text());
        return Idle(run);
    });
}

// ui.add(progid, x, y [, w, h [, name]]) adds a control in design mode and gives it; without a
// size it takes its own, without a name the class name and the first free number.
int UiAdd(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        std::string call = Call("add");
        std::string progId = CheckWindowsText(state, call, 1, "progid");
        lua_Integer x = CheckInteger(state, call, 2, "x");
        lua_Integer y = CheckInteger(state, call, 3, "y");
        // Zero stands for a size left out, so ui.add(id, 10, 10, 0, 0) is the same as ui.add(id,
        // 10, 10). Width and height are read separately, and either can be absent.
        lua_Integer width = OptionalInteger(state, call, 4, "w").value_or(0);
        lua_Integer height = OptionalInteger(state, call, 5, "h").value_or(0);
        std::string name;
        if (!lua_isnoneornil(state, 6))
            name = CheckWindowsText(state, call, 6, "name");
        // The sums below are made after this check: the largest edge is 32767 + 32767 = 65534,
        // which fits a LONG.
        if (x < -32767 || x > 32767 || y < -32767 || y > 32767 || width < 0 || width > 32767 || height < 0 || height > 32767)
            Fail(call + ": the values are outside the coordinate range");
        RefuseDuringDialog(call);
        RECT rect{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width), static_cast<LONG>(y + height)};
        Result<FormControl*> added = run.FormDesigner().Add(progId, rect, name);
        if (!added)
            Fail(call + ": " + added.GetError().Text());
        // The name is copied before messages are handled, because a handler may remove the new
        // control and leave the pointer dangling.
        std::string addedName = (*added)->description.name;
        Idle(run);
        // The control's global, as the form defined it (nil if it went again meanwhile).
        std::string utf8 = Utf8FromWindows1252(addedName);
        // The global is looked up raw, so a metatable that the script put on its globals is not
        // called. The globals table is then taken out from under the value, which leaves the one
        // result.
        lua_pushglobaltable(state);
        lua_pushlstring(state, utf8.data(), utf8.size());
        lua_rawget(state, -2);
        lua_remove(state, -2);
        return 1;
    });
}

// ui.rect(control) gives x, y, w, h: the control's place on the form as the form file holds
// it, in either mode.
int UiRect(lua_State* state)
{
    return Guarded(state, [&] {
        FormRun& run = RunOf(state);
        RECT rect = run.Form().ControlRect(CheckControl(state, run, Call("rect"), 1));
        // Four results and not a table, with the edges turned into a size: (10, 20, 110, 50) gives
        // 10, 20, 100, 30. They fit the arguments of ui.place and ui.resize.
        lua_pushinteger(state, rect.left);
        lua_pushinteger(state, rect.top);
        lua_pushinteger(state, rect.right - rect.left);
        lua_pushinteger(state, rect.bottom - rect.top);
        return 4;
    });
}

// The path of the form file the run loaded (where ui.save() and Ctrl+S write).
int UiFormFile(lua_State* state)
{
    return Guarded(state, [&] {
        lua_pushstring(state, RunOf(state).Form().Description().path.c_str());
        return 1;
    });
}

// The ProgIDs that ui.add and the design menu offer.
int UiPalette(lua_State* state)
{
    return Guarded(state, [&] {
        std::vector<std::string> progIds = RunOf(state).FormDesigner().Palette();
        // The table keeps the designer's order. Each name is converted to UTF-8, and ui.add
        // converts it back.
        lua_createtable(state, static_cast<int>(progIds.size()), 0);
        for (std::size_t index = 0; index < progIds.size(); ++index) {
            std::string utf8 = Utf8FromWindows1252(progIds[index]);
            lua_pushlstring(state, utf8.data(), utf8.size());
            lua_rawseti(state, -2, static_cast<lua_Integer>(index + 1));
        }
        return 1;
    });
}

// The design menu's window while it is open (a list box: ui.window shows its items), or nil.
int UiMenu(lua_State* state)
{
    return Guarded(state, [&] {
        HWND menu = RunOf(state).FormDesigner().Menu();
        // A menu that closed may leave its old handle behind, so the window is checked and nil is
        // given for a dead one.
        if (menu && IsWindow(menu))
            lua_pushlightuserdata(state, menu);
        else
            lua_pushnil(state);
        return 1;
    });
}

} // namespace

// The run is held as a bare pointer, so it must live as long as the state can call these
// functions. The table is built on the stack and left there for the caller.
void OpenUiLibrary(lua_State* state, FormRun& run, UiFileAccess access)
{
    const luaL_Reg functions[] = {
        {"click", UiClick},
        {"dblclick", UiDoubleClick},
        {"press", UiPress},
        {"release", UiRelease},
        {"move", UiMove},
        {"key", UiKey},
        {"keydown", UiKeyDown},
        {"keyup", UiKeyUp},
        {"type", UiType},
        {"focus", UiFocus},
        {"advance", UiAdvance},
        {"idle", UiIdle},
        {"screenshot", UiScreenshot},
        {"pixel", UiPixel},
        {"messageboxes", UiMessageBoxes},
        {"answer", UiAnswer},
        {"beeps", UiBeeps},
        {"events", UiEvents},
        {"clipboard", UiClipboard},
        {"window", UiWindow},
        {"target", UiTarget},
        {"form", UiForm},
        {"dropdown", UiDropDownOpen},
        {"closeup", UiDropDownClose},
        {"scroll", UiScroll},
        {"resize", UiResize},
        {"place", UiPlace},
        {"mode", UiMode},
        {"close", UiClose},
        {"properties", UiProperties},
        {"save", UiSave},
        {"select", UiSelect},
        {"selected", UiSelected},
        {"delete", UiDelete},
        {"add", UiAdd},
        {"palette", UiPalette},
        {"rect", UiRect},
        {"formfile", UiFormFile},
        {"menu", UiMenu},
        {nullptr, nullptr},
    };
    // The table is sized from the array's length, so functions must stay an array here and not
    // become a pointer.
    luaL_newlibtable(state, functions);
    // The three values pushed from here on become the upvalues, in this order: 1 the run, 2 the
    // screen cache, 3 the file access. RunOf, ComposedScreen and WritablePath read them by number,
    // so a change of order must be made there too.
    lua_pushlightuserdata(state, &run);
    // The cache is constructed in memory that Lua owns, before the metatable is set, so the
    // collector cannot run the destructor on an object that does not exist yet. It lives as long
    // as some function of the table does.
    new (lua_newuserdatauv(state, sizeof(ScreenCache), 0)) ScreenCache();
    lua_createtable(state, 0, 1);
    lua_pushcfunction(state, CollectScreenCache);
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
    lua_pushinteger(state, static_cast<lua_Integer>(access));
    // Each function gets its own copy of the three values, which for the cache means the same
    // object. The values are popped, so the table is on top again for the dialog functions.
    luaL_setfuncs(state, functions, 3);
    AddDialogFunctions(state);
}

} // namespace velk::host
