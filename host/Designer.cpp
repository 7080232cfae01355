// Design mode's form designer.

#include "host/Designer.h"

#include <algorithm>

#include "base/Windows1252.h"
#include "host/UnsavedRecords.h"
#include "platform/com/HResult.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/Geometry.h"
#include "platform/widgets/ListBox.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/NonClient.h"
#include "platform/win/Painting.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace velk::host {

namespace {

// Posted to the form, so that the mode changes and controls are added outside the window
// procedure (of a control or of the menu) that asked for it.
constexpr UINT WM_DESIGNER_SWITCH = WM_APP + 0x0D50;
constexpr UINT WM_DESIGNER_ADD = WM_APP + 0x0D51;       // wParam: the menu item
constexpr UINT WM_DESIGNER_CLOSEMENU = WM_APP + 0x0D52; // wParam: the menu window

// The window property that leads the static MenuProcedure from a menu window back to its Designer.
constexpr char MenuOwnerProperty[] = "VelkDesignerMenu";
constexpr int MenuVisibleRows = 12;

// Rounds towards minus infinity, where plain integer division rounds towards zero: -5 by 4 gives
// -((5 + 3) / 4) = -2, not -1. Snap needs this to keep the grid even for coordinates left of or
// above the origin. The divisor must be positive.
int FloorDivide(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The nearest multiple of the grid step (halves go up).
LONG Snap(LONG value)
{
    // With a step of 4, 5 gives 7 / 4 = 1 and so 4, 6 gives 8 / 4 = 2 and so 8, and -3 gives -4.
    return FloorDivide(static_cast<int>(value) + Designer::GridStep / 2, Designer::GridStep) * Designer::GridStep;
}

bool IsOneOf(Designer::Handle handle, std::initializer_list<Designer::Handle> handles)
{
    return std::find(handles.begin(), handles.end(), handle) != handles.end();
}

} // namespace

Designer::Designer(FormContainer& owner, ErrorCallback errorCallback, ReservedName reservedName)
    : form(owner), onError(std::move(errorCallback)), reserved(std::move(reservedName))
{
    // From here on the form calls back into this object, which holds the form by reference: the
    // form has to outlive the designer.
    form.SetDesignHooks(this);
}

Designer::~Designer()
{
    CloseMenu();
    // Takes the hooks off so that the form does not call into a destroyed designer.
    form.SetDesignHooks(nullptr);
}

// --- Geometry --------------------------------------------------------------------------------

std::array<RECT, 8> Designer::HandleRects(const RECT& control)
{
    // The handles are centred on the selection frame, one pixel outside the control.
    RECT frame{control.left - 1, control.top - 1, control.right + 1, control.bottom + 1};
    // Right and bottom edges are exclusive, hence the -1 for the last pixel of the frame. A
    // control at {10, 10, 30, 20} has the frame {9, 9, 31, 21}, so xs is 9, 19, 30 and ys is 9,
    // 14, 20.
    const LONG xs[] = {frame.left, (frame.left + frame.right - 1) / 2, frame.right - 1};
    const LONG ys[] = {frame.top, (frame.top + frame.bottom - 1) / 2, frame.bottom - 1};
    // Read in pairs, the two tables walk clockwise from the top left corner. The order must match
    // the enumerators of Handle after None, because HandleAt turns an index into a Handle by
    // adding 1.
    constexpr int column[] = {0, 1, 2, 2, 2, 1, 0, 0};
    constexpr int row[] = {0, 0, 0, 1, 2, 2, 2, 1};
    std::array<RECT, 8> handles{};
    for (std::size_t index = 0; index < handles.size(); ++index) {
        LONG x = xs[column[index]];
        LONG y = ys[row[index]];
        // For the top left handle of that control, centred at (9, 9), this gives {6, 6, 12, 12}.
        // Subtracting the half from the full size keeps the side exact for an odd HandleSize too.
        handles[index] = RECT{x - HandleSize / 2, y - HandleSize / 2, x + HandleSize - HandleSize / 2, y + HandleSize - HandleSize / 2};
    }
    return handles;
}

Designer::Handle Designer::HandleAt(const RECT& control, POINT point)
{
    std::array<RECT, 8> handles = HandleRects(control);
    // The first match wins. On a very small control the handles overlap, and the one that comes
    // earlier in clockwise order from the top left is taken.
    for (std::size_t index = 0; index < handles.size(); ++index) {
        if (PtInRect(&handles[index], point))
            return static_cast<Handle>(index + 1);
    }
    return Handle::None;
}

// Works from the rectangle at the start of the drag, not from the control's present one, so the
// rounding of successive mouse moves does not add up.
RECT Designer::Dragged(const RECT& start, Handle handle, POINT from, POINT to)
{
    LONG dx = to.x - from.x;
    LONG dy = to.y - from.y;
    RECT result = start;
    if (handle == Handle::None) {
        // Only an axis the pointer moved along snaps: a sideways drag keeps the height.
        LONG x = dx != 0 ? Snap(start.left + dx) : start.left;
        // The size is carried over from `start`, so only the top left corner is snapped. {10, 10,
        // 30, 20} dragged by (3, 0) becomes {12, 10, 32, 20}: 13 snaps to 12, and the top stays at
        // 10 although that is off the grid.
        LONG y = dy != 0 ? Snap(start.top + dy) : start.top;
        return RECT{x, y, x + (start.right - start.left), y + (start.bottom - start.top)};
    }
    using enum Handle;
    // A corner handle passes one horizontal and one vertical test, a side handle just one. The
    // limit is measured from the opposite edge, which stays put: with the left edge at 10, pulling
    // the right edge to 0 stops it at 14, so the rectangle cannot turn inside out.
    if (dx != 0 && IsOneOf(handle, {TopLeft, Left, BottomLeft}))
        result.left = std::min<LONG>(Snap(start.left + dx), start.right - MinimumSide);
    if (dx != 0 && IsOneOf(handle, {TopRight, Right, BottomRight}))
        result.right = std::max<LONG>(Snap(start.right + dx), start.left + MinimumSide);
    if (dy != 0 && IsOneOf(handle, {TopLeft, Top, TopRight}))
        result.top = std::min<LONG>(Snap(start.top + dy), start.bottom - MinimumSide);
    if (dy != 0 && IsOneOf(handle, {BottomLeft, Bottom, BottomRight}))
        result.bottom = std::max<LONG>(Snap(start.bottom + dy), start.top + MinimumSide);
    return result;
}

std::string Designer::NameFor(std::string_view progId, const std::function<bool(std::string_view)>& taken)
{
    // "DROSK.VelkComboCtrl.1": the class name between the dots, without "Ctrl".
    std::string_view base = progId;
    // Step by step, "DROSK.VelkComboCtrl.1" becomes "VelkComboCtrl.1", then "VelkComboCtrl", then
    // "VelkCombo". A ProgID without dots is used whole.
    if (std::size_t dot = base.find('.'); dot != std::string_view::npos)
        base = base.substr(dot + 1);
    if (std::size_t dot = base.find('.'); dot != std::string_view::npos)
        base = base.substr(0, dot);
    // The length test keeps a class called just "Ctrl" from ending up with an empty name.
    if (base.size() > 4 && base.ends_with("Ctrl"))
        base.remove_suffix(4);
    std::string stem(base);
    // Tested with a digit appended, since that is the form in which the name is used. An empty
    // stem fails as well, because "1" alone is not an identifier, and falls back to "Control".
    if (!IsScriptIdentifier(stem + "1"))
        stem = "Control";
    for (int number = 1; number < 1000000; ++number) {
        std::string name = stem + std::to_string(number);
        if (!taken(name))
            return name;
    }
    return stem + "_"; // a million controls of one class do not fit on a form
}

// --- Actions ---------------------------------------------------------------------------------

Result<void> Designer::RequireDesignMode(const char* action) const
{
    // `action` is set into the middle of the sentence, so callers pass a clause such as "controls
    // are added".
    if (form.UserMode())
        return Error{"", std::string("the form is in run mode; ") + action + " in design mode (F5 or ui.mode(\"design\"))"};
    return {};
}

bool Designer::NameTaken(std::string_view name)
{
    return form.Find(name) || name == FormOwnName || (reserved && reserved(name));
}

FormControl* Designer::SelectedControl()
{
    // Looked up afresh on each call, so the result is null rather than stale once the named
    // control has left the form. Callers must check it.
    return selected.empty() ? nullptr : form.Find(selected);
}

FormControl* Designer::ControlAt(POINT point)
{
    // Later controls are drawn over earlier ones: the last one under the point is on top.
    auto& controls = form.Controls();
    for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        RECT rect = form.ControlRect(**control);
        if (PtInRect(&rect, point))
            return control->get();
    }
    return nullptr;
}

// Repaints the area of the current selection. Anything that changes the selection or its rectangle
// calls this before and after the change: the first call clears the old frame, the second draws
// the new one.
void Designer::InvalidateSelection()
{
    FormControl* control = SelectedControl();
    HWND window = form.Window();
    if (!control || !window)
        return;
    RECT area = form.ControlRect(*control);
    // The handles reach 4 pixels beyond the control's left and top edges (1 for the frame, 3 for
    // half a handle), so a margin of HandleSize covers them.
    InflateRect(&area, HandleSize, HandleSize);
    ::InvalidateRect(window, &area, TRUE);
}

void Designer::Report(const Result<void>& result)
{
    if (!result && onError)
        onError(result.GetError().Text());
}

Result<void> Designer::Select(std::string_view name)
{
    if (Result<void> mode = RequireDesignMode("controls are selected"); !mode)
        return mode;
    // An unknown name is refused before anything changes, so the previous selection stays.
    if (!name.empty() && !form.Find(name))
        return Error{"", "no control named '" + Utf8FromWindows1252(std::string(name)) + "'"};
    InvalidateSelection();
    selected = name;
    InvalidateSelection();
    return {};
}

Result<void> Designer::Delete(std::string_view name)
{
    if (Result<void> mode = RequireDesignMode("controls are deleted"); !mode)
        return mode;
    // Looked up first, because `name` may be a view of `selected` (OnKey passes it that way),
    // which is cleared below. Nothing after that may read `name`.
    FormControl* control = form.Find(name);
    if (!control)
        return Error{"", "no control named '" + Utf8FromWindows1252(std::string(name)) + "'"};
    // A drag of this control ends with it, and the mouse capture is given back so that the form
    // does not keep the pointer.
    if (drag && drag->name == name) {
        drag.reset();
        if (GetCapture() == form.Window())
            ReleaseCapture();
    }
    if (selected == name) {
        // Has to come before RemoveControl: the area to repaint is worked out from the control's
        // rectangle on the form.
        InvalidateSelection();
        selected.clear();
    }
    form.RemoveControl(*control);
    unsaved = true;
    return {};
}

Result<FormControl*> Designer::Add(std::string_view progId, const RECT& rect, std::string name)
{
    if (Result<void> mode = RequireDesignMode("controls are added"); !mode)
        return mode.GetError();
    const com::RegistryStore* registry = form.Registry();
    // Without a registry no ProgID is found, so the test below ends there and does not reach the
    // null pointer. A ProgID whose class is not registered is refused in the same way.
    std::optional<com::CLSID> clsid = registry ? registry->FindProgId(progId) : std::nullopt;
    if (!clsid || !registry->FindClass(*clsid))
        return Error{"", "no registered control has the ProgID '" + Utf8FromWindows1252(std::string(progId)) + "'"};
    if (name.empty()) {
        name = NameFor(progId, [&](std::string_view candidate) { return NameTaken(candidate); });
    } else if (!IsScriptIdentifier(name)) {
        return Error{"", "'" + Utf8FromWindows1252(name) + "' is not a valid name (letters, digits and '_', not starting with a digit, not a Lua keyword)"};
    } else if (NameTaken(name)) {
        return Error{"", "the name '" + Utf8FromWindows1252(name) + "' is taken"};
    }
    // One bound per edge is enough: with right >= left and bottom >= top, the other bounds follow.
    // Equal edges pass, as a width or height of 0 asks for the control's own size.
    if (rect.left < -32767 || rect.top < -32767 || rect.right > 32767 || rect.bottom > 32767 || rect.right < rect.left ||
        rect.bottom < rect.top)
        return Error{"", "the rectangle is outside the coordinate range"};
    ControlDescription description;
    description.progId = std::string(progId);
    description.name = name;
    description.x = rect.left;
    description.y = rect.top;
    description.width = rect.right - rect.left;
    description.height = rect.bottom - rect.top;
    FormControl* added = form.AddControl(description);
    if (!added)
        return Error{"", "the control '" + Utf8FromWindows1252(name) + "' could not be created"};
    // The first call repaints the previously selected control without its frame, the second paints
    // the new one with it.
    InvalidateSelection();
    selected = name;
    InvalidateSelection();
    unsaved = true;
    return added;
}

Result<void> Designer::Place(std::string_view name, const RECT& rect)
{
    FormControl* control = form.Find(name);
    if (!control)
        return Error{"", "no control named '" + Utf8FromWindows1252(std::string(name)) + "'"};
    bool isSelected = name == selected;
    if (isSelected)
        InvalidateSelection();
    RECT before = form.ControlRect(*control);
    form.SetControlRect(*control, rect);
    if (isSelected)
        InvalidateSelection();
    // Read back from the form, so `unsaved` depends on whether the rectangle really changed and
    // not on what was asked for. Moves in run mode do not count as design changes.
    RECT after = form.ControlRect(*control);
    if (!form.UserMode() && !EqualRect(&before, &after))
        unsaved = true;
    return {};
}

Result<void> Designer::OpenProperties(std::string_view name)
{
    FormControl* control = form.Find(name);
    if (!control)
        return Error{"", "no control named '" + Utf8FromWindows1252(std::string(name)) + "'"};
    if (!control->control)
        return Error{"", "'" + Utf8FromWindows1252(control->description.name) + "' has no property pages"};
    // Other code runs while the frame is open. Afterwards `control` may point to a control that is
    // gone, so it is compared with a fresh lookup before `modified` is read through it.
    com::HRESULT shown = control->control->ShowProperties();
    // The frame has applied its pages when the control says it changed.
    if (!form.UserMode() && form.Find(name) == control && control->modified)
        unsaved = true;
    // What the pages applied may have resized it; the frame may have dropped the control.
    InvalidateSelection();
    if (com::FAILED(shown))
        return Error{"", "the property frame could not be shown (" + com::DescribeHResult(shown) + ")"};
    return {};
}

Result<void> Designer::Save(const std::filesystem::path& path)
{
    // Only a save to the form's own file clears `unsaved`. After saving a copy under another path,
    // closing the form still asks about its own file.
    bool own = path.empty() || path == form.Description().path;
    Result<void> saved = form.Save(own ? form.Description().path : path);
    if (saved && own)
        unsaved = false;
    return saved;
}

bool Designer::ConfirmClose()
{
    CloseMenu();
    if (!unsaved || !form.DesignSession())
        return true;
    std::string file = form.Description().path.filename().string();
    std::string question = "Save the changes to " + Windows1252FromUtf8(file).value_or(file) + "?";
    int answer = MessageBox(form.Window(), question.c_str(), "Form Designer", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO)
        return true;
    if (answer != IDYES)
        return false;
    Result<void> saved = form.SaveDesign(form.Description().path);
    if (!saved) {
        Report(saved);
        return false;
    }
    unsaved = false;
    return true;
}

void Designer::SwitchMode()
{
    CloseMenu();
    if (drag) {
        drag.reset();
        if (GetCapture() == form.Window())
            ReleaseCapture();
    }
    // Leaving a run is the run's form closing: Form_Unload may keep it, and since the run's
    // controls go and with them the master, which would write a record still being edited,
    // the user says what becomes of that record.
    if (form.UserMode() && ((runUnloading && !runUnloading()) || !ConfirmUnsavedRecords(form)))
        return;
    form.SetUserMode(!form.UserMode());
    if (!selected.empty() && !form.Find(selected))
        selected.clear();
    if (form.UserMode() && runLoaded)
        runLoaded();
}

void Designer::OnRunEvents(std::function<void()> loaded, std::function<bool()> unloading)
{
    runLoaded = std::move(loaded);
    runUnloading = std::move(unloading);
}

std::vector<std::string> Designer::Palette() const
{
    std::vector<std::string> progIds;
    if (const com::RegistryStore* registry = form.Registry()) {
        for (const auto& [clsid, entry] : registry->Classes()) {
            // Classes without a ProgID are left out, since Add finds a class by its ProgID.
            if (!entry.progId.empty())
                progIds.push_back(entry.progId);
        }
    }
    std::sort(progIds.begin(), progIds.end());
    return progIds;
}

// --- The add menu ----------------------------------------------------------------------------

void Designer::OpenMenu(POINT client)
{
    CloseMenu();
    HWND window = form.Window();
    if (!window)
        return;
    // The menu names each control as its user type name ("VelkCombo Control"), in that order;
    // a class without one shows its ProgID.
    std::vector<std::pair<std::string, std::string>> entries; // shown, ProgID
    if (const com::RegistryStore* registry = form.Registry()) {
        for (const auto& [clsid, entry] : registry->Classes()) {
            if (!entry.progId.empty())
                entries.emplace_back(entry.userTypeName.empty() ? entry.progId : entry.userTypeName, entry.progId);
        }
    }
    std::sort(entries.begin(), entries.end());
    menuItems.clear();
    for (const auto& entry : entries)
        menuItems.push_back(entry.second);
    if (menuItems.empty()) {
        if (onError)
            onError("no controls are registered; `velk register MODULE` registers a module's controls");
        return;
    }
    menuPoint = client;
    POINT screen = client;
    ClientToScreen(window, &screen);
    int rows = std::min<int>(static_cast<int>(menuItems.size()), MenuVisibleRows);
    bool scrolls = rows < static_cast<int>(menuItems.size());
    menu = CreateWindowEx(WS_EX_TOOLWINDOW, "ListBox", "", WS_POPUP | WS_BORDER | (scrolls ? WS_VSCROLL : 0), screen.x,
                          screen.y, 16, 16, window, nullptr, nullptr, nullptr);
    if (!menu)
        return;
    SetProp(menu, MenuOwnerProperty, reinterpret_cast<HANDLE>(this));
    menuBaseProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(menu, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Designer::MenuProcedure)));
    // The desktop's menu face, not the list box's default system font.
    SendMessage(menu, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    for (const auto& entry : entries)
        SendMessage(menu, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.first.c_str()));

    int widest = 0;
    if (HDC dc = GetDC(menu)) {
        HGDIOBJ previous = nullptr;
        if (auto font = reinterpret_cast<HFONT>(SendMessage(menu, WM_GETFONT, 0, 0)))
            previous = SelectObject(dc, font);
        for (const auto& entry : entries) {
            SIZE extent{};
            GetTextExtentPoint32(dc, entry.first.c_str(), static_cast<int>(entry.first.size()), &extent);
            widest = std::max<int>(widest, extent.cx);
        }
        if (previous)
            SelectObject(dc, previous);
        ReleaseDC(menu, dc);
    }
    int itemHeight = std::max<int>(1, static_cast<int>(SendMessage(menu, LB_GETITEMHEIGHT, 0, 0)));
    int width = widest + 8 + 2 + (scrolls ? win::ScrollBarWidth : 0);
    int height = rows * itemHeight + 2;
    // A menu near the screen's edge opens towards the inside, so all of it shows.
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int x = std::max(0, std::min<int>(screen.x, screenWidth - width));
    int y = std::max(0, std::min<int>(screen.y, screenHeight - height));
    MoveWindow(menu, x, y, width, height, FALSE);
    SendMessage(menu, LB_SETCURSEL, 0, 0);
    ShowWindow(menu, SW_SHOW);
    SetFocus(menu);
}

void Designer::CloseMenu()
{
    if (!menu)
        return;
    // Cleared before the window is destroyed, since destroying it can send WM_KILLFOCUS to
    // MenuProcedure. With `menu` already null, that message asks for no second close.
    HWND closing = std::exchange(menu, nullptr);
    if (IsWindow(closing))
        DestroyWindow(closing);
}

void Designer::ChooseFromMenu(int index)
{
    // The index comes from a posted message, so it is checked against the list before use.
    if (index < 0 || static_cast<std::size_t>(index) >= menuItems.size())
        return;
    // An empty rectangle at the snapped click point lets the control take its own size: a click at
    // (13, 6) places its corner at (12, 8).
    RECT at{Snap(menuPoint.x), Snap(menuPoint.y), Snap(menuPoint.x), Snap(menuPoint.y)};
    Result<FormControl*> added = Add(menuItems[static_cast<std::size_t>(index)], at, "");
    if (!added && onError)
        onError(added.GetError().Text());
    if (HWND window = form.Window())
        SetFocus(window);
}

LRESULT Designer::MenuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The property lives as long as the window, and the designer closes its menu before it
    // goes, so the owner is there for every message.
    auto* self = reinterpret_cast<Designer*>(GetProp(window, MenuOwnerProperty));
    if (!self)
        return DefWindowProc(window, message, wParam, lParam);
    WNDPROC base = self->menuBaseProcedure;
    HWND formWindow = self->form.Window();
    auto choose = [&] {
        // The row is read before CloseMenu destroys the list. Adding is left to the posted
        // message, so it happens after this procedure has returned. A negative index means no row
        // is selected and adds nothing.
        LRESULT index = SendMessage(window, LB_GETCURSEL, 0, 0);
        if (index >= 0 && formWindow)
            PostMessage(formWindow, WM_DESIGNER_ADD, static_cast<WPARAM>(index), 0);
        self->CloseMenu();
    };
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            choose();
            // The window is gone by now, so the key must not go on to the list box's procedure.
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            self->CloseMenu();
            if (formWindow)
                SetFocus(formWindow);
            return 0;
        }
        break;
    case WM_LBUTTONUP: {
        // The list box handles the release first, so the row under the pointer is settled before
        // it is read.
        LRESULT result = CallWindowProc(base, window, message, wParam, lParam);
        POINT point = MAKEPOINT(lParam);
        RECT client;
        GetClientRect(window, &client);
        // The first test covers a menu that closed while the list box handled the message. A
        // release outside the list chooses nothing and leaves the menu open.
        if (self->menu == window && PtInRect(&client, point))
            choose();
        return result;
    }
    case WM_KILLFOCUS:
        // The focus went elsewhere (another window, the form): the menu is done.
        if (self->menu == window && formWindow)
            PostMessage(formWindow, WM_DESIGNER_CLOSEMENU, reinterpret_cast<WPARAM>(window), 0);
        break;
    default:
        break;
    }
    return CallWindowProc(base, window, message, wParam, lParam);
}

// --- Messages --------------------------------------------------------------------------------

bool Designer::PreTranslateKey(const MSG& message)
{
    // Returning true keeps the key from the controls. Only a plain F5 is taken; with Ctrl, Shift
    // or Alt held it goes on as usual.
    if (message.message != WM_KEYDOWN || message.wParam != VK_F5)
        return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0)
        return false;
    // A form that was never designed keeps F5 for its controls.
    if (form.UserMode() && !form.DesignSession())
        return false;
    if (HWND window = form.Window())
        PostMessage(window, WM_DESIGNER_SWITCH, 0, 0);
    return true;
}

bool Designer::OnFormMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_DESIGNER_SWITCH:
        SwitchMode();
        return true;
    case WM_DESIGNER_ADD:
        ChooseFromMenu(static_cast<int>(wParam));
        return true;
    case WM_DESIGNER_CLOSEMENU:
        if (menu && reinterpret_cast<WPARAM>(menu) == wParam && GetFocus() != menu)
            CloseMenu();
        return true;
    default:
        break;
    }
    if (form.UserMode())
        return false;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return OnMouse(message, wParam, MAKEPOINT(lParam));
    case WM_CAPTURECHANGED:
        drag.reset();
        return false;
    case WM_KEYDOWN:
        return OnKey(wParam);
    case WM_SETCURSOR:
        if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT && OnSetCursor()) {
            result = TRUE;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool Designer::OnMouse(UINT message, WPARAM /*wParam*/, POINT point)
{
    HWND window = form.Window();
    switch (message) {
    case WM_LBUTTONDOWN: {
        CloseMenu();
        SetFocus(window);
        // The handles of the selection come before the controls, because they lie partly outside
        // it, where ControlAt would find a neighbour or nothing.
        if (FormControl* current = SelectedControl()) {
            RECT rect = form.ControlRect(*current);
            if (Handle handle = HandleAt(rect, point); handle != Handle::None) {
                drag = Drag{selected, handle, point, rect};
                SetCapture(window);
                return true;
            }
        }
        FormControl* hit = ControlAt(point);
        Report(Select(hit ? std::string_view(hit->description.name) : std::string_view()));
        if (hit) {
            // Pressing the button already starts a move. A click without movement changes nothing,
            // as Dragged then returns the start rectangle unsnapped.
            drag = Drag{hit->description.name, Handle::None, point, form.ControlRect(*hit)};
            SetCapture(window);
        }
        return true;
    }
    case WM_MOUSEMOVE: {
        if (!drag || GetCapture() != window)
            return false;
        // The control can disappear during a drag, for instance through a script, so it is looked
        // up by name on each move.
        FormControl* control = form.Find(drag->name);
        if (!control) {
            drag.reset();
            return true;
        }
        // The pointer counts only inside the form, so a control is never dragged out of reach.
        RECT client;
        GetClientRect(window, &client);
        // With the mouse captured, positions outside the form arrive too. The inner max keeps the
        // upper limit from falling below 0 when the client area is empty.
        point.x = std::clamp<LONG>(point.x, 0, std::max<LONG>(0, client.right - 1));
        point.y = std::clamp<LONG>(point.y, 0, std::max<LONG>(0, client.bottom - 1));
        RECT next = Dragged(drag->start, drag->handle, drag->from, point);
        RECT now = form.ControlRect(*control);
        // Many moves stay within one grid step and give the same rectangle; they cause no
        // placement and no repainting.
        if (!EqualRect(&next, &now))
            Report(Place(drag->name, next));
        return true;
    }
    case WM_LBUTTONUP:
        // The release that ends a double click comes without a drag and is simply consumed.
        if (drag) {
            drag.reset();
            if (GetCapture() == window)
                ReleaseCapture();
        }
        return true;
    case WM_LBUTTONDBLCLK: {
        FormControl* hit = ControlAt(point);
        if (!hit)
            return true;
        // A copy, because the property frame may drop the control, and its description would go
        // with it.
        std::string name = hit->description.name;
        Report(Select(name));
        Report(OpenProperties(name));
        return true;
    }
    case WM_RBUTTONDOWN: {
        CloseMenu();
        SetFocus(window);
        FormControl* hit = ControlAt(point);
        Report(Select(hit ? std::string_view(hit->description.name) : std::string_view()));
        return true;
    }
    case WM_RBUTTONUP:
        // The press has already moved the selection and closed any older menu; the new one opens
        // on release, at the release point.
        OpenMenu(point);
        return true;
    default:
        return false;
    }
}

// True consumes the key, even when nothing is selected for it to act on; false passes it on to the
// form.
bool Designer::OnKey(WPARAM key)
{
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
    case VK_DELETE:
        if (!selected.empty())
            Report(Delete(selected));
        return true;
    case VK_RETURN:
        if (!selected.empty())
            Report(OpenProperties(selected));
        return true;
    case VK_ESCAPE:
        Report(Select(""));
        return true;
    case VK_TAB: {
        auto& controls = form.Controls();
        if (controls.empty())
            return true;
        // With three controls, Tab from the last gives (2 + 1) % 3 = 0, and Shift+Tab from the
        // first gives (0 + 2) % 3 = 2. Adding count - 1 instead of subtracting 1 keeps the
        // unsigned index from wrapping. With no selection, Tab starts at the first control and
        // Shift+Tab at the last.
        auto at = std::find_if(controls.begin(), controls.end(), [&](const auto& each) { return each->description.name == selected; });
        std::size_t count = controls.size();
        std::size_t next = 0;
        if (at == controls.end())
            next = shift ? count - 1 : 0;
        else
            next = (static_cast<std::size_t>(at - controls.begin()) + (shift ? count - 1 : 1)) % count;
        Report(Select(controls[next]->description.name));
        return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        FormControl* current = SelectedControl();
        if (!current)
            return true;
        // Arrows move by a whole step without snapping: a control at 5 goes to 9, so one off the
        // grid keeps its offset.
        LONG dx = key == VK_LEFT ? -GridStep : key == VK_RIGHT ? GridStep : 0;
        LONG dy = key == VK_UP ? -GridStep : key == VK_DOWN ? GridStep : 0;
        RECT rect = form.ControlRect(*current);
        // Sizing holds the top left corner still. A control 6 wide shrinks to 4 on Shift+Left, not
        // to 2.
        if (shift) {
            rect.right = std::max<LONG>(rect.right + dx, rect.left + MinimumSide);
            rect.bottom = std::max<LONG>(rect.bottom + dy, rect.top + MinimumSide);
        } else {
            OffsetRect(&rect, dx, dy);
        }
        Report(Place(selected, rect));
        return true;
    }
    case 'S':
        // S without Ctrl is not the designer's key.
        if (!control)
            return false;
        Report(Save());
        return true;
    default:
        return false;
    }
}

bool Designer::OnSetCursor()
{
    HWND window = form.Window();
    POINT point;
    // WM_SETCURSOR does not carry the pointer's position, so it is asked for and converted to
    // client coordinates.
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    const char* shape = IDC_ARROW;
    FormControl* current = SelectedControl();
    // Handles are tested before controls, in the order OnMouse uses, so the cursor shows what a
    // press would do. Opposite handles share a shape because they size along the same line.
    Handle handle = current ? HandleAt(form.ControlRect(*current), point) : Handle::None;
    switch (handle) {
    case Handle::TopLeft:
    case Handle::BottomRight:
        shape = IDC_SIZENWSE;
        break;
    case Handle::TopRight:
    case Handle::BottomLeft:
        shape = IDC_SIZENESW;
        break;
    case Handle::Left:
    case Handle::Right:
        shape = IDC_SIZEWE;
        break;
    case Handle::Top:
    case Handle::Bottom:
        shape = IDC_SIZENS;
        break;
    case Handle::None:
        if (ControlAt(point))
            shape = IDC_SIZEALL;
        break;
    }
    SetCursor(LoadCursor(nullptr, shape));
    return true;
}

void Designer::PaintOverlay(HDC dc)
{
    FormControl* control = SelectedControl();
    if (!control)
        return;
    RECT rect = form.ControlRect(*control);
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Restoring this state at the end takes the pen out of the device context again; GDI objects
    // must not be deleted while they are selected.
    int saved = SaveDC(dc);
    HPEN pen = CreatePen(PS_DOT, 1, highlight);
    SelectObject(dc, pen);
    // The null brush leaves the control visible inside the frame, and the transparent mode leaves
    // the gaps between the dots unpainted.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    // The same one-pixel margin as in HandleRects, so the handles sit centred on this line. The
    // two must change together.
    Rectangle(dc, rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
    HBRUSH fill = CreateSolidBrush(highlight);
    HBRUSH edge = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHTTEXT));
    for (const RECT& handle : HandleRects(rect)) {
        FillRect(dc, &handle, fill);
        FrameRect(dc, &handle, edge);
    }
    RestoreDC(dc, saved);
    DeleteObject(pen);
    DeleteObject(fill);
    DeleteObject(edge);
}

} // namespace velk::host
