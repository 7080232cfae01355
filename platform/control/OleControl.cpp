// The control base class: what every control of the platform is, whatever it draws.

#include "platform/control/OleControl.h"

#include <algorithm>
#include <cctype>

#include "base/Ascii.h"
#include "base/FlagScope.h"
#include "platform/com/StockMembers.h"
#include "platform/control/PropertyBag.h"
#include "platform/gfx/Color.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/VirtualKeys.h"

namespace velk::control {

using namespace com;

namespace {

// The reflector is a parent window placed between the container and a control built on a system
// class. Such a class sends its notifications and colour requests to its parent, and this window
// turns them back to the control. A control of the framework's own class gets no reflector.
constexpr const char* ReflectorClassName = "VelkOleControlReflector";

// A window larger than the raster limit could not be drawn; the persisted extent is held to it.
constexpr LONG MaximumExtentHimetric = static_cast<LONG>(gfx::Surface::MaxDimension) * HimetricPerInch / PixelsPerInch;

// Runs for each reflector window. It keeps no state: the control is found as the window's first
// child, so the control's window must be the reflector's only direct child.
LRESULT ReflectorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
        // The control's answer is returned to the sender, which a colour request needs since its
        // result is a brush. With the usual OCM_BASE of 0x2000, WM_COMMAND (0x0111) reaches the
        // control as 0x2111. Without a child, as while the reflector is being created, the message
        // gets the default handling.
        if (HWND control = ::GetWindow(window, GW_CHILD))
            return ::SendMessage(control, message + OCM_BASE, wParam, lParam);
        break;
    case WM_ERASEBKGND:
        return 1; // the control's window covers all of it
    case WM_SETFOCUS:
        // The reflector shows nothing of its own, so focus given to it is handed on at once;
        // otherwise keystrokes would end here.
        if (HWND control = ::GetWindow(window, GW_CHILD))
            ::SetFocus(control);
        return 0;
    default:
        break;
    }
    return ::DefWindowProc(window, message, wParam, lParam);
}

// The framework's window classes, registered once per process on first use. A control window
// of the framework's own class starts with the platform's default procedure; the control takes
// it over as soon as it exists, as it does a window of a system class.
void RegisterFrameworkClasses()
{
    // The static local runs the lambda on the first call only, so CreateControlWindow can call
    // this each time without registering a class twice.
    static const bool registered = [] {
        WNDCLASS control {};
        control.style = CS_DBLCLKS;
        control.lpfnWndProc = ::DefWindowProc;
        control.lpszClassName = ControlWindowClassName;
        ::RegisterClass(&control);
        WNDCLASS reflector {};
        reflector.lpfnWndProc = ReflectorProcedure;
        reflector.lpszClassName = ReflectorClassName;
        ::RegisterClass(&reflector);
        return true;
    }();
    (void)registered;
}

bool IsFrameworkClass(const char* className)
{
    // A null name counts as the framework's own class, so a window description without a class
    // gets no reflector. Case is ignored, as it is in window class names.
    return !className || AsciiLower(className) == AsciiLower(ControlWindowClassName);
}

} // namespace

COleControl::COleControl()
    : font([this] {
          // Does the same follow-up as SetFont: the window and the picture take the font, then the
          // control is marked as changed.
          OnFontChanged();
          SetModifiedFlag();
      })
{
    SetInitialSize(100, 50);
}

COleControl::~COleControl()
{
    // The hidden painting window belongs to this object and has no parent that would destroy it.
    if (paintWindow)
        ::DestroyWindow(paintWindow);
    if (m_hWnd) {
        // The window lets go of the object first: its remaining messages go to the system class
        // alone, as the derived parts of this object are gone already.
        HWND outer = reflector ? reflector : m_hWnd;
        Detach();
        ::DestroyWindow(outer);
    }
    // Pairs with the Lock in AttachModule. It comes last, so the module stays locked while the
    // windows are destroyed.
    if (module)
        module->Locks().Unlock();
}

void COleControl::AttachModule(COleControlModule& owner)
{
    // Only the first module is taken. A second Lock would have no matching Unlock, as the
    // destructor unlocks once.
    if (module)
        return;
    module = &owner;
    module->Locks().Lock();
}

void* COleControl::FindInterface(REFIID iid)
{
    // The control's own dispatch interface is known only at run time, from the most derived
    // class's dispatch map, so it is compared here before the fixed interfaces. The cast goes
    // through CDispatchTarget to pick that base's IDispatch.
    if (iid == GetDispatchMap().Description().iid)
        return static_cast<IDispatch*>(static_cast<CDispatchTarget*>(this));
    return ComImplements::FindInterface(iid);
}

void COleControl::SetInitialSize(int width, int height)
{
    // Sizes are kept in himetric units, 2540 to the inch; at 96 pixels per inch, 100 pixels are
    // about 2646 units. The same value becomes initialExtent, which ExchangeStockProps uses as the
    // default and in place of a rejected size.
    extent = SIZE {HimetricFromPixels(width), HimetricFromPixels(height)};
    initialExtent = extent;
}

// --- The site and ambient properties ----------------------------------------------------------

bool COleControl::GetAmbientProperty(DISPID id, Variant& value) const
{
    if (!clientSite)
        return false;
    // The answer goes into a local first, so value is untouched when false is returned and callers
    // can rely on the default they set beforehand.
    Variant answer;
    if (FAILED(clientSite->GetAmbientProperty(id, &answer)))
        return false;
    value = answer.Value();
    return true;
}

BOOL COleControl::AmbientUserMode() const
{
    Variant value;
    // A control without a site, or whose site does not answer, behaves as in a running form and
    // not as in design mode.
    bool userMode = true;
    if (GetAmbientProperty(DISPID_AMBIENT_USERMODE, value))
        (void)VariantTraits<bool>::FromVariant(value, userMode);
    return userMode ? TRUE : FALSE;
}

std::string COleControl::AmbientDisplayName() const
{
    Variant value;
    if (GetAmbientProperty(DISPID_AMBIENT_DISPLAYNAME, value) && value.Type() == VT_BSTR)
        return value.GetString();
    return {};
}

OLE_COLOR COleControl::AmbientBackColor() const
{
    Variant value;
    // The fallback names a system colour by its index instead of holding an RGB value, so it has
    // to go through TranslateColor before it is drawn with.
    OLE_COLOR color = OLE_SYSTEM_COLOR_FLAG | COLOR_WINDOW;
    if (GetAmbientProperty(DISPID_AMBIENT_BACKCOLOR, value))
        (void)VariantTraits<OLE_COLOR>::FromVariant(value, color);
    return color;
}

OLE_COLOR COleControl::AmbientForeColor() const
{
    Variant value;
    OLE_COLOR color = OLE_SYSTEM_COLOR_FLAG | COLOR_WINDOWTEXT;
    if (GetAmbientProperty(DISPID_AMBIENT_FORECOLOR, value))
        (void)VariantTraits<OLE_COLOR>::FromVariant(value, color);
    return color;
}

ComPtr<IDispatch> COleControl::AmbientFont() const
{
    Variant value;
    if (GetAmbientProperty(DISPID_AMBIENT_FONT, value) && value.Type() == VT_DISPATCH)
        return value.GetDispatch();
    return {};
}

void COleControl::OnAmbientPropertyChange(DISPID) { }

// --- State ----------------------------------------------------------------------------------

void COleControl::SetModifiedFlag(BOOL isModified)
{
    // Only setting the flag is reported to the site; clearing it is silent. Load, Save and InitNew
    // write the member directly and so notify nobody.
    modified = isModified != FALSE;
    if (modified && clientSite)
        clientSite->OnControlModified();
}

void COleControl::InvalidateControl(const RECT* rect)
{
    // With a window, the last argument asks for the background to be erased only for a system
    // class, which erases its own; a framework control paints everything in OnDraw. Without a
    // window, the container draws the control and must be told.
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, rect, IsSubclassedControl());
    else if (clientSite)
        clientSite->InvalidateControl(rect);
}

void COleControl::GetControlSize(int* width, int* height) const
{
    // Either pointer may be null. The size comes from the extent and not from the window, so it is
    // valid before a window exists and can exceed what a system class shows.
    if (width)
        *width = PixelsFromHimetric(extent.cx);
    if (height)
        *height = PixelsFromHimetric(extent.cy);
}

BOOL COleControl::SetControlSize(int width, int height)
{
    SIZE himetric {HimetricFromPixels(width), HimetricFromPixels(height)};
    // Goes through the same checks as a container's request: a negative size, one over the limit
    // or a refusal by OnSetExtent gives FALSE and leaves the extent alone.
    return SUCCEEDED(SetExtentHimetric(&himetric)) ? TRUE : FALSE;
}

BOOL COleControl::OnSetExtent(SIZE*)
{
    // Hook for derived controls: it may change the proposed himetric size or refuse it with FALSE.
    // SetExtentHimetric clamps whatever it leaves.
    return TRUE;
}

// --- Stock properties -----------------------------------------------------------------------

void COleControl::SetBackColor(OLE_COLOR color)
{
    // The stock setters share one order: store the value, run the change hook, mark as modified.
    // An override of the hook can therefore read the new value from the member.
    backColor = color;
    OnBackColorChanged();
    SetModifiedFlag();
}

void COleControl::SetForeColor(OLE_COLOR color)
{
    foreColor = color;
    OnForeColorChanged();
    SetModifiedFlag();
}

FontDispatch COleControl::GetFont()
{
    return FontDispatch {font.GetFontDispatch()};
}

void COleControl::SetFont(FontDispatch newFont)
{
    // A refused font throws before the hook and the modified flag are reached, so a failed
    // assignment is not reported as a change.
    if (!font.SetFontDispatch(newFont.object.Get()))
        ThrowError(CTL_E_INVALIDPROPERTYVALUE);
    OnFontChanged();
    SetModifiedFlag();
}

void COleControl::SetEnabled(bool enable)
{
    // The flag is kept even without a window; DescribeWindow turns it into WS_DISABLED when one is
    // created.
    enabled = enable;
    if (m_hWnd)
        ::EnableWindow(m_hWnd, enabled ? TRUE : FALSE);
    OnEnabledChanged();
    SetModifiedFlag();
}

std::int32_t COleControl::GetHwnd() const
{
    // Handles are small numbers (the window table's), so the 32-bit stock form holds them.
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(m_hWnd));
}

void COleControl::SetText(const std::string& newText)
{
    text = newText;
    // The text goes straight to the system class's procedure, which draws from its own copy, and
    // does not pass through the control's message handlers again.
    if (m_hWnd && IsSubclassedControl())
        DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    OnTextChanged();
    SetModifiedFlag();
}

void COleControl::Refresh()
{
    InvalidateControl();
    // UpdateWindow has the pending paint done now instead of when the message queue is next empty,
    // so a script sees the result at once.
    if (m_hWnd)
        ::UpdateWindow(m_hWnd);
}

void COleControl::OnBackColorChanged() { InvalidateControl(); }
void COleControl::OnForeColorChanged() { InvalidateControl(); }
void COleControl::OnEnabledChanged() { InvalidateControl(); }
void COleControl::OnTextChanged() { InvalidateControl(); }

void COleControl::OnFontChanged()
{
    // The system class keeps its own font handle and has to be given the new one; a framework
    // control picks up the font the next time it draws.
    if (m_hWnd && IsSubclassedControl())
        DefWindowProc(WM_SETFONT, reinterpret_cast<WPARAM>(GetFontHandle()), TRUE);
    InvalidateControl();
}

DWORD COleControl::GetStockPropMask() const
{
    // A stock property is supported exactly when its id is in the control's dispatch map, so no
    // separate list has to be kept in step. A map with only BackColor and Font gives
    // STOCKPROP_BACKCOLOR | STOCKPROP_FONT, and ExchangeStockProps then reads and writes just
    // those two.
    const DispatchMap& map = GetDispatchMap();
    DWORD mask = 0;
    const std::pair<DISPID, DWORD> stock[] = {{DISPID_BACKCOLOR, STOCKPROP_BACKCOLOR}, {DISPID_CAPTION, STOCKPROP_CAPTION},
                                              {DISPID_FONT, STOCKPROP_FONT},           {DISPID_FORECOLOR, STOCKPROP_FORECOLOR},
                                              {DISPID_TEXT, STOCKPROP_TEXT},           {DISPID_ENABLED, STOCKPROP_ENABLED}};
    for (const auto& [id, bit] : stock)
        if (map.Find(id))
            mask |= bit;
    return mask;
}

COLORREF COleControl::TranslateColor(OLE_COLOR color)
{
    // The leading :: is needed: without it the member would call itself.
    return ::TranslateColor(color);
}

// --- Persistence ----------------------------------------------------------------------------

void COleControl::DoPropExchange(CPropExchange* exchange)
{
    ExchangeStockProps(exchange);
}

void COleControl::ExchangeStockProps(CPropExchange* exchange)
{
    // Works on a copy, so extent changes only after both sides are checked. Each side is judged
    // alone: a loaded width of -5 with a height of 1000 is reported, gives the initial width and
    // keeps the 1000. When saving, the copy is written and extent is not assigned.
    SIZE exchanged = extent;
    bool widthTaken = PX_Long(exchange, "_ExtentX", exchanged.cx, initialExtent.cx);
    bool heightTaken = PX_Long(exchange, "_ExtentY", exchanged.cy, initialExtent.cy);
    if (exchange->IsLoading()) {
        if (widthTaken && (exchanged.cx < 0 || exchanged.cx > MaximumExtentHimetric)) {
            exchange->Reject("_ExtentX", DISP_E_OVERFLOW, "the width " + std::to_string(exchanged.cx) + " is out of range");
            exchanged.cx = initialExtent.cx;
        }
        if (heightTaken && (exchanged.cy < 0 || exchanged.cy > MaximumExtentHimetric)) {
            exchange->Reject("_ExtentY", DISP_E_OVERFLOW, "the height " + std::to_string(exchanged.cy) + " is out of range");
            exchanged.cy = initialExtent.cy;
        }
        extent = exchanged;
    }

    // Caption and Text share the one text member, so at most one of them is stored; Caption wins
    // if the map has both. The colours and the font take the container's ambient values as
    // defaults, so a control with none stored follows its form.
    DWORD mask = GetStockPropMask();
    if (mask & STOCKPROP_CAPTION)
        PX_String(exchange, "Caption", text, std::string());
    else if (mask & STOCKPROP_TEXT)
        PX_String(exchange, "Text", text, std::string());
    if (mask & STOCKPROP_BACKCOLOR)
        PX_Color(exchange, "BackColor", backColor, AmbientBackColor());
    if (mask & STOCKPROP_FORECOLOR)
        PX_Color(exchange, "ForeColor", foreColor, AmbientForeColor());
    if (mask & STOCKPROP_FONT)
        PX_Font(exchange, "Font", font, nullptr, AmbientFont().Get());
    if (mask & STOCKPROP_ENABLED)
        PX_Bool(exchange, "Enabled", enabled, true);
}

BOOL COleControl::ExchangeVersion(CPropExchange* exchange, DWORD versionDefault, BOOL convert)
{
    DWORD loaded = versionDefault;
    return exchange->ExchangeVersion(loaded, versionDefault, convert);
}

void COleControl::ResetStockProps()
{
    // Writes the members directly and not through the setters, so no change hook runs for these
    // colours, the enabled state or the text.
    backColor = AmbientBackColor();
    foreColor = AmbientForeColor();
    font.InitializeFont(nullptr, AmbientFont().Get());
    enabled = true;
    text.clear();
}

void COleControl::OnResetState()
{
    ResetStockProps();
    // Loading from an empty bag makes each property exchange in DoPropExchange fall back to its
    // default. A derived control thus states its defaults once, in its DoPropExchange, for both
    // new and loaded objects.
    ComPtr<CPropertyBag> empty = MakeComObject<CPropertyBag>();
    CPropExchange exchange(*empty, nullptr, true, AmbientDisplayName());
    DoPropExchange(&exchange);
}

HRESULT COleControl::InitNew()
{
    return CatchAll([&] {
        OnResetState();
        loadErrors.clear();
        // Cleared after the reset, so a setter called by an override of OnResetState or
        // DoPropExchange does not leave a new control marked as changed.
        modified = false;
        ApplyStateToWindow();
        return S_OK;
    });
}

HRESULT COleControl::Load(IPropertyBag* bag, IErrorLog* log)
{
    if (!bag)
        return E_POINTER;
    return CatchAll([&] {
        CPropExchange exchange(*bag, log, true, AmbientDisplayName());
        DoPropExchange(&exchange);
        // Rejected values do not fail the load: their properties fall back, the errors are kept
        // here, and the result is still S_OK.
        loadErrors = exchange.Errors();
        modified = false;
        // A window may exist already when properties are loaded; it has to take the new extent,
        // font and enabled state.
        ApplyStateToWindow();
        InvalidateControl();
        return S_OK;
    });
}

HRESULT COleControl::Save(IPropertyBag* bag, bool clearDirty)
{
    if (!bag)
        return E_POINTER;
    return CatchAll([&] {
        CPropExchange exchange(*bag, nullptr, false, AmbientDisplayName());
        DoPropExchange(&exchange);
        // Reached only when the exchange did not throw, so a failed save leaves the control dirty.
        // Without clearDirty, as when saving a copy, the flag stays too.
        if (clearDirty)
            modified = false;
        return S_OK;
    });
}

HRESULT COleControl::IsDirty()
{
    // S_FALSE is a success code as well, so callers must compare with S_OK; SUCCEEDED would be
    // true in both cases.
    return modified ? S_OK : S_FALSE;
}

// --- Events and errors ----------------------------------------------------------------------

HRESULT COleControl::FireEvent(DISPID id, std::initializer_list<Variant> arguments)
{
    const EventMap& map = GetEventMap();
    // An event the control does not declare is dropped here before any sink is called. The Fire
    // helpers below ignore this result, so the shared mouse and key handling works for controls
    // that lack some of the events.
    if (!map.Find(id))
        return DISP_E_MEMBERNOTFOUND;
    return com::FireEvent(map, EventSinks(), id, arguments);
}

void COleControl::ThrowError(HRESULT code, std::string_view description) const
{
    com::ThrowError(code, description);
}

void COleControl::ThrowError(HRESULT code, UINT descriptionId) const
{
    // Without a module, or when the string is not found, the error is still thrown, with an empty
    // description.
    std::optional<std::string> description = module ? module->LoadString(descriptionId) : std::nullopt;
    com::ThrowError(code, description ? *description : std::string());
}

void COleControl::FireKeyDown(std::int16_t* keyCode, std::int16_t shift)
{
    // The key is passed by reference: a handler may replace it or set it to 0, and KeyEvent reads
    // the variable back afterwards. The pointer must stay valid for the whole call.
    FireEvent(DISPID_KEYDOWN, {Variant::ByRef(keyCode), Variant(shift)});
}

void COleControl::FireKeyUp(std::int16_t* keyCode, std::int16_t shift)
{
    FireEvent(DISPID_KEYUP, {Variant::ByRef(keyCode), Variant(shift)});
}

void COleControl::FireKeyPress(std::int16_t* keyAscii)
{
    FireEvent(DISPID_KEYPRESS, {Variant::ByRef(keyAscii)});
}

void COleControl::FireMouseDown(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y)
{
    FireEvent(DISPID_MOUSEDOWN, {Variant(button), Variant(shift), Variant(x), Variant(y)});
}

void COleControl::FireMouseUp(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y)
{
    FireEvent(DISPID_MOUSEUP, {Variant(button), Variant(shift), Variant(x), Variant(y)});
}

void COleControl::FireMouseMove(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y)
{
    FireEvent(DISPID_MOUSEMOVE, {Variant(button), Variant(shift), Variant(x), Variant(y)});
}

std::int16_t COleControl::ShiftState()
{
    std::int16_t state = 0;
    // GetKeyState returns a negative value while the key is held. The masks are combined, so Shift
    // with Ctrl gives SHIFT_MASK | CTRL_MASK.
    if (::GetKeyState(VK_SHIFT) < 0)
        state |= SHIFT_MASK;
    if (::GetKeyState(VK_CONTROL) < 0)
        state |= CTRL_MASK;
    if (::GetKeyState(VK_MENU) < 0)
        state |= ALT_MASK;
    return state;
}

// --- Property pages ---------------------------------------------------------------------------

BOOL COleControl::OnProperties()
{
    if (!clientSite)
        return FALSE;
    std::vector<CLSID> pages = GetPropPageIDs();
    return SUCCEEDED(clientSite->ShowPropertyFrame(static_cast<IOleControlObject*>(this), pages)) ? TRUE : FALSE;
}

// --- Drawing and the window -------------------------------------------------------------------

void COleControl::OnDraw(CDC* dc, const CRect& bounds, const CRect&)
{
    // A system class can paint its own look. A control of the framework's class has to override
    // this, or nothing is drawn.
    if (IsSubclassedControl())
        DoSuperclassPaint(dc, bounds);
}

CREATESTRUCT COleControl::DescribeWindow(HWND parent, const RECT& position)
{
    // Describes the window before PreCreateWindow may change it. The name points into the text
    // member, so text must not be altered while the structure is in use.
    CREATESTRUCT cs {};
    cs.hwndParent = parent;
    cs.x = position.left;
    cs.y = position.top;
    cs.cx = position.right - position.left;
    cs.cy = position.bottom - position.top;
    cs.style = static_cast<LONG>(WS_CHILD | WS_VISIBLE | (enabled ? 0 : WS_DISABLED));
    cs.lpszClass = ControlWindowClassName;
    cs.lpszName = text.c_str();
    cs.hInstance = module ? module->InstanceHandle() : nullptr;
    return cs;
}

BOOL COleControl::IsSubclassedControl() const
{
    // With a window, a stored class procedure is the mark of a subclassed control. Without one,
    // PreCreateWindow is asked on a scratch description, so its overrides run many times, with a
    // null parent and an empty rectangle, and must not have side effects.
    if (m_hWnd)
        return superProcedure ? TRUE : FALSE;
    CREATESTRUCT cs = const_cast<COleControl*>(this)->DescribeWindow(nullptr, RECT {0, 0, 0, 0});
    const_cast<COleControl*>(this)->PreCreateWindow(cs);
    return IsFrameworkClass(cs.lpszClass) ? FALSE : TRUE;
}

void COleControl::DoSuperclassPaint(CDC* dc, const CRect& bounds)
{
    if (!dc || !IsSubclassedControl())
        return;
    HWND target = m_hWnd;
    WNDPROC procedure = superProcedure;
    if (!target) {
        // A hidden window of the class paints the look while the control has no window.
        CREATESTRUCT cs = DescribeWindow(nullptr, bounds);
        PreCreateWindow(cs);
        // The hidden window has no parent, so the child style is swapped for WS_POPUP, and
        // WS_VISIBLE is removed so that it never appears on the screen.
        DWORD style = (static_cast<DWORD>(cs.style) & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
        // The handle is checked because the window may have been destroyed from elsewhere; a new
        // one is then made. As the window is reused, the size, font, text and enabled state are
        // sent again at each drawing.
        if (paintWindow && !::IsWindow(paintWindow))
            paintWindow = nullptr;
        if (!paintWindow)
            paintWindow = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, text.c_str(), style, 0, 0, bounds.Width(),
                                           bounds.Height(), nullptr, nullptr, nullptr, nullptr);
        if (!paintWindow)
            return;
        ::MoveWindow(paintWindow, 0, 0, bounds.Width(), bounds.Height(), FALSE);
        ::SendMessage(paintWindow, WM_SETFONT, reinterpret_cast<WPARAM>(GetFontHandle()), FALSE);
        ::SendMessage(paintWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        ::EnableWindow(paintWindow, enabled ? TRUE : FALSE);
        target = paintWindow;
        // Nobody has subclassed this window, so the procedure read from it is the class's own.
        procedure = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(paintWindow, GWLP_WNDPROC));
    }
    if (!procedure)
        return;
    // The class draws from (0, 0), so the origin is moved: with bounds at (30, 20), its corner
    // lands there. Clipping comes first because bounds is in the coordinates from before the move.
    // RestoreDC undoes both.
    int saved = dc->SaveDC();
    dc->IntersectClipRect(&bounds);
    dc->OffsetViewportOrg(bounds.left, bounds.top);
    ::CallWindowProc(procedure, target, WM_PAINT, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), 0);
    dc->RestoreDC(saved);
}

HWND COleControl::GetParentWindow() const
{
    // The reflector is skipped, so callers get the container's window in both arrangements.
    HWND outer = reflector ? reflector : m_hWnd;
    return outer ? ::GetParent(outer) : nullptr;
}

BOOL COleControl::PreCreateWindow(CREATESTRUCT&)
{
    // Overrides choose the class and styles here. Returning FALSE stops CreateControlWindow before
    // it has made any window.
    return TRUE;
}

int COleControl::OnCreate(CREATESTRUCT* cs)
{
    // The control hears of its window's creation after the window's class has done it; the
    // class must not see WM_CREATE a second time.
    return creatingSubclassed ? 0 : CWnd::OnCreate(cs);
}

BOOL COleControl::CreateControlWindow(HWND parent, const RECT& position)
{
    if (m_hWnd)
        return TRUE;
    RegisterFrameworkClasses();
    CREATESTRUCT cs = DescribeWindow(parent, position);
    if (!PreCreateWindow(cs))
        return FALSE;
    // Decided after PreCreateWindow, which may have named a system class. The name is copied into
    // a string that lives through the whole creation.
    const bool subclassed = !IsFrameworkClass(cs.lpszClass);
    std::string className = subclassed ? cs.lpszClass : ControlWindowClassName;
    superProcedure = nullptr;
    HWND windowParent = cs.hwndParent;
    int x = cs.x;
    int y = cs.y;
    if (subclassed) {
        WNDCLASS systemClass {};
        if (!::GetClassInfo(nullptr, className.c_str(), &systemClass))
            return FALSE;
        // The reflector takes the control's place in the container, and the control sits at (0, 0)
        // inside it. It copies only WS_VISIBLE, so a control created hidden does not leave a
        // visible reflector.
        DWORD reflectorStyle = WS_CHILD | (static_cast<DWORD>(cs.style) & WS_VISIBLE);
        reflector = ::CreateWindowEx(0, ReflectorClassName, "", reflectorStyle, cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent,
                                     nullptr, nullptr, nullptr);
        if (!reflector)
            return FALSE;
        windowParent = reflector;
        x = 0;
        y = 0;
    }
    HWND created = ::CreateWindowEx(cs.dwExStyle, className.c_str(), cs.lpszName, static_cast<DWORD>(cs.style), x, y,
                                    cs.cx, cs.cy, windowParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // The window keeps its class (its name included); its messages reach the control first
    // from here on, and OnCreate follows the class's own creation.
    if (created && SubclassWindow(created)) {
        // The procedure is stored before OnCreate runs, so IsSubclassedControl already gives the
        // right answer there.
        superProcedure = subclassed ? previousProcedure : nullptr;
        FlagScope creating(creatingSubclassed);
        CREATESTRUCT described = cs;
        described.lpszClass = className.c_str();
        described.hwndParent = windowParent;
        described.x = x;
        described.y = y;
        // Detaching before destroying keeps the messages of the failed window's destruction away
        // from the control. The block below then removes the reflector, so a later attempt starts
        // from a clean state.
        if (OnCreate(&described) == -1) {
            Detach();
            ::DestroyWindow(created);
            created = nullptr;
        }
    } else if (created) {
        ::DestroyWindow(created);
        created = nullptr;
    }
    if (!created) {
        if (reflector)
            ::DestroyWindow(reflector);
        reflector = nullptr;
        superProcedure = nullptr;
        return FALSE;
    }
    // The real window paints from here on, so the hidden one is no longer needed.
    if (paintWindow) {
        ::DestroyWindow(paintWindow);
        paintWindow = nullptr;
    }
    // The container placed the window: its size is the control's extent from now on, whatever
    // size the class made its window.
    extent = SIZE {HimetricFromPixels(std::max(0, cs.cx)), HimetricFromPixels(std::max(0, cs.cy))};
    ApplyStateToWindow();
    return TRUE;
}

// A system class may keep its window smaller than the extent it was given (a drop-down combo
// box keeps to its field; the rest of its extent is its dropped list's). The reflector covers
// exactly the window, so that it hides nothing of the form beyond what the control shows.
void COleControl::FitReflectorToWindow()
{
    if (!reflector || !m_hWnd)
        return;
    RECT own {};
    RECT held {};
    ::GetWindowRect(m_hWnd, &own);
    ::GetWindowRect(reflector, &held);
    const LONG width = own.right - own.left;
    const LONG height = own.bottom - own.top;
    // Example: a combo box given 100 by 200 that keeps its window at 100 by 24 gets a reflector of
    // 100 by 24. An equal size is left alone, which avoids needless size messages.
    if (held.right - held.left != width || held.bottom - held.top != height)
        ::SetWindowPos(reflector, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void COleControl::ApplyStateToWindow()
{
    if (!m_hWnd)
        return;
    // The font goes first because a system class may resize its window to suit it; the size is
    // compared only after that.
    if (IsSubclassedControl())
        DefWindowProc(WM_SETFONT, reinterpret_cast<WPARAM>(GetFontHandle()), FALSE);
    ::EnableWindow(m_hWnd, enabled ? TRUE : FALSE);
    int width = 0;
    int height = 0;
    GetControlSize(&width, &height);
    RECT windowRect {};
    ::GetWindowRect(m_hWnd, &windowRect);
    if (windowRect.right - windowRect.left != width || windowRect.bottom - windowRect.top != height)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Called even when the size above already matched, since the reflector may still differ from
    // the window.
    FitReflectorToWindow();
}

void COleControl::DestroyControlWindow()
{
    if (paintWindow) {
        ::DestroyWindow(paintWindow);
        paintWindow = nullptr;
    }
    if (!m_hWnd)
        return;
    HWND outer = reflector ? reflector : m_hWnd;
    // Cleared before the windows are destroyed, so that size and show messages arriving meanwhile
    // do not act on a reflector that is going away. superProcedure is kept until afterwards, as
    // those messages still need it to tell that the control is subclassed.
    reflector = nullptr;
    ::DestroyWindow(outer); // the window lets go of the object at WM_NCDESTROY
    superProcedure = nullptr;
}

void COleControl::RecreateControlWindow()
{
    if (!m_hWnd)
        return;
    // The container, position and size are all read before the old window goes, as they cannot be
    // asked of it later. GetWindowRect gives screen coordinates, and creation needs the
    // container's.
    HWND container = GetParentWindow();
    HWND outer = reflector ? reflector : m_hWnd;
    // The new window is placed where the old one was, at the control's extent: the old window
    // (and its reflector) may be smaller than the extent the class was given.
    RECT position {};
    ::GetWindowRect(outer, &position);
    ::MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&position), 2);
    int width = 0;
    int height = 0;
    GetControlSize(&width, &height);
    position.right = position.left + width;
    position.bottom = position.top + height;
    DestroyControlWindow();
    CreateControlWindow(container, position);
}

BOOL COleControl::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL COleControl::OnActivateInPlace(BOOL uiActivate, MSG*)
{
    if (!m_hWnd)
        return FALSE;
    if (uiActivate) {
        HWND focus = ::GetFocus();
        // Focus in a child, such as the edit field of a combo box, counts as the control's own and
        // is not moved. No WM_SETFOCUS arrives in that case, so the site is told directly.
        if (focus != m_hWnd && !::IsChild(m_hWnd, focus))
            ::SetFocus(m_hWnd); // its WM_SETFOCUS tells the site
        else if (clientSite)
            clientSite->OnUIActivate();
    }
    return TRUE;
}

LRESULT COleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The control may be released by what a handler does (a script's event handler); it stays
    // alive until its message is done.
    ComPtr<COleControl> keepAlive(this);
    try {
        switch (message) {
        case WM_PAINT: {
            CRect client;
            ::GetClientRect(m_hWnd, &client);
            // A device context in wParam means that the caller wants the control drawn there.
            // BeginPaint is not used then, so the window's invalid area stays as it is.
            if (wParam) {
                OnDraw(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), client, client);
                return 0;
            }
            CPaintDC dc(m_hWnd);
            OnDraw(&dc, client, CRect(dc.m_ps.rcPaint));
            return 0;
        }
        case WM_ERASEBKGND:
            // OnDraw paints the whole control; a system class erases as it always does.
            return IsSubclassedControl() ? Default() : 1;
        case WM_SETFOCUS:
            // The site hears of the activation before the class handles the focus.
            if (clientSite)
                clientSite->OnUIActivate();
            return Default();
        case WM_WINDOWPOSCHANGED: {
            // The class may have answered with a size of its own while this message ran.
            const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
            FitReflectorToWindow();
            return result;
        }
        case WM_SHOWWINDOW:
            // A hidden control inside a visible reflector would leave a blank patch on the form,
            // so the two are shown and hidden together. SW_SHOWNA does so without activating
            // anything.
            if (reflector)
                ::ShowWindow(reflector, wParam ? SW_SHOWNA : SW_HIDE);
            return Default();
        case OCM_CTLCOLORMSGBOX:
        case OCM_CTLCOLOREDIT:
        case OCM_CTLCOLORLISTBOX:
        case OCM_CTLCOLORBTN:
        case OCM_CTLCOLORDLG:
        case OCM_CTLCOLORSCROLLBAR:
        // Subtracting OCM_BASE restores the number that the reflector added it to. Returning 0, as
        // for other reflected messages, would give the class no brush.
        case OCM_CTLCOLORSTATIC:
            // Unhandled colour requests get the platform's usual colours.
            return ::DefWindowProc(m_hWnd, message - OCM_BASE, wParam, lParam);
        default:
            // This keeps reflected numbers away from the system class, which could take them for
            // messages of its own.
            if (message >= OCM_BASE && message < OCM_BASE + WM_USER)
                return 0; // a reflected notification nobody handles
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } catch (...) {
        // A handler's failure must not unwind through the window system.
        return 0;
    }
}

void COleControl::ButtonDown(short button, UINT flags, CPoint point)
{
    // The first button pressed captures the mouse, so its release arrives even outside the window.
    // System classes manage capture themselves. The event is fired before Default, so a script
    // hears of the press before the class acts on it.
    if (buttonsDown == 0 && !IsSubclassedControl())
        ::SetCapture(m_hWnd);
    buttonsDown = static_cast<short>(buttonsDown | button);
    FireMouseDown(button, ShiftState(), point.x, point.y);
    (void)flags;
    Default();
}

void COleControl::ButtonUp(short button, UINT flags, CPoint point)
{
    FireMouseUp(button, ShiftState(), point.x, point.y);
    // Read before the bit is cleared, for the Click test below. Capture is released only with the
    // last button: if left and right are both down, letting go of left leaves the right bit and
    // the capture in place.
    const bool wasDown = (buttonsDown & button) != 0;
    buttonsDown = static_cast<short>(buttonsDown & ~button);
    if (buttonsDown == 0 && !IsSubclassedControl() && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    (void)flags;
    Default();
    // Click follows MouseUp and needs a left press that began here and a release inside the client
    // area. The window is checked again because a handler may have destroyed it.
    if (button == LEFT_BUTTON && wasDown && m_hWnd) {
        CRect client;
        ::GetClientRect(m_hWnd, &client);
        if (client.PtInRect(point))
            FireClick();
    }
}

void COleControl::OnLButtonDown(UINT flags, CPoint point) { ButtonDown(LEFT_BUTTON, flags, point); }
void COleControl::OnLButtonUp(UINT flags, CPoint point) { ButtonUp(LEFT_BUTTON, flags, point); }
void COleControl::OnRButtonDown(UINT flags, CPoint point) { ButtonDown(RIGHT_BUTTON, flags, point); }
void COleControl::OnRButtonUp(UINT flags, CPoint point) { ButtonUp(RIGHT_BUTTON, flags, point); }
void COleControl::OnMButtonDown(UINT flags, CPoint point) { ButtonDown(MIDDLE_BUTTON, flags, point); }
void COleControl::OnMButtonUp(UINT flags, CPoint point) { ButtonUp(MIDDLE_BUTTON, flags, point); }

void COleControl::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The second press of a double click: MouseDown as for any press, then DblClick; the
    // release that follows fires no Click of its own.
    if (buttonsDown == 0 && !IsSubclassedControl())
        ::SetCapture(m_hWnd);
    buttonsDown = static_cast<short>(buttonsDown | LEFT_BUTTON);
    FireMouseDown(LEFT_BUTTON, ShiftState(), point.x, point.y);
    Default();
    FireDblClick();
    // Clearing the bit now makes wasDown false in ButtonUp, which is what suppresses the second
    // Click. ButtonUp still finds no button down and releases the capture.
    buttonsDown = static_cast<short>(buttonsDown & ~LEFT_BUTTON);
    (void)flags;
}

void COleControl::OnMouseMove(UINT flags, CPoint point)
{
    // The buttons come from the message's flags and not from buttonsDown, so a drag that began in
    // another window is reported too.
    short button = 0;
    if (flags & MK_LBUTTON)
        button |= LEFT_BUTTON;
    if (flags & MK_RBUTTON)
        button |= RIGHT_BUTTON;
    if (flags & MK_MBUTTON)
        button |= MIDDLE_BUTTON;
    FireMouseMove(button, ShiftState(), point.x, point.y);
    Default();
}

void COleControl::KeyEvent(DISPID id, UINT key, UINT repeat, UINT flags)
{
    // The event comes first and the class second, so that a handler can change or swallow the key.
    std::int16_t code = static_cast<std::int16_t>(key);
    if (id == DISPID_KEYPRESS)
        FireKeyPress(&code);
    else if (id == DISPID_KEYDOWN)
        FireKeyDown(&code, ShiftState());
    else
        FireKeyUp(&code, ShiftState());
    // The window test covers a handler that destroyed or replaced the control's window.
    if (code == 0 || !m_hWnd)
        return; // the handler took the key
    // The message is rebuilt because Default would pass on the original key and lose the handler's
    // change. The repeat count goes back into the low word of lParam and the flags into the high
    // word.
    UINT message = id == DISPID_KEYPRESS ? WM_CHAR : id == DISPID_KEYDOWN ? WM_KEYDOWN : WM_KEYUP;
    LPARAM lParam = MAKELPARAM(static_cast<int>(repeat), static_cast<int>(flags));
    // The step through uint16_t prevents sign extension: a code of 0xFFFF is -1 in the signed
    // variable and would otherwise become a huge WPARAM.
    DefWindowProc(message, static_cast<WPARAM>(static_cast<std::uint16_t>(code)), lParam);
}

void COleControl::OnKeyDown(UINT key, UINT repeat, UINT flags) { KeyEvent(DISPID_KEYDOWN, key, repeat, flags); }
void COleControl::OnKeyUp(UINT key, UINT repeat, UINT flags) { KeyEvent(DISPID_KEYUP, key, repeat, flags); }
void COleControl::OnChar(UINT character, UINT repeat, UINT flags) { KeyEvent(DISPID_KEYPRESS, character, repeat, flags); }

// --- IOleControlObject ------------------------------------------------------------------------

HRESULT COleControl::SetSite(IOleClientSite* site)
{
    return CatchAll([&] {
        // The site is stored before the hook runs, so OnSetClientSite can already read ambient
        // properties. A null site detaches the control.
        clientSite = ComPtr<IOleClientSite>(site);
        OnSetClientSite();
        return S_OK;
    });
}

HRESULT COleControl::GetSite(IOleClientSite** site)
{
    if (!site)
        return E_POINTER;
    *site = clientSite.Get();
    // The caller receives its own reference and must release it. Without a site the result is
    // E_FAIL and the pointer is null.
    if (*site)
        (*site)->AddRef();
    return *site ? S_OK : E_FAIL;
}

HRESULT COleControl::QueryMiscStatus(DWORD* status)
{
    if (!status)
        return E_POINTER;
    return CatchAll([&] {
        *status = GetMiscStatus();
        return S_OK;
    });
}

HRESULT COleControl::QueryUserTypeName(std::string* name)
{
    if (!name)
        return E_POINTER;
    return CatchAll([&] {
        std::optional<std::string> typeName = module ? module->LoadString(GetUserTypeNameID()) : std::nullopt;
        // A missing module and a missing string both end here, with the caller's name unchanged.
        if (!typeName)
            return E_FAIL;
        *name = *typeName;
        return S_OK;
    });
}

HRESULT COleControl::SetExtentHimetric(SIZE* himetric)
{
    if (!himetric)
        return E_POINTER;
    return CatchAll([&] {
        // A copy is used, so the caller's size is unchanged if the request is refused. On success
        // the caller gets back the size actually taken, which OnSetExtent may have altered.
        SIZE requested = *himetric;
        if (requested.cx < 0 || requested.cy < 0 || requested.cx > MaximumExtentHimetric
            || requested.cy > MaximumExtentHimetric)
            return E_INVALIDARG;
        if (!OnSetExtent(&requested))
            return E_FAIL;
        // The hook may have moved the size out of the range checked above, so it is limited again
        // before it is stored.
        requested.cx = std::clamp<LONG>(requested.cx, 0, MaximumExtentHimetric);
        requested.cy = std::clamp<LONG>(requested.cy, 0, MaximumExtentHimetric);
        extent = requested;
        *himetric = requested;
        ApplyStateToWindow();
        // With a window, resizing it brings about the repaint; without one, the container has to
        // be asked.
        if (!m_hWnd && clientSite)
            clientSite->InvalidateControl(nullptr);
        return S_OK;
    });
}

HRESULT COleControl::GetExtentHimetric(SIZE* himetric)
{
    if (!himetric)
        return E_POINTER;
    *himetric = extent;
    return S_OK;
}

HRESULT COleControl::DrawInto(HDC dc, const RECT* bounds)
{
    if (!dc || !bounds)
        return E_POINTER;
    return CatchAll([&] {
        CDC* context = CDC::FromHandle(dc);
        // The saved state gives the caller its device context back without the clipping set here
        // or whatever OnDraw selected.
        int saved = context->SaveDC();
        context->IntersectClipRect(bounds);
        OnDraw(context, CRect(*bounds), CRect(*bounds));
        context->RestoreDC(saved);
        return S_OK;
    });
}

HRESULT COleControl::InPlaceActivate(const RECT* position)
{
    if (!position)
        return E_POINTER;
    return CatchAll([&] {
        // Activating twice is harmless, but the second position is ignored; SetObjectRects moves
        // an existing window.
        if (m_hWnd)
            return S_OK;
        if (!clientSite)
            return E_UNEXPECTED;
        HWND parent = nullptr;
        // The container's window is needed as the parent, so activation fails if the site has none
        // to give.
        if (FAILED(clientSite->GetWindow(&parent)) || !parent)
            return E_FAIL;
        return CreateControlWindow(parent, *position) ? S_OK : E_FAIL;
    });
}

HRESULT COleControl::InPlaceDeactivate()
{
    return CatchAll([&] {
        DestroyControlWindow();
        return S_OK;
    });
}

HRESULT COleControl::SetObjectRects(const RECT* position)
{
    if (!position)
        return E_POINTER;
    return CatchAll([&] {
        // An inverted rectangle gives zero: left 50 and right 40 is a width of 0 and not -10. The
        // container's placement becomes the extent without asking OnSetExtent.
        const LONG width = std::max<LONG>(0, position->right - position->left);
        const LONG height = std::max<LONG>(0, position->bottom - position->top);
        extent = SIZE {HimetricFromPixels(width), HimetricFromPixels(height)};
        // The reflector is only moved here. The control is then sized inside it, and the reflector
        // follows the size the class really took, which may be less than the extent.
        if (reflector) {
            ::SetWindowPos(reflector, nullptr, position->left, position->top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::MoveWindow(m_hWnd, 0, 0, width, height, TRUE);
            FitReflectorToWindow();
        } else if (m_hWnd) {
            ::MoveWindow(m_hWnd, position->left, position->top, width, height, TRUE);
        }
        return S_OK;
    });
}

HRESULT COleControl::GetControlWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = m_hWnd;
    // Without a window the handle is set to null and the result is E_FAIL, so callers may test
    // either one.
    return m_hWnd ? S_OK : E_FAIL;
}

HRESULT COleControl::AmbientPropertyChanged(DISPID id)
{
    return CatchAll([&] {
        OnAmbientPropertyChange(id);
        return S_OK;
    });
}

HRESULT COleControl::TranslateAccelerator(MSG* message)
{
    if (!message)
        return E_POINTER;
    // S_OK means that the control used the message and it must not be dispatched further; S_FALSE
    // lets it go on.
    return CatchAll([&] { return PreTranslateMessage(message) ? S_OK : S_FALSE; });
}

HRESULT COleControl::QueryPropertyPages(std::vector<CLSID>* pages)
{
    if (!pages)
        return E_POINTER;
    return CatchAll([&] {
        *pages = GetPropPageIDs();
        return S_OK;
    });
}

HRESULT COleControl::ShowProperties()
{
    return CatchAll([&] { return OnProperties() ? S_OK : E_FAIL; });
}

} // namespace velk::control
