// Windows: classes, creation and destruction, the parent/child tree and z-order, window data, text,
// visibility, enable state, position and coordinates.

#include "platform/win/Window.h"

#include "platform/win/Driver.h"
#include "platform/win/Input.h"
#include "platform/win/Internal.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/NonClient.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <strings.h>
#include <unordered_map>

namespace velk::win {

namespace {

// Handle numbers start high so that no window handle equals one of the special insert-after
// handles (0, 1, -1, -2) or a small integer that was passed by mistake.
constexpr std::uintptr_t FirstHandle = 0x10000;
// Lies below FirstHandle, so it cannot equal a created window's handle. The desktop has no entry
// in the window table, so functions that accept it test IsDesktop before they call Find.
constexpr std::uintptr_t DesktopHandleValue = 0x10;

// The window table owns the windows; handles elsewhere are looked up in it. The front of topLevels
// is the top of the z-order, as it is in a window's children list. nextHandle only counts up,
// which keeps a stale handle from naming a newer window.
struct State {
    std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> windows;
    std::vector<HWND> topLevels;
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::uintptr_t nextHandle = FirstHandle;
    ATOM nextAtom = 0xC000;
};

State& TheState()
{
    static State state;
    return state;
}

std::uintptr_t NumberOf(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

// Class names compare without regard to case, so "Button" and "BUTTON" name the same class.
bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// RegisterClassEx refuses a name that is already found here, so at most one class can match. The
// shared pointer keeps the class alive for the caller even if it is unregistered meanwhile.
std::shared_ptr<WindowClass> FindClass(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (auto& windowClass : TheState().classes)
        if (SameName(windowClass->name, name))
            return windowClass;
    return nullptr;
}

bool IsTopmostBand(const Window& window) { return (window.exStyle & WS_EX_TOPMOST) != 0; }

// Inserts a top-level window at the top of its band: topmost windows above all others.
void LinkTopLevelAtTop(Window& window)
{
    auto& list = TheState().topLevels;
    // Removing the handle first lets the same call link a new window or raise one already in the
    // list, without a duplicate entry.
    list.erase(std::remove(list.begin(), list.end(), window.handle), list.end());
    auto position = list.begin();
    if (!IsTopmostBand(window)) {
        // Skips the topmost windows at the front. With [T1, T2, N1], where the T windows are
        // topmost, a normal window N2 gives [T1, T2, N2, N1]; a topmost one goes in front of T1.
        while (position != list.end()) {
            Window* other = FindEvenIfDestroying(*position);
            if (other == nullptr || !IsTopmostBand(*other))
                break;
            ++position;
        }
    }
    list.insert(position, window.handle);
}

// Finds the list through window.parent, so it must run before the parent field changes. A handle
// that is not in the list is left out quietly.
void Unlink(Window& window)
{
    auto& list = SiblingsOf(window);
    list.erase(std::remove(list.begin(), list.end(), window.handle), list.end());
}

// The handler runs before this returns and may destroy the window, so callers look the handle up
// again before they go on.
LRESULT Call(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(window, message, wParam, lParam);
}

// The local shared pointer keeps the window alive through the unlinking. Windows owned by this one
// lose their owner here, so no top-level window keeps a dead owner handle.
void RemoveFromTable(HWND handle)
{
    auto& state = TheState();
    auto found = state.windows.find(NumberOf(handle));
    if (found == state.windows.end())
        return;
    std::shared_ptr<Window> window = found->second;
    Unlink(*window);
    for (HWND top : std::vector<HWND>(state.topLevels)) {
        if (Window* other = FindEvenIfDestroying(top); other != nullptr && other->owner == handle)
            other->owner = nullptr;
    }
    // Pairs with the increment in CreateWindowEx; UnregisterClass refuses while the count is above
    // zero.
    window->windowClass->liveWindows--;
    state.windows.erase(found);
}

// After WM_NCDESTROY: every table that may name the window forgets it, then the window goes.
void ForgetWindow(HWND handle)
{
    ForgetWindowTimers(handle);
    ForgetWindowInQueue(handle);
    ForgetWindowInInput(handle);
    ForgetWindowInClipboard(handle);
    ForgetWindowInScrollTracking(handle);
    ForgetWindowCaret(handle);
    RemoveFromTable(handle);
}

// Sends WM_DESTROY to the parent before its children and WM_NCDESTROY after they are gone. The
// caller must have set destroying on this window; the function sets it on the children itself.
// Holding the window keeps its children list readable whatever the handlers do.
void DestroyTree(HWND handle)
{
    std::shared_ptr<Window> window = Hold(handle);
    if (!window)
        return;
    Call(handle, WM_DESTROY, 0, 0);
    // Works on a copy, because handlers and the recursion change the children list. A child that
    // has gone or is already being destroyed is skipped.
    for (HWND child : std::vector<HWND>(window->children)) {
        if (Window* c = FindEvenIfDestroying(child); c != nullptr && !c->destroying) {
            c->destroying = true;
            DestroyTree(child);
        }
    }
    // A WM_DESTROY handler may have created children; they go too.
    while (!window->children.empty()) {
        HWND child = window->children.front();
        Window* c = FindEvenIfDestroying(child);
        // A handle no longer in the table is just dropped, otherwise the loop would meet it again
        // at the front forever.
        if (c == nullptr) {
            window->children.erase(window->children.begin());
            continue;
        }
        if (c->destroying) {
            // Its destruction is under way further up the stack (its own handler destroyed this
            // window): it leaves the tree now as an orphan, and that frame finishes it.
            window->children.erase(window->children.begin());
            c->parent = nullptr;
            continue;
        }
        // The flag goes up before the recursion, so a DestroyWindow call from the child's own
        // handler returns FALSE instead of starting a second destruction.
        c->destroying = true;
        DestroyTree(child);
    }
    Call(handle, WM_NCDESTROY, 0, 0);
    ForgetWindow(handle);
}

// Climbs from window to its ancestors, so the cost is the depth and not the size of the tree. The
// root counts as part of its own subtree; owner links are not followed, and a null window gives
// false.
bool SubtreeContains(HWND root, HWND window)
{
    for (HWND current = window; current != nullptr;) {
        if (current == root)
            return true;
        Window* w = FindEvenIfDestroying(current);
        if (w == nullptr)
            return false;
        current = w->parent;
    }
    return false;
}

// The size comes from the window's own rectangle and the corner from WindowOrigin, since a child's
// rectangle is relative to its parent's client area.
CRect ScreenRectOf(const Window& window)
{
    POINT origin = WindowOrigin(window);
    return CRect(origin.x, origin.y, origin.x + window.rect.Width(), origin.y + window.rect.Height());
}

// Descends from a window already known to contain the point. Children are tried from the top of
// the z-order, and the first one that accepts the hit decides the result. A point on the parent's
// frame, outside its client area, belongs to the parent itself.
HWND DeepestChildAt(HWND parentHandle, POINT screen)
{
    Window* parent = Find(parentHandle);
    if (parent == nullptr)
        return nullptr;
    POINT origin = WindowOrigin(*parent);
    CRect client = ClientRectInWindow(*parent);
    client.OffsetRect(origin.x, origin.y);
    if (!client.PtInRect(screen))
        return parentHandle;
    // The copy is needed because a WM_NCHITTEST handler may create, destroy or reorder children.
    for (HWND childHandle : std::vector<HWND>(parent->children)) {
        Window* child = Find(childHandle);
        if (child == nullptr || (child->style & WS_VISIBLE) == 0)
            continue;
        if (!ScreenRectOf(*child).PtInRect(screen))
            continue;
        LRESULT hit = SendMessage(childHandle, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        // A transparent child lets the search go on with the siblings below it.
        if (hit == HTTRANSPARENT)
            continue;
        // The handler may have destroyed the child, so the earlier pointer cannot be used.
        child = Find(childHandle);
        if (child == nullptr)
            continue;
        // A disabled child still covers what lies beneath it: the point goes to the parent, not to
        // a lower sibling.
        if (child->style & WS_DISABLED)
            return parentHandle;
        return DeepestChildAt(childHandle, screen);
    }
    return parentHandle;
}

// Marks the frame, the background and the client area as pending. The update region is in client
// coordinates and so starts at 0, 0, wherever the window stands.
void InvalidateWhole(Window& window)
{
    window.framePending = true;
    window.erasePending = true;
    CRect client = ClientRectInWindow(window);
    window.update = gfx::Region(CRect(0, 0, client.Width(), client.Height()));
}

} // namespace

void InvalidateWholeWindow(Window& window) { InvalidateWhole(window); }

namespace {

// Keeps the top left corner and moves the other two edges; negative sizes become 0, so a width of
// -5 puts right on left. Without redraw the client area is not invalidated, but the frame is still
// marked as pending.
void ApplySize(Window& window, int width, int height, bool redraw)
{
    window.rect.right = window.rect.left + std::max(0, width);
    window.rect.bottom = window.rect.top + std::max(0, height);
    WindowResized(window);
    if (redraw)
        InvalidateWhole(window);
    else
        window.framePending = true;
}

// WM_PARENTNOTIFY up the chain of parents, as long as each child on the way wants it. A handler
// may destroy any of them, so every step starts from the handles alone.
void NotifyParents(HWND handle, UINT event)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return;
    // Packed before the first send, while the window is known to exist. The event sits in the low
    // word and the low 16 bits of the id in the high word: WM_CREATE (1) with id 5 gives
    // 0x00050001.
    WPARAM wParam = MAKEWPARAM(static_cast<int>(event), static_cast<int>(window->id));
    for (HWND child = handle; child != nullptr;) {
        Window* c = Find(child);
        if (c == nullptr || c->parent == nullptr || (c->exStyle & WS_EX_NOPARENTNOTIFY))
            break;
        HWND parent = c->parent;
        // Each ancestor is told of the window that started the chain, not of its own direct child.
        Call(parent, WM_PARENTNOTIFY, wParam, reinterpret_cast<LPARAM>(handle));
        child = parent;
    }
}

} // namespace

// The pointer is valid until RemoveFromTable erases the entry. Code that sends messages must look
// the handle up again or keep a Hold. A null handle finds nothing, since numbering starts at
// FirstHandle.
Window* FindEvenIfDestroying(HWND window)
{
    auto& windows = TheState().windows;
    auto found = windows.find(NumberOf(window));
    return found == windows.end() ? nullptr : found->second.get();
}

// Also finds windows whose destruction has begun; a caller that must not touch those has to test
// destroying itself.
Window* Find(HWND window) { return FindEvenIfDestroying(window); }

// Shares ownership, so the fields stay readable after a handler has destroyed the window. Holding
// does not keep it in the table: whether it still exists is asked through Find.
std::shared_ptr<Window> Hold(HWND window)
{
    auto& windows = TheState().windows;
    auto found = windows.find(NumberOf(window));
    return found == windows.end() ? nullptr : found->second;
}

// Returns the live list, front window topmost. Code that sends messages while walking it takes a
// copy first.
std::vector<HWND>& TopLevels() { return TheState().topLevels; }

// The live list that holds the window's place in the z-order: its parent's children, or the
// top-level windows. A parent handle must still be in the table here, which is why DestroyTree
// clears out the children before the parent is forgotten.
std::vector<HWND>& SiblingsOf(const Window& window)
{
    if (window.parent != nullptr) {
        Window* parent = FindEvenIfDestroying(window.parent);
        assert(parent != nullptr);
        return parent->children;
    }
    return TheState().topLevels;
}

bool IsDesktop(HWND window) { return NumberOf(window) == DesktopHandleValue; }

// The window's outer corner on the screen, found by recursion through the parents. With a parent
// at (100, 50), its client area at (4, 23) inside it and a child rectangle starting at (10, 20),
// the child is at (114, 93).
POINT WindowOrigin(const Window& window)
{
    if (window.parent == nullptr)
        return POINT { window.rect.left, window.rect.top };
    Window* parent = FindEvenIfDestroying(window.parent);
    if (parent == nullptr)
        return POINT { window.rect.left, window.rect.top };
    POINT parentOrigin = WindowOrigin(*parent);
    CRect client = ClientRectInWindow(*parent);
    return POINT { parentOrigin.x + client.left + window.rect.left, parentOrigin.y + client.top + window.rect.top };
}

// Relative to the window's outer corner, not to the screen or the parent. It is laid out anew from
// the styles and size on each call, so a changed style shows up at once.
CRect ClientRectInWindow(const Window& window)
{
    return LayoutFrame(window.style, window.exStyle, window.rect.Width(), window.rect.Height()).client;
}

// Tests the visible bit of the window and its ancestors. Unlike IsWindowVisible it ignores
// redrawSuspended, and it does not check whether the rectangle lies within the screen.
bool IsShownOnScreen(const Window& window)
{
    for (const Window* current = &window; current != nullptr;
         current = current->parent ? FindEvenIfDestroying(current->parent) : nullptr) {
        if ((current->style & WS_VISIBLE) == 0)
            return false;
    }
    return true;
}

// Follows parents, not owners. A top-level window is its own root, and an unknown handle gives
// null.
HWND RootOf(HWND handle)
{
    Window* window = FindEvenIfDestroying(handle);
    while (window != nullptr && window->parent != nullptr) {
        handle = window->parent;
        window = FindEvenIfDestroying(handle);
    }
    return window ? handle : nullptr;
}

std::string WindowText(HWND window)
{
    int length = GetWindowTextLength(window);
    if (length <= 0)
        return {};
    // One byte more than the length, for the terminator that GetWindowText is given room for: a
    // text of 4 characters uses a buffer of 5.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int copied = GetWindowText(window, text.data(), length + 1);
    // The window procedure answers both messages, so the count copied may be less than the length
    // announced; the string is cut to the count, and a negative one gives an empty string.
    text.resize(static_cast<std::size_t>(std::max(0, copied)));
    return text;
}

std::string ClassNameOf(HWND window)
{
    Window* w = Find(window);
    return w ? w->windowClass->name : std::string();
}

// The distance from the window's outer corner to its client area; an unknown window gives 0, 0.
POINT ClientOffset(HWND window)
{
    Window* w = Find(window);
    if (w == nullptr)
        return POINT { 0, 0 };
    CRect client = ClientRectInWindow(*w);
    return POINT { client.left, client.top };
}

} // namespace velk::win

using namespace velk::win;

// Returns 0 for an incomplete description, extra sizes out of range, or a name already registered
// in any letter case. Otherwise the values are copied into a class object of its own, so source
// need not outlive the call.
ATOM RegisterClassEx(const WNDCLASSEX* source)
{
    if (source == nullptr || source->lpszClassName == nullptr || source->lpszClassName[0] == '\0'
        || source->lpfnWndProc == nullptr || source->cbWndExtra < 0 || source->cbClsExtra < 0
        || source->cbWndExtra > 4096)
        return 0;
    if (FindClass(source->lpszClassName))
        return 0;
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = source->lpszClassName;
    windowClass->style = source->style;
    windowClass->procedure = source->lpfnWndProc;
    windowClass->classExtra = source->cbClsExtra;
    windowClass->windowExtra = source->cbWndExtra;
    windowClass->instance = source->hInstance;
    windowClass->background = source->hbrBackground;
    windowClass->cursor = source->hCursor;
    windowClass->atom = TheState().nextAtom++;
    TheState().classes.push_back(windowClass);
    return windowClass->atom;
}

// The fields the shorter structure lacks stay zero from the initialiser; the checks are left to
// RegisterClassEx.
ATOM RegisterClass(const WNDCLASS* source)
{
    if (source == nullptr)
        return 0;
    WNDCLASSEX extended {};
    extended.cbSize = sizeof extended;
    extended.style = source->style;
    extended.lpfnWndProc = source->lpfnWndProc;
    extended.cbClsExtra = source->cbClsExtra;
    extended.cbWndExtra = source->cbWndExtra;
    extended.hInstance = source->hInstance;
    extended.hIcon = source->hIcon;
    extended.hCursor = source->hCursor;
    extended.hbrBackground = source->hbrBackground;
    extended.lpszMenuName = source->lpszMenuName;
    extended.lpszClassName = source->lpszClassName;
    return RegisterClassEx(&extended);
}

BOOL UnregisterClass(const char* className, HINSTANCE /*instance*/)
{
    auto windowClass = FindClass(className);
    // Refused while windows of the class exist. The instance plays no part in the lookup, so a
    // class is found by its name alone.
    if (!windowClass || windowClass->liveWindows > 0)
        return FALSE;
    auto& classes = TheState().classes;
    classes.erase(std::remove(classes.begin(), classes.end(), windowClass), classes.end());
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE /*instance*/, const char* className, WNDCLASS* result)
{
    auto windowClass = FindClass(className);
    if (!windowClass || result == nullptr)
        return FALSE;
    *result = WNDCLASS {};
    result->style = windowClass->style;
    result->lpfnWndProc = windowClass->procedure;
    result->cbClsExtra = windowClass->classExtra;
    result->cbWndExtra = windowClass->windowExtra;
    result->hInstance = windowClass->instance;
    result->hCursor = windowClass->cursor;
    result->hbrBackground = windowClass->background;
    // Points into the class's own string, so it must not be used after the class has been
    // unregistered.
    result->lpszClassName = windowClass->name.c_str();
    return TRUE;
}

int GetClassName(HWND window, char* buffer, int size)
{
    Window* w = Find(window);
    if (w == nullptr || buffer == nullptr || size <= 0)
        return 0;
    const std::string& name = w->windowClass->name;
    // Leaves one byte for the terminator: "Button" with a size of 4 gives "But" and returns 3.
    int length = std::min(static_cast<int>(name.size()), size - 1);
    std::memcpy(buffer, name.data(), static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return length;
}

DWORD GetClassLong(HWND window, int index)
{
    Window* w = Find(window);
    if (w == nullptr)
        return 0;
    switch (index) {
    case GCL_STYLE:
        return w->windowClass->style;
    default:
        return 0;
    }
}

// Enters the window into the table and the tree, hidden, before sending WM_NCCREATE, WM_CREATE,
// WM_SIZE and WM_MOVE in that order; parents are notified next, and showing comes last. Handlers
// may destroy the window at any of these steps, so the handle is checked after each and null is
// returned once it is gone.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* parameter)
{
    auto windowClass = FindClass(className);
    if (!windowClass)
        return nullptr;
    // The desktop as parent means a top-level window without an owner. With WS_CHILD the call then
    // fails below, because a child needs a real parent.
    if (IsDesktop(parent))
        parent = nullptr;
    Window* parentWindow = parent ? Find(parent) : nullptr;
    if (parent != nullptr && (parentWindow == nullptr || parentWindow->destroying))
        return nullptr;
    if ((style & WS_CHILD) && parentWindow == nullptr)
        return nullptr;

    // A default x settles both coordinates; the y passed in is ignored.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    // A default width likewise settles the height: 640 by 480 for a top-level window, 0 by 0 for a
    // child.
    if (width == CW_USEDEFAULT) {
        width = (style & WS_CHILD) ? 0 : 640;
        height = (style & WS_CHILD) ? 0 : 480;
    }

    auto& state = TheState();
    auto window = std::make_shared<Window>();
    HWND handle = reinterpret_cast<HWND>(state.nextHandle++);
    window->handle = handle;
    window->windowClass = windowClass;
    window->procedure = windowClass->procedure;
    // Starts hidden even if WS_VISIBLE was asked for. ShowWindow at the end then sees a real
    // change and sends WM_SHOWWINDOW.
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    window->instance = instance;
    window->rect = CRect(x, y, x + std::max(0, width), y + std::max(0, height));
    window->extraBytes.assign(static_cast<std::size_t>(windowClass->windowExtra), 0);
    // One argument serves two purposes: it is the id of a child, and otherwise goes to the
    // handlers as the menu. A parent given for a window without WS_CHILD becomes its owner, taken
    // as the root of that parent's tree.
    if (style & WS_CHILD) {
        window->parent = parent;
        window->id = reinterpret_cast<LONG_PTR>(menuOrId);
    } else if (parent != nullptr) {
        window->owner = RootOf(parent);
    }
    InvalidateWhole(*window);
    windowClass->liveWindows++;
    // Must come before the first message, since a handler that calls back with the handle has to
    // find the window.
    state.windows.emplace(NumberOf(handle), window);
    // A new child goes to the back of the list, below its siblings, while a new top-level window
    // goes to the top of its band.
    if (window->parent)
        parentWindow->children.push_back(handle);
    else
        LinkTopLevelAtTop(*window);
    WindowResized(*window);

    CREATESTRUCT create {};
    create.lpCreateParams = parameter;
    create.hInstance = instance;
    create.hMenu = menuOrId;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    // Handlers see the style as requested, including WS_VISIBLE, although the window's own style
    // does not have that bit yet.
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;

    // A refusal here is answered with WM_NCDESTROY alone, without WM_DESTROY, because the window
    // never got as far as WM_CREATE. The inner test covers a handler that destroyed the window
    // before it returned FALSE.
    if (!Call(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        if (Window* w = Find(handle); w != nullptr && !w->destroying) {
            w->destroying = true;
            Call(handle, WM_NCDESTROY, 0, 0);
            ForgetWindow(handle);
        }
        return nullptr;
    }
    if (!IsWindow(handle))
        return nullptr;
    // By now creation has gone far enough for a full destruction, so DestroyWindow sends
    // WM_DESTROY as well.
    if (Call(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!IsWindow(handle))
        return nullptr;

    CRect client = ClientRectInWindow(*window);
    // The client area last told to the window, in the coordinates of its rectangle. SetWindowPos
    // compares against it to tell whether the client area moved or changed size.
    window->reportedClient = client;
    window->reportedClient.OffsetRect(window->rect.left, window->rect.top);
    Call(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    if (!IsWindow(handle))
        return nullptr;
    // WM_MOVE carries the corner of the client area, not of the window: a rectangle at (10, 20)
    // with its client area at (4, 23) inside gives (14, 43).
    Call(handle, WM_MOVE, 0, MAKELPARAM(window->rect.left + client.left, window->rect.top + client.top));
    if (!IsWindow(handle))
        return nullptr;

    NotifyParents(handle, WM_CREATE);
    if (!IsWindow(handle))
        return nullptr;

    // Goes by the requested style. Children and windows with WS_EX_NOACTIVATE are shown with
    // SW_SHOWNA, which skips the activation in ShowWindow.
    if (style & WS_VISIBLE)
        ShowWindow(handle, (style & WS_CHILD) || (exStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    return IsWindow(handle) ? handle : nullptr;
}

HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y, int width, int height,
    HWND parent, HMENU menuOrId, HINSTANCE instance, void* parameter)
{
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId, instance, parameter);
}

// Destroys owned windows, notifies the parents, moves focus and capture away, and only then marks
// the window and takes down its tree. Until the mark is set, a handler may destroy the same window
// in a nested call; the repeated checks then return FALSE and leave the result to that call.
BOOL DestroyWindow(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr || window->destroying)
        return FALSE;
    // Keeps the raw pointer valid, so that destroying can be read after handlers have run.
    std::shared_ptr<Window> held = Hold(handle);

    // Owned top-level windows go before their owner.
    for (HWND top : std::vector<HWND>(TopLevels())) {
        // Looked up afresh for every entry of the copy, since destroying one owned window may take
        // others with it.
        Window* other = Find(top);
        if (other != nullptr && other->owner == handle && !other->destroying)
            DestroyWindow(top);
    }
    if (window->destroying)
        return FALSE;

    NotifyParents(handle, WM_DESTROY);
    if (Find(handle) == nullptr || window->destroying)
        return FALSE;

    // Focus, capture and activation leave the dying tree while its windows can still answer.
    HWND focus = GetFocus();
    // The focus moves to the parent if that one is staying, and otherwise to no window.
    if (focus != nullptr && SubtreeContains(handle, focus))
        SetFocus(window->parent && !Find(window->parent)->destroying ? window->parent : nullptr);
    HWND capture = GetCapture();
    if (capture != nullptr && SubtreeContains(handle, capture))
        ReleaseCapture();
    // The focus and capture changes can run handlers too, so the window is checked once more
    // before the point of no return.
    if (Find(handle) == nullptr || window->destroying)
        return FALSE;

    // Must be read before the visible bit is cleared below, or the screen would not be told about
    // the uncovered area.
    bool wasShown = IsShownOnScreen(*window);
    // From here on DestroyWindow, ShowWindow, SetWindowPos, SetParent and the setting of timers
    // refuse this window, which keeps handlers from reviving it.
    window->destroying = true;
    window->style &= ~WS_VISIBLE;
    if (window->parent == nullptr && GetActiveWindow() == handle)
        ForgetWindowInInput(handle);
    DestroyTree(handle);
    if (wasShown)
        ScreenChanged();
    return TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) != nullptr; }

// True for descendants at any depth, but not for the window itself. A null parent gives FALSE even
// for top-level windows.
BOOL IsChild(HWND parent, HWND window)
{
    Window* w = Find(window);
    while (w != nullptr && w->parent != nullptr) {
        if (w->parent == parent)
            return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

HWND GetParent(HWND window)
{
    Window* w = Find(window);
    if (w == nullptr)
        return nullptr;
    if (w->parent)
        return w->parent;
    // The owner is reported for popups alone; an owned window without WS_POPUP gives null, and
    // GetWindow with GW_OWNER still finds its owner.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Moves the window with its children to another parent, or to the top level for null or the
// desktop. The rectangle keeps its numbers, which now count from the new parent's client area, and
// the style bits are not touched. Null means failure, as a former top-level window reports the
// desktop as its previous parent.
HWND SetParent(HWND handle, HWND newParent)
{
    Window* window = Find(handle);
    if (window == nullptr || window->destroying)
        return nullptr;
    if (IsDesktop(newParent))
        newParent = nullptr;
    Window* parent = newParent ? Find(newParent) : nullptr;
    // Refusing a parent from the window's own subtree, the window itself included, prevents a
    // cycle that would keep the walks up the tree from ending.
    if (newParent != nullptr && (parent == nullptr || parent->destroying || SubtreeContains(handle, newParent)))
        return nullptr;
    HWND previous = window->parent ? window->parent : GetDesktopWindow();
    bool wasShown = IsShownOnScreen(*window);
    // Has to precede the new parent value, because Unlink finds the old list through it.
    Unlink(*window);
    window->parent = newParent;
    if (parent != nullptr) {
        window->owner = nullptr;
        // At the top of the new siblings' z-order.
        std::vector<HWND>& siblings = parent->children;
        siblings.push_back(handle);
        // Turns the last entry into the first and keeps the order of the rest: [a, b, h] becomes
        // [h, a, b].
        std::rotate(siblings.begin(), siblings.end() - 1, siblings.end());
    } else {
        LinkTopLevelAtTop(*window);
    }
    // Either state matters: a window that was shown leaves a gap behind, and one that is shown now
    // needs painting.
    if (wasShown || IsShownOnScreen(*window)) {
        InvalidateWhole(*window);
        ScreenChanged();
    }
    return previous;
}

HWND GetAncestor(HWND handle, UINT relation)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return nullptr;
    switch (relation) {
    case GA_PARENT:
        return window->parent ? window->parent : GetDesktopWindow();
    case GA_ROOT:
        return RootOf(handle);
    case GA_ROOTOWNER: {
        HWND root = RootOf(handle);
        // Alternates between climbing to the root and stepping to its owner, until a root has no
        // owner. A dialog owned by a main window thus gives the main window.
        for (Window* w = Find(root); w != nullptr && w->owner != nullptr; w = Find(root))
            root = RootOf(w->owner);
        return root;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND handle, UINT relation)
{
    // The desktop's children are the top-level windows; the other relations give null for it.
    if (IsDesktop(handle))
        return relation == GW_CHILD && !TopLevels().empty() ? TopLevels().front() : nullptr;
    Window* window = Find(handle);
    if (window == nullptr)
        return nullptr;
    if (relation == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front();
    if (relation == GW_OWNER)
        return window->owner;
    const auto& siblings = SiblingsOf(*window);
    auto self = std::find(siblings.begin(), siblings.end(), handle);
    assert(self != siblings.end());
    // The list runs from top to bottom, so GW_HWNDNEXT is the sibling just below and GW_HWNDPREV
    // the one just above; both give null at the ends.
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return self + 1 == siblings.end() ? nullptr : *(self + 1);
    case GW_HWNDPREV:
        return self == siblings.begin() ? nullptr : *(self - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND window)
{
    if (window == nullptr)
        window = GetDesktopWindow();
    return GetWindow(window, GW_CHILD);
}

HWND GetDesktopWindow() { return reinterpret_cast<HWND>(DesktopHandleValue); }

// Looks at direct children only and returns the first in z-order, so with duplicate ids the upper
// one wins.
HWND GetDlgItem(HWND dialog, int id)
{
    Window* window = Find(dialog);
    if (window == nullptr)
        return nullptr;
    for (HWND child : window->children) {
        Window* c = Find(child);
        if (c != nullptr && c->id == id)
            return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window)
{
    Window* w = Find(window);
    // Top-level windows give 0, even if an id was set on them through GWLP_ID.
    return w && w->parent ? static_cast<int>(w->id) : 0;
}

// Negative indexes name the window's own fields, and those from 0 up are byte offsets into the
// extra bytes reserved by the class. An unknown index, a bad offset and a stored zero all give 0.
LONG_PTR GetWindowLongPtr(HWND handle, int index)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    case GWLP_ID:
        return window->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_USERDATA:
        return window->userData;
    default:
        break;
    }
    // The whole value must fit: with 16 extra bytes and an 8-byte LONG_PTR, offset 8 works and
    // offset 9 does not, as 17 exceeds 16.
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window->extraBytes.size())
        return 0;
    LONG_PTR value;
    // Copied byte by byte because the offset need not be aligned for a LONG_PTR.
    std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
    return value;
}

// Returns the former value, so 0 may mean a failure or a former zero. No messages are sent from
// here: a change of the visible bit skips the WM_SHOWWINDOW that ShowWindow sends.
LONG_PTR SetWindowLongPtr(HWND handle, int index, LONG_PTR value)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return 0;
    LONG_PTR previous = GetWindowLongPtr(handle, index);
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is refused and the current one stays in place.
        if (value == 0)
            return 0;
        window->procedure = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWLP_HINSTANCE:
        window->instance = reinterpret_cast<HINSTANCE>(value);
        return previous;
    case GWLP_HWNDPARENT:
        // Sets the owner, not the parent, and stores the root of the window given. A child is left
        // as it is; SetParent is the way to move it.
        if (window->parent == nullptr)
            window->owner = RootOf(reinterpret_cast<HWND>(value));
        return previous;
    case GWLP_ID:
        window->id = value;
        return previous;
    case GWL_STYLE: {
        DWORD style = static_cast<DWORD>(value);
        // The exclusive or leaves the bits that differ. Borders and scroll bars take room from the
        // client area, so a change in one of them needs WindowResized.
        bool frameChanged = ((style ^ window->style) & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL)) != 0;
        bool visibilityChanged = ((style ^ window->style) & WS_VISIBLE) != 0;
        window->style = style;
        if (frameChanged)
            WindowResized(*window);
        if (frameChanged || visibilityChanged)
            ScreenChanged();
        return previous;
    }
    case GWL_EXSTYLE: {
        DWORD exStyle = static_cast<DWORD>(value);
        bool frameChanged = ((exStyle ^ window->exStyle) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) != 0;
        // Setting WS_EX_TOPMOST here does not reorder the list; SetWindowPos with HWND_TOPMOST
        // sets the bit and moves the window.
        window->exStyle = exStyle;
        if (frameChanged)
            WindowResized(*window);
        return previous;
    }
    case GWLP_USERDATA:
        window->userData = value;
        return previous;
    default:
        break;
    }
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window->extraBytes.size())
        return 0;
    std::memcpy(window->extraBytes.data() + index, &value, sizeof value);
    return previous;
}

// For extra bytes it reads a LONG, so a class may pack fields more tightly than GetWindowLongPtr
// allows. Named fields are narrowed to LONG; pointers need the Ptr form where they are wider.
LONG GetWindowLong(HWND handle, int index)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return 0;
    if (index >= 0) {
        if (static_cast<std::size_t>(index) + sizeof(LONG) > window->extraBytes.size())
            return 0;
        LONG value;
        std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
        return value;
    }
    return static_cast<LONG>(GetWindowLongPtr(handle, index));
}

LONG SetWindowLong(HWND handle, int index, LONG value)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return 0;
    if (index >= 0) {
        if (static_cast<std::size_t>(index) + sizeof(LONG) > window->extraBytes.size())
            return 0;
        LONG previous;
        std::memcpy(&previous, window->extraBytes.data() + index, sizeof previous);
        std::memcpy(window->extraBytes.data() + index, &value, sizeof value);
        return previous;
    }
    // Styles are bit patterns and go through DWORD, so that 0x80000000 is not widened to
    // 0xFFFFFFFF80000000 on 64-bit builds. Other values keep their sign, so an id of -1 stays -1.
    LONG_PTR wide = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value)) : value;
    return static_cast<LONG>(SetWindowLongPtr(handle, index, wide));
}

void CancelPopupsForModal(HWND modal)
{
    for (HWND top : std::vector<HWND>(TopLevels())) {
        // A window opts in through a property with a non-null value. IsWindow is asked again for
        // each entry of the copy, because an earlier WM_CANCELMODE handler may have destroyed it.
        if (top != modal && IsWindow(top) && IsWindowVisible(top) && GetProp(top, CancelForModalProperty) != nullptr)
            SendMessage(top, WM_CANCELMODE, 0, 0);
    }
}

// Replaces the value of an existing name, so a name appears once in the list. Storing null is
// allowed, but GetProp then gives the same answer as for a missing name.
BOOL SetProp(HWND handle, const char* name, HANDLE data)
{
    Window* window = Find(handle);
    if (window == nullptr || name == nullptr)
        return FALSE;
    for (auto& property : window->properties) {
        if (property.first == name) {
            property.second = data;
            return TRUE;
        }
    }
    window->properties.emplace_back(name, data);
    return TRUE;
}

HANDLE GetProp(HWND handle, const char* name)
{
    Window* window = Find(handle);
    if (window == nullptr || name == nullptr)
        return nullptr;
    for (auto& property : window->properties)
        if (property.first == name)
            return property.second;
    return nullptr;
}

// Hands the stored value back without releasing what it refers to; that stays with the caller.
HANDLE RemoveProp(HWND handle, const char* name)
{
    Window* window = Find(handle);
    if (window == nullptr || name == nullptr)
        return nullptr;
    for (auto it = window->properties.begin(); it != window->properties.end(); ++it) {
        if (it->first == name) {
            HANDLE data = it->second;
            window->properties.erase(it);
            return data;
        }
    }
    return nullptr;
}

BOOL SetWindowText(HWND window, const char* text)
{
    if (!IsWindow(window))
        return FALSE;
    // The text goes through the window procedure, so a control can keep it in its own way. Null is
    // sent as an empty string.
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND window, char* buffer, int size)
{
    if (!IsWindow(window) || buffer == nullptr || size <= 0)
        return 0;
    // Leaves a valid empty string even if the window procedure does not answer WM_GETTEXT.
    buffer[0] = '\0';
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window)
{
    if (!IsWindow(window))
        return 0;
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

// Returns whether the window's own visible bit was set before the call, not whether the call
// succeeded.
BOOL ShowWindow(HWND handle, int command)
{
    Window* window = Find(handle);
    if (window == nullptr || window->destroying)
        return FALSE;
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    bool show = command != SW_HIDE;
    if (show != wasVisible) {
        std::shared_ptr<Window> held = Hold(handle);
        // Sent while the visible bit still has its old value, so the handler sees the state before
        // the change.
        Call(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (Find(handle) == nullptr || window->destroying)
            return wasVisible ? TRUE : FALSE;
        if (show) {
            window->style |= WS_VISIBLE;
            InvalidateWhole(*window);
        } else {
            window->style &= ~WS_VISIBLE;
        }
        WindowShownOrHidden(*window, show);
        ScreenChanged();
    }
    // Also applies to a window that was already visible, so SW_SHOW can serve to activate it.
    // Children, the commands that show without activating, and WS_EX_NOACTIVATE are left out.
    if (show && window->parent == nullptr && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE
        && command != SW_SHOWMINNOACTIVE && (window->exStyle & WS_EX_NOACTIVATE) == 0 && Find(handle) != nullptr)
        SetActiveWindow(handle);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    // A window with suspended redraw counts as hidden, and so do its descendants.
    for (Window* current = window; current != nullptr; current = current->parent ? Find(current->parent) : nullptr)
        if ((current->style & WS_VISIBLE) == 0 || current->redrawSuspended)
            return FALSE;
    return TRUE;
}

BOOL EnableWindow(HWND handle, BOOL enable)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    bool wasDisabled = (window->style & WS_DISABLED) != 0;
    // Both sides say "disabled": if the old state equals the wanted one there is nothing to do,
    // and no message is sent.
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    std::shared_ptr<Window> held = Hold(handle);
    if (!enable) {
        // Set before WM_CANCELMODE, so the handler already finds the window disabled. Focus
        // anywhere in the subtree is then given up, as a disabled window should not go on
        // receiving keys.
        window->style |= WS_DISABLED;
        Call(handle, WM_CANCELMODE, 0, 0);
        HWND focus = GetFocus();
        if (focus != nullptr && SubtreeContains(handle, focus))
            SetFocus(nullptr);
    } else {
        window->style &= ~WS_DISABLED;
    }
    if (Find(handle) != nullptr)
        Call(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle)
{
    Window* window = Find(handle);
    // Tests the window's own bit; a disabled parent does not make its children report as disabled.
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Proposes the change in a WINDOWPOS, lets the window edit it in WM_WINDOWPOSCHANGING, and then
// applies the edited values: place and size, z-order, visibility, activation. WM_WINDOWPOSCHANGED
// reports the outcome last. After the first message the code must read position and not the
// arguments, or the handler's edits would be lost.
BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    Window* window = Find(handle);
    if (window == nullptr || window->destroying)
        return FALSE;
    std::shared_ptr<Window> held = Hold(handle);

    WINDOWPOS position { handle, insertAfter, x, y, width, height, flags };
    // Parts that are not to change are filled with the current values, so the handler sees real
    // numbers and the comparison below finds no difference.
    if (flags & SWP_NOMOVE) {
        position.x = window->rect.left;
        position.y = window->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        position.cx = window->rect.Width();
        position.cy = window->rect.Height();
    }
    if ((flags & SWP_NOSENDCHANGING) == 0) {
        Call(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        if (Find(handle) == nullptr || window->destroying)
            return FALSE;
    }
    bool redraw = (position.flags & SWP_NOREDRAW) == 0;
    bool wasShown = IsShownOnScreen(*window);
    CRect oldClient = window->reportedClient;

    bool moved = position.x != window->rect.left || position.y != window->rect.top;
    // Compared after clamping, so a requested width of -5 on a window of width 0 is not a change.
    bool sized = std::max(0, position.cx) != window->rect.Width() || std::max(0, position.cy) != window->rect.Height();
    // Shifts the whole rectangle before ApplySize, which measures the new size from the left and
    // top edges.
    if (moved)
        window->rect.OffsetRect(position.x - window->rect.left, position.y - window->rect.top);
    if (sized || (position.flags & SWP_FRAMECHANGED))
        ApplySize(*window, position.cx, position.cy, redraw);

    if ((position.flags & SWP_NOZORDER) == 0) {
        HWND after = position.hwndInsertAfter;
        auto& siblings = SiblingsOf(*window);
        if (window->parent == nullptr && after == HWND_TOPMOST) {
            window->exStyle |= WS_EX_TOPMOST;
            LinkTopLevelAtTop(*window);
        } else if (window->parent == nullptr && after == HWND_NOTOPMOST) {
            window->exStyle &= ~WS_EX_TOPMOST;
            LinkTopLevelAtTop(*window);
        } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            // HWND_TOP raises a top-level window within its band, so a normal window stays below
            // the topmost ones. A child goes straight to the front of its siblings.
            if (window->parent == nullptr) {
                LinkTopLevelAtTop(*window);
            } else {
                Unlink(*window);
                siblings.insert(siblings.begin(), handle);
            }
        } else if (after == HWND_BOTTOM) {
            Unlink(*window);
            siblings.push_back(handle);
        } else if (after != handle) {
            // The window goes directly below the given sibling. A handle that is not among the
            // siblings leaves the order unchanged.
            auto target = std::find(siblings.begin(), siblings.end(), after);
            if (target != siblings.end()) {
                Unlink(*window);
                // Unlinking shifts the list and makes the first iterator useless. With [a, h, b]
                // and h placed after b, the list becomes [a, b] and then [a, b, h].
                target = std::find(siblings.begin(), siblings.end(), after);
                siblings.insert(target + 1, handle);
            }
        }
    }

    // Showing wins if both flags are set. This path sends no WM_SHOWWINDOW itself, unlike
    // ShowWindow.
    if (position.flags & SWP_SHOWWINDOW) {
        if ((window->style & WS_VISIBLE) == 0) {
            window->style |= WS_VISIBLE;
            InvalidateWhole(*window);
            WindowShownOrHidden(*window, true);
        }
    } else if (position.flags & SWP_HIDEWINDOW) {
        if (window->style & WS_VISIBLE) {
            window->style &= ~WS_VISIBLE;
            WindowShownOrHidden(*window, false);
        }
    }
    if (wasShown || IsShownOnScreen(*window))
        ScreenChanged();

    // Without SWP_NOACTIVATE even a plain move activates a visible top-level window.
    if ((position.flags & SWP_NOACTIVATE) == 0 && window->parent == nullptr && (window->style & WS_VISIBLE)
        && (window->exStyle & WS_EX_NOACTIVATE) == 0)
        SetActiveWindow(handle);
    // The change was made, so the result is TRUE although activation ended the window; there is
    // just no one left to notify.
    if (Find(handle) == nullptr)
        return TRUE;

    if (moved || sized || (position.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED))) {
        CRect newClient = ClientRectInWindow(*window);
        newClient.OffsetRect(window->rect.left, window->rect.top);
        // Measured against the client area last reported, not against the request. A move by 10 at
        // the same size sets SWP_NOCLIENTSIZE and leaves SWP_NOCLIENTMOVE clear.
        UINT clientFlags = (newClient.Size() == oldClient.Size() ? SWP_NOCLIENTSIZE : 0)
            | (newClient.TopLeft() == oldClient.TopLeft() ? SWP_NOCLIENTMOVE : 0);
        // Stored before the message, so a nested SetWindowPos in the handler compares with the
        // current values.
        window->reportedClient = newClient;
        WINDOWPOS changed { handle, position.hwndInsertAfter, window->rect.left, window->rect.top, window->rect.Width(),
            window->rect.Height(), (position.flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)) | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE) | clientFlags };
        Call(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    }
    return TRUE;
}

// Passes no SWP_NOACTIVATE, so a visible top-level window is also activated unless its style
// forbids it.
BOOL BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    if (IsDesktop(handle)) {
        SIZE screen = CurrentDriver().ScreenSize();
        *rect = CRect(0, 0, screen.cx, screen.cy);
        return TRUE;
    }
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    *rect = ScreenRectOf(*window);
    return TRUE;
}

// The result starts at 0, 0 and gives just the size; ClientToScreen supplies the position. For the
// desktop it is the whole screen.
BOOL GetClientRect(HWND handle, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    if (IsDesktop(handle))
        return GetWindowRect(handle, rect);
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    CRect client = ClientRectInWindow(*window);
    *rect = CRect(0, 0, client.Width(), client.Height());
    return TRUE;
}

// Adds the window's screen corner and its client offset: (5, 5) in a window at (100, 50) with its
// client area at (4, 23) becomes (109, 78). Desktop coordinates are screen coordinates already and
// stay unchanged.
BOOL ClientToScreen(HWND handle, POINT* point)
{
    if (point == nullptr)
        return FALSE;
    if (IsDesktop(handle))
        return TRUE;
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    POINT origin = WindowOrigin(*window);
    CRect client = ClientRectInWindow(*window);
    point->x += origin.x + client.left;
    point->y += origin.y + client.top;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point)
{
    if (point == nullptr)
        return FALSE;
    if (IsDesktop(handle))
        return TRUE;
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    POINT origin = WindowOrigin(*window);
    CRect client = ClientRectInWindow(*window);
    point->x -= origin.x + client.left;
    point->y -= origin.y + client.top;
    return TRUE;
}

// Null for either window stands for the screen. The points move by the distance between the two
// client corners: from (100, 50) to (30, 20) adds (70, 30), returned packed as 0x001E0046. A
// result of 0 may mean a failure or a distance of zero.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT offset { 0, 0 };
    if (from != nullptr && !ClientToScreen(from, &offset))
        return 0;
    POINT back { 0, 0 };
    if (to != nullptr && !ClientToScreen(to, &back))
        return 0;
    int dx = offset.x - back.x;
    int dy = offset.y - back.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<unsigned>(dx), static_cast<unsigned>(dy));
}

// Tries top-level windows from front to back, passes over hidden and transparent ones, and lets
// DeepestChildAt finish the search inside the first that accepts. The copy guards the walk against
// handlers that change the list.
HWND WindowFromPoint(POINT point)
{
    for (HWND top : std::vector<HWND>(TopLevels())) {
        Window* window = Find(top);
        if (window == nullptr || (window->style & WS_VISIBLE) == 0 || !ScreenRectOf(*window).PtInRect(point))
            continue;
        if (SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == HTTRANSPARENT)
            continue;
        return DeepestChildAt(top, point);
    }
    return nullptr;
}

// Checks direct children by rectangle alone, without sending messages, so hidden, disabled and
// transparent ones are found too. A point outside the client area gives null, and one that hits no
// child gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint)
{
    Window* window = Find(parent);
    if (window == nullptr)
        return nullptr;
    CRect client = ClientRectInWindow(*window);
    if (!CRect(0, 0, client.Width(), client.Height()).PtInRect(clientPoint))
        return nullptr;
    for (HWND child : window->children) {
        Window* c = Find(child);
        if (c != nullptr && c->rect.PtInRect(clientPoint))
            return child;
    }
    return parent;
}

// The screen size is asked from the driver on each call, while the other values are constants. An
// index without a case gives 0.
int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return CurrentDriver().ScreenSize().cx;
    case SM_CYSCREEN:
        return CurrentDriver().ScreenSize().cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return ScrollBarWidth;
    case SM_CYCAPTION:
        return CaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return BorderWidth;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return DialogFrameWidth;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return ThickFrameWidth;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return ClientEdgeWidth;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    default:
        return 0;
    }
}
