// The button control object: dispatch interface, events, persistence, sizing, painting and
// the mouse and keys that press it.

#include "tolle/TolleCtrl.h"

#include "tolle/ButtonFace.h"

#include <utility>

#include "foundation/ControlKind.h"
#include "platform/control/PropertyBag.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace velk::tolle {

using namespace control;

bool NamesNoDataSource(const std::string& dataSource)
{
    return dataSource.empty() || dataSource == NoDataSource;
}

// The flags array is a member that the base keeps a view of; it is filled before the base
// reads it (nothing reads the flags during construction).
CTolleCtrl::CTolleCtrl()
    : CVelkControlOf(foundation::VelkButtonKind, usabilityFlags, TolleModule().Controls())
{
    SetInitialSize(64, 32);
}

CTolleCtrl::~CTolleCtrl()
{
    Unlink();
    face.builtinPicture.Release();
    for (CPictureHolder* holder : {&BitmapUp, &BitmapFocus, &BitmapDisabled, &BitmapDown, &AltBitmapUp,
                                   &AltBitmapFocus, &AltBitmapDisabled, &AltBitmapDown})
        holder->Release();
}

// --- Interfaces -------------------------------------------------------------------------------

const com::DispatchMap& CTolleCtrl::ClassDispatchMap()
{
    using C = CTolleCtrl;
    // Built once, on the first call, and shared by all instances. Property entries name a member
    // and a handler that runs after the member has its new value; PropertyEx entries go through a
    // getter and a setter instead. A null setter, as for the window handle, makes the property
    // read-only.
    static const com::DispatchMap map =
        com::DispatchMapBuilder<C>("_DVelkButton", IID_DVelkButton, "Dispatch interface for VelkButton Control")
            .Property("CaptionVisible", dispidCaptionVisible, &C::CaptionVisible, &C::OnCaptionVisibleChanged)
            .Property("DefaultBitmaps", dispidDefaultBitmaps, &C::DefaultBitmaps, &C::OnDefaultBitmapsChanged)
            .Property("ScaleButton", dispidScaleButton, &C::ScaleButton, &C::OnScaleButtonChanged)
            .PropertyEx("ToolTipEnabled", dispidToolTipEnabled, &C::GetToolTipEnabled, &C::SetToolTipEnabled)
            .PropertyEx("ToolTipText", dispidToolTipText, &C::GetToolTipText, &C::SetToolTipText)
            .Property("UseAltBitmaps", dispidUseAltBitmaps, &C::UseAltBitmaps, &C::OnUseBitmapsChanged)
            .Property("UseBitmaps", dispidUseBitmaps, &C::UseBitmaps, &C::OnUseBitmapsChanged)
            .Property("DataSource", dispidDataSource, &C::DataSource, &C::OnDataSourceChanged)
            .Property("DataAction", dispidDataAction, &C::DataAction, &C::OnDataActionChanged)
            .Property("HighlightColor", dispidHighlightColor, &C::HighlightColor, &C::OnLookChanged)
            .Property("ShadowColor", dispidShadowColor, &C::ShadowColor, &C::OnLookChanged)
            .Property("Caption3DText", dispidCaption3DText, &C::Caption3DText, &C::OnLookChanged)
            .PropertyEx("Visibility", dispidVisibility, &C::GetVisibility, &C::SetVisibility)
            .PropertyEx("AltBitmapDisabled", dispidAltBitmapDisabled, &C::GetAltBitmapDisabled, &C::SetAltBitmapDisabled)
            .PropertyEx("AltBitmapDown", dispidAltBitmapDown, &C::GetAltBitmapDown, &C::SetAltBitmapDown)
            .PropertyEx("AltBitmapFocus", dispidAltBitmapFocus, &C::GetAltBitmapFocus, &C::SetAltBitmapFocus)
            .PropertyEx("AltBitmapUp", dispidAltBitmapUp, &C::GetAltBitmapUp, &C::SetAltBitmapUp)
            .PropertyEx("BitmapDisabled", dispidBitmapDisabled, &C::GetBitmapDisabled, &C::SetBitmapDisabled)
            .PropertyEx("BitmapDown", dispidBitmapDown, &C::GetBitmapDown, &C::SetBitmapDown)
            .PropertyEx("BitmapFocus", dispidBitmapFocus, &C::GetBitmapFocus, &C::SetBitmapFocus)
            .PropertyEx("BitmapUp", dispidBitmapUp, &C::GetBitmapUp, &C::SetBitmapUp)
            .StockProperty(com::DISPID_ENABLED, &COleControl::GetEnabled, &COleControl::SetEnabled)
            .StockProperty(com::DISPID_CAPTION, &COleControl::GetText, &COleControl::SetText)
            .StockProperty(com::DISPID_FONT, &COleControl::GetFont, &COleControl::SetFont)
            .StockProperty(com::DISPID_HWND, &COleControl::GetHwnd, nullptr)
            .Property("BackColor", com::DISPID_BACKCOLOR, &C::BackColor, &C::OnBackColorChanged)
            .Property("ForeColor", com::DISPID_FORECOLOR, &C::ForeColor, &C::OnForeColorChanged)
            .StockMethod(com::DISPID_DOCLICK, &C::DoClick)
            .ErrorSource("VelkButton")
            .Build();
    return map;
}

const com::EventMap& CTolleCtrl::ClassEventMap()
{
    static const com::EventMap map = [] {
        com::EventMapBuilder builder(
            "_DVelkButtonEvents", IID_DVelkButtonEvents, "Event interface for VelkButton Control");
        builder.Event("Click", com::DISPID_CLICK).StockEvent(com::DISPID_DBLCLICK);
        foundation::AddKeyAndMouseEvents(builder);
        return foundation::AddErrorEvent(builder).Build();
    }();
    return map;
}

std::vector<CLSID> CTolleCtrl::GetPropPageIDs() const
{
    return {CLSID_TollePropPage, CLSID_TollePropPageData, CLSID_CFontPropPage, CLSID_CColorPropPage,
            CLSID_CPicturePropPage};
}

DWORD CTolleCtrl::GetStockPropMask() const
{
    // BackColor and ForeColor are the button's own members under the stock ids; it persists
    // them itself, later in its order.
    return STOCKPROP_CAPTION | STOCKPROP_FONT | STOCKPROP_ENABLED;
}

// --- Property setters ---------------------------------------------------------------------------

void CTolleCtrl::OnCaptionVisibleChanged()
{
    InvalidateControl();
    SetModifiedFlag();
}

void CTolleCtrl::OnDefaultBitmapsChanged()
{
    // Sending the current size again gives OnSetExtent a chance to take the size from the picture.
    ReapplySize();
    SetModifiedFlag();
    // The built-in icons carry the action's meaning; a caption would only crowd them. Going
    // back to 0 leaves the caption off: the user decides whether to show it again.
    if (DefaultBitmaps != 0) {
        // This writes the member directly, so OnCaptionVisibleChanged does not run and its repaint
        // and modified flag have to be repeated here.
        CaptionVisible = false;
        InvalidateControl();
        SetModifiedFlag();
    }
}

void CTolleCtrl::OnScaleButtonChanged()
{
    if (ScaleButton) {
        sizing.scalePending = true;
        ReapplySize();
        InvalidateControl();
    } else {
        sizing.scalePending = false;
    }
    SetModifiedFlag();
}

void CTolleCtrl::OnUseBitmapsChanged()
{
    ReapplySize();
    InvalidateControl();
    SetModifiedFlag();
}

void CTolleCtrl::OnDataSourceChanged()
{
    Unlink();
    if (binding.runStarted)
        Link();
    else
        binding.ok = true; // a new data source leaves the failed state even before it links
    SetModifiedFlag();
}

void CTolleCtrl::OnDataActionChanged() { SetModifiedFlag(); }

void CTolleCtrl::OnLookChanged()
{
    InvalidateControl();
    SetModifiedFlag();
}

void CTolleCtrl::OnBackColorChanged()
{
    CVelkControl::OnBackColorChanged();
    SetModifiedFlag();
}

void CTolleCtrl::OnForeColorChanged()
{
    CVelkControl::OnForeColorChanged();
    SetModifiedFlag();
}

void CTolleCtrl::SetPicture(CPictureHolder& holder, const PictureDispatch& picture, bool reappliesSize)
{
    if (!holder.SetPictureDispatch(picture.object.Get()))
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE);
    // Only the picture that sets the control's natural size (Up of the set in use) resizes it.
    // A new Up picture is a new natural size: while scaling it is taken at once, not only after
    // the next resize.
    if (reappliesSize && picture.object) {
        if (ScaleButton)
            sizing.scalePending = true;
        ReapplySize();
    }
    InvalidateControl();
    SetModifiedFlag();
}

// --- Persistence --------------------------------------------------------------------------------

void CTolleCtrl::DoPropExchange(CPropExchange* exchange)
{
    BeginPropExchange();
    ExchangeVersion(exchange, MAKELONG_VERSION(1, 0), TRUE);
    PX_Picture(exchange, "AltBitmapDisabled", AltBitmapDisabled);
    PX_Picture(exchange, "AltBitmapDown", AltBitmapDown);
    PX_Picture(exchange, "AltBitmapFocus", AltBitmapFocus);
    PX_Picture(exchange, "AltBitmapUp", AltBitmapUp);
    PX_Picture(exchange, "BitmapDisabled", BitmapDisabled);
    PX_Picture(exchange, "BitmapDown", BitmapDown);
    PX_Picture(exchange, "BitmapFocus", BitmapFocus);
    PX_Picture(exchange, "BitmapUp", BitmapUp);
    PX_Choice(exchange, "DataAction", DataAction, 0, 0, 14);
    PX_String(exchange, "DataSource", DataSource, NoDataSource);
    PX_Choice(exchange, "DefaultBitmaps", DefaultBitmaps, 0, 0, 14);
    PX_Bool(exchange, "UseAltBitmaps", UseAltBitmaps, false);
    ExchangeStockProps(exchange);
    PX_Color(exchange, "BackColor", BackColor, 0x8000000F);
    PX_Bool(exchange, "CaptionVisible", CaptionVisible, true);
    PX_Bool(exchange, "Caption3DText", Caption3DText, true);
    PX_Color(exchange, "ForeColor", ForeColor, 0x80000012);
    PX_Color(exchange, "HighlightColor", HighlightColor, 0x80000014);
    PX_Color(exchange, "ShadowColor", ShadowColor, 0x80000010);
    ExchangeToolTip(exchange, DisplayName());
    PX_Bool(exchange, "UseBitmaps", UseBitmaps, false);
    PX_Bool(exchange, "ScaleButton", ScaleButton, false);
    ExchangeContainerID(exchange);
    // Visibility is kept as the integer 1 or 0 rather than as an automation boolean.
    ExchangeVisibility(exchange, VisibilityStored::Integer);
    if (exchange->IsLoading()) {
        // Loaded scaling to its picture: the first draw takes the picture's size, as switching
        // ScaleButton on would, instead of keeping the stored size until the next resize.
        sizing.scalePending = ScaleButton && UseBitmaps;
    }
    EndPropExchange();
}

void CTolleCtrl::OnResetState()
{
    CVelkControl::OnResetState();
    face.builtinPicture.CreateFromPicture(TolleModule().BitmapResource(IDB_PLACEHOLDER));
    SetText(DisplayName());
}

// --- Scale to picture ---------------------------------------------------------------------------

void CTolleCtrl::ReapplySize()
{
    int width = 0;
    int height = 0;
    GetControlSize(&width, &height);
    SetControlSize(width, height);
}

BOOL CTolleCtrl::OnSetExtent(SIZE* himetric)
{
    if (ScaleButton && UseBitmaps) {
        int width = 0;
        int height = 0;
        GetControlSize(&width, &height);
        if (width != sizing.savedWidth || height != sizing.savedHeight || sizing.scalePending) {
            if (CPictureHolder* picture = SelectPicture(FaceState::Up)) {
                short type = picture->GetType();
                // Only a picture that is there gives the size; until then (a built-in icon
                // while the control is still loading) the size is taken at the next chance.
                if (type != PICTYPE_NONE && type != PICTYPE_UNINITIALIZED) {
                    *himetric = picture->GetSizeHimetric();
                    sizing.sizeFromPicture = true;
                    sizing.scalePending = false;
                }
            }
        }
    }
    return COleControl::OnSetExtent(himetric);
}

void CTolleCtrl::SizeStepBeforeDraw()
{
    int width = 0;
    int height = 0;
    GetControlSize(&width, &height);
    const bool scaling = ScaleButton && UseBitmaps;
    // A built-in icon is loaded by drawing it; a size still to be taken from it needs it now.
    if (sizing.scalePending && scaling && DefaultBitmaps != 0)
        tolle::SelectPicture(*this, FaceState::Up, false);
    if (sizing.firstSizeCapture || (sizing.scalePending && scaling)) {
        sizing.firstSizeCapture = false;
        if (sizing.scalePending && scaling) {
            SetControlSize(width, height); // the extent step replaces it by the picture's size
            GetControlSize(&width, &height);
            sizing.sizeFromPicture = false;
        }
        sizing.savedWidth = width;
        sizing.savedHeight = height;
    } else if (sizing.sizeFromPicture) {
        sizing.savedWidth = width;
        sizing.savedHeight = height;
        sizing.sizeFromPicture = false;
    } else if ((width != sizing.savedWidth || height != sizing.savedHeight) && ScaleButton && UseBitmaps) {
        SetControlSize(width, height);
        // The size snapped back during this draw: it is the one to keep, before any further
        // resize can come between it and the next draw.
        if (sizing.sizeFromPicture) {
            GetControlSize(&width, &height);
            sizing.savedWidth = width;
            sizing.savedHeight = height;
            sizing.sizeFromPicture = false;
        }
    }
}

// --- Drawing and the window ---------------------------------------------------------------------

int CTolleCtrl::OnCreate(CREATESTRUCT* cs)
{
    int result = COleControl::OnCreate(cs);
    if (m_hWnd)
        face.moduleInstance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtr(m_hWnd, GWLP_HINSTANCE));
    return result;
}

void CTolleCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&)
{
    // The form's identity, and at the first run-mode draw the window hidden when Visibility is
    // false; then the button links.
    if (CVelkControl::PaintStarting() && !binding.runStarted) {
        binding.runStarted = true;
        binding.designEnabled = GetEnabled();
        Link();
    }
    SizeStepBeforeDraw();
    DrawButtonFace(*this, dc, bounds, face.state);
}

CPictureHolder* CTolleCtrl::SelectPicture(FaceState state)
{
    if (DefaultBitmaps != 0)
        return &face.builtinPicture;
    if (!UseBitmaps)
        return nullptr;
    return &PictureProperty(state, UseAltBitmaps);
}

CPictureHolder& CTolleCtrl::PictureProperty(FaceState state, bool alternate)
{
    switch (state) {
    case FaceState::Down: return alternate ? AltBitmapDown : BitmapDown;
    case FaceState::Focus: return alternate ? AltBitmapFocus : BitmapFocus;
    case FaceState::Up: return alternate ? AltBitmapUp : BitmapUp;
    case FaceState::Disabled: break;
    }
    return alternate ? AltBitmapDisabled : BitmapDisabled;
}

const CPictureHolder& CTolleCtrl::UserPicture(FaceState state, bool alternate) const
{
    return const_cast<CTolleCtrl*>(this)->PictureProperty(state, alternate);
}

// --- Mouse ------------------------------------------------------------------------------------
//
// The platform fires Click on a left release by itself; the button fires its own Click instead,
// from PerformClick for the left button and alone for the others.

bool CTolleCtrl::IsInside(CPoint point) const
{
    if (!m_hWnd)
        return false;
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    return client.PtInRect(point) != FALSE;
}

LRESULT CTolleCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == foundation::TipTimerId) {
        input.tip.OnTimer();
        return 0;
    }
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        input.focusCameFrom = message == WM_SETFOCUS ? reinterpret_cast<HWND>(wParam) : nullptr;
        // A button that loses the focus while pressed is released without a click.
        if (message == WM_KILLFOCUS)
            input.buttonDown = false;
        const LRESULT result = CVelkControl::WindowProc(message, wParam, lParam);
        ChangeFace(message == WM_SETFOCUS ? FaceState::Focus : FaceState::Up);
        return result;
    }
    return CVelkControl::WindowProc(message, wParam, lParam);
}

// Counts the right and bottom edges as part of the button, unlike IsInside: 64, 32 on a 64 by 32
// client area still counts. The left button's press and drag use this test; the Click of the other
// buttons uses IsInside.
bool CTolleCtrl::IsOnButton(CPoint point) const
{
    if (!m_hWnd)
        return false;
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    return point.x >= 0 && point.y >= 0 && point.x <= client.Width() && point.y <= client.Height();
}

void CTolleCtrl::ChangeFace(FaceState state)
{
    if (face.state == state)
        return;
    face.state = state;
    InvalidateControl();
}

void CTolleCtrl::OnMouseMove(UINT flags, CPoint point)
{
    // Dragged off the pressed button it shows Focus until the pointer comes back.
    if (input.buttonDown)
        ChangeFace(IsOnButton(point) ? FaceState::Down : FaceState::Focus);
    else
        input.tip.OnMouseMove(flags, point);
    CVelkControl::OnMouseMove(flags, point);
}

// The space bar presses and releases the button by itself: it fires neither KeyDown nor KeyUp.
// Enter clicks the focused button, as it does a desktop's focused push button, after its
// KeyDown (which a handler may cancel by setting the key to 0); a held Enter clicks once.
void CTolleCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    input.tip.Cancel(foundation::HideShownTip::Yes);
    if (key == VK_SPACE) {
        ChangeFace(FaceState::Down);
        return;
    }
    if (key == VK_RETURN) {
        auto code = static_cast<std::int16_t>(key);
        FireKeyDown(&code, ShiftState());
        const bool repeated = (flags & (1u << 14)) != 0; // the key was down already
        if (code == VK_RETURN && !repeated && !input.buttonDown)
            PerformClick();
        return;
    }
    CVelkControl::OnKeyDown(key, repeat, flags);
}

void CTolleCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    if (key != VK_SPACE) {
        CVelkControl::OnKeyUp(key, repeat, flags);
        return;
    }
    if (m_hWnd && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    input.buttonDown = false;
    ChangeFace(FaceState::Focus);
    input.tip.Cancel(foundation::HideShownTip::No);
    PerformClick();
}


void CTolleCtrl::PressButton(short button, CPoint point)
{
    input.tip.Cancel(foundation::HideShownTip::Yes);
    if (m_hWnd && ::GetCapture() != m_hWnd)
        ::SetCapture(m_hWnd);
    FireMouseDown(button, ShiftState(), point.x, point.y);
}

void CTolleCtrl::ReleaseButton(short button, CPoint point)
{
    const bool otherButtonsDown = (::GetKeyState(VK_LBUTTON) | ::GetKeyState(VK_RBUTTON) | ::GetKeyState(VK_MBUTTON)) < 0;
    if (m_hWnd && ::GetCapture() == m_hWnd && !input.buttonDown && !otherButtonsDown)
        ::ReleaseCapture();
    if (button != LEFT_BUTTON && IsInside(point))
        FireClick(); // the right and middle buttons never carry out the action
    FireMouseUp(button, ShiftState(), point.x, point.y);
}

control::LeaveAnswer CTolleCtrl::AskLeave()
{
    const HWND from = std::exchange(input.focusCameFrom, nullptr);
    if (!from || from == m_hWnd || !::IsWindow(from))
        return control::LeaveNotAsked;
    return static_cast<control::LeaveAnswer>(::SendMessage(from, control::WM_VELK_QUERY_LEAVE, 0, 0));
}

// A press takes the focus, and waits for the control it takes the focus from: if the user
// stays there to correct its value, nothing is pressed (and the release clicks nothing); if
// the user was asked and goes on, the box has taken the release, so the click is carried out
// now. True when the press ends here.
bool CTolleCtrl::TakeFocusForPress()
{
    if (m_hWnd && ::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
    switch (AskLeave()) {
    case control::LeaveStays: return true;
    case control::LeaveGoesOn: PerformClick(); return true;
    default: return false;
    }
}

void CTolleCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (TakeFocusForPress())
        return;
    input.buttonDown = true;
    ChangeFace(FaceState::Down);
    PressButton(LEFT_BUTTON, point);
}

void CTolleCtrl::OnLButtonUp(UINT, CPoint point)
{
    const bool wasDown = input.buttonDown;
    input.buttonDown = false;
    ChangeFace(FaceState::Focus);
    input.tip.Cancel(foundation::HideShownTip::No); // the wait ends; a shown tip stays
    if (wasDown && IsOnButton(point))
        PerformClick();
    ReleaseButton(LEFT_BUTTON, point);
}

// The second press of a double click presses the button like the first, so that quick clicks
// on a navigation button each carry out the action; the platform adds DblClick.
void CTolleCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (TakeFocusForPress())
        return;
    input.buttonDown = true;
    ChangeFace(FaceState::Down);
    input.tip.Cancel(foundation::HideShownTip::Yes);
    CVelkControl::OnLButtonDblClk(flags, point);
}

// The right and middle buttons leave buttonDown, the focus and the face alone; they only manage
// the tip and the capture and fire their events.
void CTolleCtrl::OnRButtonDown(UINT, CPoint point) { PressButton(RIGHT_BUTTON, point); }
void CTolleCtrl::OnRButtonUp(UINT, CPoint point) { ReleaseButton(RIGHT_BUTTON, point); }
void CTolleCtrl::OnMButtonDown(UINT, CPoint point) { PressButton(MIDDLE_BUTTON, point); }
void CTolleCtrl::OnMButtonUp(UINT, CPoint point) { ReleaseButton(MIDDLE_BUTTON, point); }

} // namespace velk::tolle
