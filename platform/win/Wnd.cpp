// CWnd: a C++ object over a window handle, in the MFC style.

#include "platform/win/Wnd.h"

#include "platform/win/DialogManager.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

// The binding of handles to objects. Single-threaded, as the window system is.
class CWndTable {
public:
    static CWndTable& Get()
    {
        static CWndTable table;
        return table;
    }

    // Plain pointers, not owned: Bind enters them and Unbind removes them, so an object must
    // unbind before it dies.
    std::unordered_map<HWND, CWnd*> permanent;
    // Owned by the table. A pointer from here ends when its window is found gone during a later
    // sweep or when a permanent object is bound to the window, so callers should not keep one.
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    CWnd* creating = nullptr; // the object whose CreateEx runs, bound at its window's first message

    // Returns the same wrapper for a handle as long as its entry stays. The sweep runs only on a
    // miss, so repeated lookups of a known window cost one search.
    CWnd* Temporary(HWND window)
    {
        if (auto found = temporary.find(window); found != temporary.end())
            return found->second.get();
        // Temporaries of windows that are gone are dropped as new ones are made, so the table
        // holds at most the live windows somebody asked about.
        for (auto it = temporary.begin(); it != temporary.end();) {
            if (!IsWindow(it->first)) {
                it->second->m_hWnd = nullptr;
                // erase returns the following iterator, which is why the loop advances only in the
                // other branch.
                it = temporary.erase(it);
            } else {
                ++it;
            }
        }
        auto object = std::make_unique<CWnd>();
        object->m_hWnd = window;
        // Makes ~CWnd return at once, so dropping the wrapper leaves the window alone.
        object->temporary = true;
        // Taken before the move below, which empties the unique_ptr.
        CWnd* result = object.get();
        temporary.emplace(window, std::move(object));
        return result;
    }
};

namespace {

// Tells whether windows of this class call the thunk from their first message on. It compares the
// registered procedure and not the name, so a class registered elsewhere with the same procedure
// counts too. The thunk comes in as a parameter because ThunkProcedure is protected and a free
// function cannot name it. An unknown class gives false.
bool ClassRunsThunk(const char* className, WNDPROC thunk)
{
    WNDCLASS info {};
    return className != nullptr && GetClassInfo(nullptr, className, &info) && info.lpfnWndProc == thunk;
}

// The macros sign-extend each half: a low word of 0xFFFB becomes x = -5, as happens when the mouse
// is captured and moves left of the client area.
CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

} // namespace

CWnd::~CWnd()
{
    // A temporary never took the window over, and an unbound object has nothing to release.
    if (temporary || m_hWnd == nullptr)
        return;
    // count comes before operator[], which would otherwise insert an empty entry for an unknown
    // handle. Call Detach before destroying the object if the window is to live on.
    if (::IsWindow(m_hWnd) && CWndTable::Get().permanent.count(m_hWnd) && CWndTable::Get().permanent[m_hWnd] == this) {
        // The object goes first: the window must not call back into a half-destroyed object.
        HWND window = m_hWnd;
        // With the thunk taken out, the messages of the destruction go to the earlier procedure.
        // OnDestroy and PostNcDestroy therefore do not run for a window destroyed from here.
        if (previousProcedure != nullptr)
            SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure));
        else
            SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&::DefWindowProc));
        // Clears m_hWnd, hence the local copy of the handle for the call that follows.
        Unbind();
        ::DestroyWindow(window);
    } else {
        // The window is gone or the table names another object for it; Unbind removes the entry
        // only if it is this object's own.
        Unbind();
    }
}

// Null for a null or dead handle. The permanent object is tried first so that callers reach the
// derived class; a temporary is a bare CWnd, and its virtual calls run the base versions.
CWnd* CWnd::FromHandle(HWND window)
{
    if (window == nullptr || !::IsWindow(window))
        return nullptr;
    if (CWnd* object = FromHandlePermanent(window))
        return object;
    return CWndTable::Get().Temporary(window);
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    auto& table = CWndTable::Get().permanent;
    auto found = table.find(window);
    return found == table.end() ? nullptr : found->second;
}

// Checks nothing itself: its callers make sure that the window has no permanent object yet.
void CWnd::Bind(HWND window)
{
    m_hWnd = window;
    auto& table = CWndTable::Get();
    table.permanent[window] = this;
    // A wrapper left in place would be a second object for the same window. Pointers to it that
    // FromHandle gave out earlier end here.
    if (auto found = table.temporary.find(window); found != table.temporary.end()) {
        found->second->m_hWnd = nullptr;
        table.temporary.erase(found);
    }
}

// Leaves previousProcedure and the window's procedure as they are; Detach and ThunkProcedure deal
// with those themselves.
void CWnd::Unbind()
{
    auto& table = CWndTable::Get().permanent;
    if (auto found = table.find(m_hWnd); found != table.end() && found->second == this)
        table.erase(found);
    m_hWnd = nullptr;
}

// Keeps the pairing one to one: it refuses an object that already has a window and a window that
// already has a permanent object, and changes nothing when it refuses.
BOOL CWnd::Attach(HWND window)
{
    if (m_hWnd != nullptr || window == nullptr || !::IsWindow(window) || FromHandlePermanent(window) != nullptr)
        return FALSE;
    Bind(window);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    // The old procedure goes back only while the thunk is still the current one. If someone
    // subclassed the window after this object, writing here would cut that later procedure out of
    // the chain.
    if (window != nullptr && previousProcedure != nullptr && ::IsWindow(window)
        && reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC)) == &ThunkProcedure)
        SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure));
    previousProcedure = nullptr;
    Unbind();
    return window;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    if (!Attach(window))
        return FALSE;
    // Runs with m_hWnd already set but before the procedure is exchanged, so an override can use
    // the handle while previousProcedure is still null.
    PreSubclassWindow();
    auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ThunkProcedure)));
    // A window whose class already runs the thunk returns the thunk itself. Storing it would make
    // DefWindowProc call ThunkProcedure, which would call WindowProc again without end; null
    // selects ::DefWindowProc instead.
    previousProcedure = previous == &ThunkProcedure ? nullptr : previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (parent == nullptr)
        return FALSE;
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

// An override may change the class, name, styles, position, parent or menu in the struct, since
// CreateEx creates the window from it; returning FALSE cancels the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*create*/) { return TRUE; }

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menuOrId, void* parameter)
{
    if (m_hWnd != nullptr)
        return FALSE;
    CREATESTRUCT create {};
    create.dwExStyle = exStyle;
    create.lpszClass = className ? className : RegisterWndClass(0);
    create.lpszName = windowName;
    create.style = static_cast<LONG>(style);
    create.x = x;
    create.y = y;
    create.cx = width;
    create.cy = height;
    create.hwndParent = parent;
    create.hMenu = menuOrId;
    create.lpCreateParams = parameter;
    if (!PreCreateWindow(create))
        return FALSE;

    auto& table = CWndTable::Get();
    // Looked up after PreCreateWindow, which may have replaced the class name.
    bool bindsAtFirstMessage = ClassRunsThunk(create.lpszClass, &ThunkProcedure);
    CWnd* outer = table.creating;
    if (bindsAtFirstMessage)
        table.creating = this;
    HWND window = ::CreateWindowEx(create.dwExStyle, create.lpszClass, create.lpszName, static_cast<DWORD>(create.style),
        create.x, create.y, create.cx, create.cy, create.hwndParent, create.hMenu, nullptr, create.lpCreateParams);
    // Still set means that no message reached the thunk, for instance because creation failed
    // early. Left there, this object would be bound to the next unbound window that runs the
    // thunk.
    if (table.creating == this)
        table.creating = outer;
    // A failed creation may already have sent WM_NCDESTROY, and PostNcDestroy may have deleted
    // this object, so no member is read on this path.
    if (window == nullptr)
        return FALSE;
    // For a class with its own procedure, the messages sent during creation have already gone
    // there, so OnCreate is not called for such a window.
    if (!bindsAtFirstMessage && m_hWnd == nullptr)
        SubclassWindow(window);
    return m_hWnd == window;
}

// Converts edges to a size: a rect of (10, 20, 110, 70) gives a window 100 wide and 50 high at
// (10, 20). The id travels in the menu argument, where Windows expects a child's id.
BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
    CWnd* parent, UINT id, void* parameter)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), parameter);
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
    void* parameter)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, parameter);
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    // For a window running the thunk, m_hWnd is null after this call, and an object that deletes
    // itself in PostNcDestroy is gone, so nothing may follow that uses a member.
    return ::DestroyWindow(m_hWnd);
}

const char* CWnd::RegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HANDLE icon)
{
    // Map nodes do not move when others are inserted, so the returned c_str pointers stay valid
    // for later callers.
    static std::map<std::string, std::string> names;
    // The separators keep different arguments apart. A style of 3 with the other arguments null
    // gives the key 3:0:0:0, and a second call with the same arguments finds it and skips
    // registration.
    std::string key = std::to_string(classStyle) + ":" + std::to_string(reinterpret_cast<std::uintptr_t>(cursor)) + ":"
        + std::to_string(reinterpret_cast<std::uintptr_t>(background)) + ":"
        + std::to_string(reinterpret_cast<std::uintptr_t>(icon));
    auto [entry, added] = names.emplace(key, "VelkWnd:" + key);
    const char* name = entry->second.c_str();
    if (added) {
        WNDCLASS windowClass {};
        windowClass.style = classStyle;
        windowClass.lpfnWndProc = &ThunkProcedure;
        windowClass.hCursor = cursor;
        windowClass.hbrBackground = background;
        windowClass.hIcon = icon;
        windowClass.lpszClassName = name;
        RegisterClass(&windowClass);
    }
    return name;
}

// Finds the object by handle, runs its WindowProc and then either restores its message state or,
// at the window's last message, lets it go.
LRESULT CWnd::ThunkProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = FromHandlePermanent(window);
    auto& table = CWndTable::Get();
    if (object == nullptr && table.creating != nullptr) {
        object = table.creating;
        // Cleared before the handler runs, so that windows created from inside it are not taken
        // for this object's window.
        table.creating = nullptr;
        object->Bind(window);
        object->previousProcedure = nullptr;
    }
    // Reached for example after Detach from a window whose class runs the thunk.
    if (object == nullptr)
        return ::DefWindowProc(window, message, wParam, lParam);

    // Handlers can cause further messages to the same window before they return. Saving the outer
    // message lets a Default() called after such a nested message still pass on the right one.
    CurrentMessage saved = object->current;
    object->current = CurrentMessage { message, wParam, lParam };
    LRESULT result = object->WindowProc(message, wParam, lParam);
    // Comes after WindowProc, so the previous procedure has seen WM_NCDESTROY too before the
    // binding ends.
    if (message == WM_NCDESTROY) {
        if (FromHandlePermanent(window) == object) {
            object->current = saved;
            object->previousProcedure = nullptr;
            // Before PostNcDestroy, so that a deletion there finds m_hWnd null and the destructor
            // returns at once.
            object->Unbind();
            object->PostNcDestroy(); // may delete the object
        }
        return result;
    }
    // The handler may have destroyed the window and with it the object. The test compares only the
    // pointer value and touches the object only if the table still holds it.
    if (FromHandlePermanent(window) == object)
        object->current = saved;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

// Calls the subclassed procedure through CallWindowProc, with the window handle put back in front
// of the message.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (previousProcedure != nullptr)
        return CallWindowProc(previousProcedure, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Uses the saved parameters, not the handler's arguments: an override of OnSize that changes its
// width and calls the base still passes on the original size. It is meant to be called only while
// a message is being handled.
LRESULT CWnd::Default() { return DefWindowProc(current.message, current.wParam, current.lParam); }

BOOL CWnd::UpdateData(BOOL /*saveAndValidate*/) { return TRUE; }

BOOL CWnd::PreTranslateMessage(MSG* /*message*/) { return FALSE; }

// TRUE means that the message is finished and WindowProc returns *result; FALSE sends it on to
// DefWindowProc. Handlers without a return value leave the result at 0, whatever Default()
// returned inside them.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    // Here the handler's own return value decides. An override that calls Default() and then
    // returns FALSE would pass the command on twice.
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam))
            return FALSE;
        return TRUE;
    // A result of -1 makes Windows destroy the new window, and CreateEx then returns FALSE.
    case WM_CREATE:
        *result = OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    case WM_CLOSE:
        OnClose();
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_ERASEBKGND:
        *result = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return TRUE;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return TRUE;
    // For this message flags holds the kind of resize, such as minimized or maximized. Width and
    // height are unsigned words.
    case WM_SIZE:
        OnSize(flags, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        return TRUE;
    // Signed, unlike the size above, because a window can lie left of or above its origin: a low
    // word of 0xFFF6 is x = -10.
    case WM_MOVE:
        OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return TRUE;
    // The other window may be absent; FromHandle then gives the handler a null pointer.
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return TRUE;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, PointOf(lParam));
        return TRUE;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, PointOf(lParam));
        return TRUE;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, PointOf(lParam));
        return TRUE;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, PointOf(lParam));
        return TRUE;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, PointOf(lParam));
        return TRUE;
    case WM_RBUTTONUP:
        OnRButtonUp(flags, PointOf(lParam));
        return TRUE;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(flags, PointOf(lParam));
        return TRUE;
    case WM_MBUTTONDOWN:
        OnMButtonDown(flags, PointOf(lParam));
        return TRUE;
    case WM_MBUTTONUP:
        OnMButtonUp(flags, PointOf(lParam));
        return TRUE;
    case WM_MBUTTONDBLCLK:
        OnMButtonDblClk(flags, PointOf(lParam));
        return TRUE;
    // The three share one layout: the repeat count is in the low word of lParam, the scan code and
    // key state bits in the high word.
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
        auto character = static_cast<UINT>(wParam);
        auto repeat = static_cast<UINT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        auto keyFlags = static_cast<UINT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        if (message == WM_KEYDOWN)
            OnKeyDown(character, repeat, keyFlags);
        else if (message == WM_KEYUP)
            OnKeyUp(character, repeat, keyFlags);
        else
            OnChar(character, repeat, keyFlags);
        return TRUE;
    }
    // These message numbers are consecutive, so subtracting the first gives the control type:
    // WM_CTLCOLORSTATIC is 0x138 and WM_CTLCOLORMSGBOX 0x132, which makes 6 for a static control.
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        *result = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
            FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
        return TRUE;
    default:
        return FALSE;
    }
}

// FALSE leaves the command unhandled, and WindowProc then hands it to DefWindowProc.
BOOL CWnd::OnCommand(WPARAM /*wParam*/, LPARAM /*lParam*/) { return FALSE; }
int CWnd::OnCreate(CREATESTRUCT* /*create*/) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC* /*dc*/) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR /*id*/) { Default(); }
void CWnd::OnSize(UINT /*type*/, int /*width*/, int /*height*/) { Default(); }
void CWnd::OnMove(int /*x*/, int /*y*/) { Default(); }
void CWnd::OnSetFocus(CWnd* /*oldFocus*/) { Default(); }
void CWnd::OnKillFocus(CWnd* /*newFocus*/) { Default(); }
void CWnd::OnMouseMove(UINT /*flags*/, CPoint /*point*/) { Default(); }
void CWnd::OnLButtonDown(UINT /*flags*/, CPoint /*point*/) { Default(); }
void CWnd::OnLButtonUp(UINT /*flags*/, CPoint /*point*/) { Default(); }
void CWnd::OnLButtonDblClk(UINT /*flags*/, CPoint /*point*/) { Default(); }
void CWnd::OnRButtonDown(UINT /*flags*/, CPoint /*point*/) { Default(); }
void CWnd::OnRButtonUp(UINT /*flags*/, CPoint /*point*/) { Default(); }
void CWnd::OnRButtonDblClk(UINT /*flags*/, CPoint /*point*/) { Default(); }
void CWnd::OnMButtonDown(UINT /*flags*/, CPoint /*point*/) { Default(); }
void CWnd::OnMButtonUp(UINT /*flags*/, CPoint /*point*/) { Default(); }
void CWnd::OnMButtonDblClk(UINT /*flags*/, CPoint /*point*/) { Default(); }
void CWnd::OnKeyDown(UINT /*character*/, UINT /*repeat*/, UINT /*flags*/) { Default(); }
void CWnd::OnKeyUp(UINT /*character*/, UINT /*repeat*/, UINT /*flags*/) { Default(); }
void CWnd::OnChar(UINT /*character*/, UINT /*repeat*/, UINT /*flags*/) { Default(); }
// The brush comes from the previous procedure; an override that returns its own must keep it alive
// while the control paints with it.
HBRUSH CWnd::OnCtlColor(CDC* /*dc*/, CWnd* /*window*/, UINT /*controlType*/) { return reinterpret_cast<HBRUSH>(Default()); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const { return ::SendMessage(m_hWnd, message, wParam, lParam); }
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const { return ::PostMessage(m_hWnd, message, wParam, lParam); }
// Like the other lookups that return a CWnd, this may give a temporary, or null if there is no
// such window.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

// Removal comes first, so a bit in both masks ends up set: style 6 with remove 2 and add 1 becomes
// 5. FALSE means that the style was already as asked.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetStyle();
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    // Windows caches frame data, so a change to border or caption bits needs SWP_FRAMECHANGED in
    // flags to show; with 0 this call is skipped.
    if (flags != 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetExStyle();
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLong(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(changed));
    if (flags != 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

void CWnd::SetWindowText(const char* text) { ::SetWindowText(m_hWnd, text ? text : ""); }
std::string CWnd::GetWindowText() const { return velk::win::WindowText(m_hWnd); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    // The window keeps only the handle, so the font must outlive its use there. A null font
    // selects the system font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // Null means that the window uses the system font.
    return font ? CFont::FromHandle(font) : nullptr;
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }

void CWnd::MoveWindow(const RECT* rect, BOOL repaint)
{
    if (rect != nullptr)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags)
{
    // A null insertAfter equals HWND_TOP and raises the window unless flags contains SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}

void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }

// A RECT is laid out as two POINTs, so left/top and right/bottom are each converted in place as
// one point.
void CWnd::ClientToScreen(RECT* rect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }

void CWnd::ScreenToClient(RECT* rect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
// Without a procedure the timer arrives as WM_TIMER and reaches OnTimer with this id.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure) { return ::SetTimer(m_hWnd, id, elapse, procedure); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
// Each GetDC needs a matching call here on the same window; a null dc is ignored and gives 0.
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
int CWnd::MessageBox(const char* text, const char* caption, UINT type) { return ::MessageBox(m_hWnd, text, caption, type); }

void CWnd::SetDlgItemText(int id, const char* text) { ::SetDlgItemText(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, char* buffer, int size) const { return static_cast<int>(::GetDlgItemText(m_hWnd, id, buffer, size)); }

std::string CWnd::GetDlgItemText(int id) const
{
    HWND control = ::GetDlgItem(m_hWnd, id);
    // A missing control and an empty one both give an empty string.
    return control ? velk::win::WindowText(control) : std::string();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
// A result of 0 can be a real value or a failed conversion; translated tells them apart.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const { return ::GetDlgItemInt(m_hWnd, id, translated, isSigned); }
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) { ::CheckRadioButton(m_hWnd, firstId, lastId, checkId); }

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    // Walks the direct children only and returns the first match in their window order, so ids in
    // the range need not be consecutive.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        int id = ::GetDlgCtrlID(child);
        if (id >= firstId && id <= lastId && ::SendMessage(child, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return id;
    }
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const
{
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}
