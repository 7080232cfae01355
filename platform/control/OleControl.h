#pragma once

// The control base class: what every control of the platform is, whatever it draws.
//
// A control is a component (dispatch map, event map, connection for the container's event sink)
// placed by a container through IOleControlObject and persisted through IPersistPropertyBag. It
// keeps the stock properties (BackColor, ForeColor, Font, Enabled, hWnd, Text/Caption), reads
// ambient properties from its client site, and draws in OnDraw: into the container's context
// while it has no window (design time), and into its own window once the container activates it
// in place (run time).
//
// Windows. PreCreateWindow decides the window: a control that leaves the class alone gets a
// plain window of the framework's own class; one that names a system class ("COMBOBOX") gets a
// window of that class, subclassed (GWLP_WNDPROC) right after the system class created it, so
// that it keeps its class name and its messages reach the control first; OnCreate then runs,
// and the system look is painted with DoSuperclassPaint. Such a window sits inside a reflector
// window, which sends the notifications a child reports to its parent (WM_COMMAND, WM_CTLCOLOR*,
// WM_DRAWITEM, scrolling, ...) back to the control as OCM_* = message + 0x2000. The reflector
// always has the window's own size, which the class may keep smaller than the control's extent
// (a drop-down combo box keeps to its field); the window is given the extent, and a window made
// anew is created at the extent.
//
// The control is a CWnd over its window: the window functions (ShowWindow, SetTimer, GetParent,
// MessageBox, ...) are its members, and CWnd::FromHandle finds it from its window.
//
// A derived control declares, in its class:
//   const com::DispatchMap& GetDispatchMap() const override;  (stock members map to the
//                                                              accessors below)
//   const com::EventMap& GetEventMap() const override;
// and overrides what it needs of DoPropExchange, OnResetState, OnDraw, the hooks and the rest.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/DispatchError.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/EventMap.h"
#include "platform/control/ControlInterfaces.h"
#include "platform/control/ControlModule.h"
#include "platform/control/FontHolder.h"
#include "platform/control/PictureHolder.h"
#include "platform/control/PropExchange.h"
#include "platform/gfx/DC.h"
#include "platform/win/Window.h"
#include "platform/win/Wnd.h"

namespace velk::control {

// Reflected notifications: what a child window sent its parent, sent back to the child.
inline constexpr UINT OCM_BASE = 0x2000; // WM_USER + 0x1C00
inline constexpr UINT OCM_COMMAND = OCM_BASE + WM_COMMAND;
inline constexpr UINT OCM_CTLCOLORBTN = OCM_BASE + WM_CTLCOLORBTN;
inline constexpr UINT OCM_CTLCOLOREDIT = OCM_BASE + WM_CTLCOLOREDIT;
inline constexpr UINT OCM_CTLCOLORDLG = OCM_BASE + WM_CTLCOLORDLG;
inline constexpr UINT OCM_CTLCOLORLISTBOX = OCM_BASE + WM_CTLCOLORLISTBOX;
inline constexpr UINT OCM_CTLCOLORMSGBOX = OCM_BASE + WM_CTLCOLORMSGBOX;
inline constexpr UINT OCM_CTLCOLORSCROLLBAR = OCM_BASE + WM_CTLCOLORSCROLLBAR;
inline constexpr UINT OCM_CTLCOLORSTATIC = OCM_BASE + WM_CTLCOLORSTATIC;
inline constexpr UINT OCM_DRAWITEM = OCM_BASE + WM_DRAWITEM;
inline constexpr UINT OCM_MEASUREITEM = OCM_BASE + WM_MEASUREITEM;
inline constexpr UINT OCM_DELETEITEM = OCM_BASE + WM_DELETEITEM;
inline constexpr UINT OCM_VKEYTOITEM = OCM_BASE + WM_VKEYTOITEM;
inline constexpr UINT OCM_CHARTOITEM = OCM_BASE + WM_CHARTOITEM;
inline constexpr UINT OCM_COMPAREITEM = OCM_BASE + WM_COMPAREITEM;
inline constexpr UINT OCM_HSCROLL = OCM_BASE + WM_HSCROLL;
inline constexpr UINT OCM_VSCROLL = OCM_BASE + WM_VSCROLL;
inline constexpr UINT OCM_PARENTNOTIFY = OCM_BASE + WM_PARENTNOTIFY;
inline constexpr UINT OCM_NOTIFY = OCM_BASE + WM_NOTIFY;

// The stock properties a control has the framework persist (GetStockPropMask).
inline constexpr DWORD STOCKPROP_BACKCOLOR = 0x00000001;
inline constexpr DWORD STOCKPROP_CAPTION = 0x00000002;
inline constexpr DWORD STOCKPROP_FONT = 0x00000004;
inline constexpr DWORD STOCKPROP_FORECOLOR = 0x00000008;
inline constexpr DWORD STOCKPROP_TEXT = 0x00000010;
inline constexpr DWORD STOCKPROP_ENABLED = 0x00000040;

// Mouse buttons and shift state as the stock events report them.
inline constexpr short LEFT_BUTTON = 0x01;
inline constexpr short RIGHT_BUTTON = 0x02;
inline constexpr short MIDDLE_BUTTON = 0x04;
inline constexpr short SHIFT_MASK = 0x01;
inline constexpr short CTRL_MASK = 0x02;
inline constexpr short ALT_MASK = 0x04;

// The stock property pages (the pages themselves are the property-page layer's).
inline constexpr CLSID CLSID_CFontPropPage = com::GuidLiteral("{CF1893D4-E8CC-4006-8E25-F2A6B8D79ACD}");
inline constexpr CLSID CLSID_CColorPropPage = com::GuidLiteral("{A1AC5AEA-498C-4706-800A-48A8E7AB2544}");
inline constexpr CLSID CLSID_CPicturePropPage = com::GuidLiteral("{863E6649-5A68-45DD-9C5E-710DAB341F94}");

// The window class of controls that do not name a system class.
inline constexpr const char* ControlWindowClassName = "VelkOleControl";

class COleControl : public com::ComImplements<com::CDispatchTarget, com::CEventSource, IOleControlObject,
                                              IPersistPropertyBag>,
                    public CWnd {
public:
    COleControl();

    // Holds the module loaded while the control lives (the factory calls it).
    void AttachModule(COleControlModule& module);
    COleControlModule* GetModule() const { return module; }

    virtual const com::EventMap& GetEventMap() const = 0;

    // --- Identity --------------------------------------------------------------------------
    virtual UINT GetUserTypeNameID() const { return 0; }
    virtual DWORD GetMiscStatus() const { return 0; }
    // The property pages in the order the frame shows them (the control's own, then the stock
    // pages it uses).
    virtual std::vector<CLSID> GetPropPageIDs() const { return {}; }
    // The container's request for the property frame: asks the site to show the frame over
    // this control with GetPropPageIDs. A control that must know which instance the pages
    // edit records itself first and then calls this.
    virtual BOOL OnProperties();
    // Shows the About box; the stock AboutBox method. The default is a CDialog with the user
    // type name and the module's type library version and description (AboutBox.h).
    virtual void AboutBox();

    // --- The site and ambient properties --------------------------------------------------
    IOleClientSite* GetClientSite() const { return clientSite.Get(); }
    // Reads an ambient property; false when there is no site or it has no such property.
    bool GetAmbientProperty(DISPID id, Variant& value) const;
    // Each falls back to the usual default when the container does not say: user mode TRUE,
    // display name "", back colour the system window colour, fore colour the window text
    // colour, font none.
    BOOL AmbientUserMode() const;
    std::string AmbientDisplayName() const;
    OLE_COLOR AmbientBackColor() const;
    OLE_COLOR AmbientForeColor() const;
    ComPtr<IDispatch> AmbientFont() const;
    virtual void OnAmbientPropertyChange(DISPID id);
    // Called when the site changes (after it was set); the default does nothing.
    virtual void OnSetClientSite() { }

    // --- State ------------------------------------------------------------------------------
    void SetModifiedFlag(BOOL modified = TRUE);
    BOOL IsModified() const { return modified ? TRUE : FALSE; }
    // Repaints the control: its window when it has one, else the container's area of it.
    void InvalidateControl(const RECT* rect = nullptr);
    // Sizes in pixels (from and to the HIMETRIC extent at 96 dpi). SetControlSize goes through
    // OnSetExtent, which may change the size, and moves the window when there is one.
    void GetControlSize(int* width, int* height) const;
    BOOL SetControlSize(int width, int height);
    // The request to change the extent (HIMETRIC); may replace *himetric. FALSE refuses.
    virtual BOOL OnSetExtent(SIZE* himetric);
    SIZE GetExtent() const { return extent; }

    // --- Stock properties -----------------------------------------------------------------
    OLE_COLOR GetBackColor() const { return backColor; }
    void SetBackColor(OLE_COLOR color);
    OLE_COLOR GetForeColor() const { return foreColor; }
    void SetForeColor(OLE_COLOR color);
    FontDispatch GetFont();
    void SetFont(FontDispatch font);
    CFontHolder& InternalGetFont() { return font; }
    HFONT GetFontHandle() { return font.GetFontHandle(); }
    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool enable);
    std::int32_t GetHwnd() const;
    std::string GetText() const { return text; }
    void SetText(const std::string& newText);
    const std::string& InternalGetText() const { return text; }
    void Refresh();

    // The hooks after a stock property changed; each default repaints the control.
    virtual void OnBackColorChanged();
    virtual void OnForeColorChanged();
    virtual void OnFontChanged();
    virtual void OnEnabledChanged();
    virtual void OnTextChanged();

    // Which stock properties ExchangeStockProps persists; the default takes those the
    // dispatch map declares under their stock ids. A control that implements a stock id
    // itself (its own BackColor member, say) leaves it out and persists it on its own.
    virtual DWORD GetStockPropMask() const;

    // RGB of an OLE colour (system colours through the fixed scheme).
    static COLORREF TranslateColor(OLE_COLOR color);

    // --- Persistence ------------------------------------------------------------------------
    virtual void DoPropExchange(CPropExchange* exchange);
    // The extent ("_ExtentX", "_ExtentY", HIMETRIC), then by the mask the text ("Caption" for
    // a control with the stock Caption, else "Text"), "BackColor", "ForeColor", "Font",
    // "Enabled".
    void ExchangeStockProps(CPropExchange* exchange);
    BOOL ExchangeVersion(CPropExchange* exchange, DWORD versionDefault, BOOL convert = TRUE);
    // Stock properties to their defaults (ambient colours and font, enabled, empty text).
    void ResetStockProps();
    // A fresh control: the stock properties reset, then every property through DoPropExchange
    // over an empty bag, so each takes its default.
    virtual void OnResetState();
    // Errors of the last load, in exchange order.
    const std::vector<CPropExchange::LoadError>& LoadErrors() const { return loadErrors; }

    // --- Events and errors ------------------------------------------------------------------
    // Fires to every connected sink; by-reference arguments come back changed. An event the
    // event map does not declare, or arguments that do not match it, fire nothing.
    HRESULT FireEvent(DISPID id, std::initializer_list<Variant> arguments = {});
    // Raise from a property or method: the caller gets the code and the text.
    [[noreturn]] void ThrowError(HRESULT code, std::string_view description = {}) const;
    [[noreturn]] void ThrowError(HRESULT code, UINT descriptionId) const;
    [[noreturn]] void SetNotSupported() const { com::SetNotSupported(); }
    [[noreturn]] void GetNotSupported() const { com::GetNotSupported(); }

    // --- Drawing and the window -------------------------------------------------------------
    // bounds: where the control lies in dc; invalid: the part that needs drawing.
    virtual void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid);
    // Has the system class paint its look into dc at bounds (a subclassed control's OnDraw).
    // Without a window yet, a hidden one of the class paints.
    void DoSuperclassPaint(CDC* dc, const CRect& bounds);

    // The window that holds the control's window: the container's, even when the framework
    // put a reflector between the two.
    HWND GetParentWindow() const;
    // Whether the window is of a system class. With a window, what it was created as; before,
    // the default asks PreCreateWindow (on a scratch CREATESTRUCT), so a control whose
    // PreCreateWindow has side effects answers here itself.
    virtual BOOL IsSubclassedControl() const;
    // cs arrives with the framework's class, styles (WS_CHILD | WS_VISIBLE, and WS_DISABLED for a
    // disabled control), parent and position; a control changes what it needs.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // After the window was created (for a subclassed control, after the system class's own
    // creation); -1 destroys the window again and fails the creation.
    int OnCreate(CREATESTRUCT* cs) override;
    // Creates the window as a child of parent (at position, in parent's client coordinates).
    BOOL CreateControlWindow(HWND parent, const RECT& position);
    // Destroys the window and creates it again with the same parent and position at the
    // control's extent (after a change that only a new window can show, such as a style).
    void RecreateControlWindow();
    void DestroyControlWindow();

    // Every message of the window comes here first: painting, erasing, focus, visibility and
    // the reflected OCM_* messages are the control's; the rest go through CWnd's routing to the
    // handlers, and unhandled ones to DefWindowProc (the system class's procedure, or the
    // platform default). A handler's exception stops at this function.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Offered by the container before a keyboard or mouse message is dispatched; TRUE takes it.
    BOOL PreTranslateMessage(MSG* message) override;
    // Makes the control the active one: tells the site, and with uiActivate gives the window
    // the focus unless it or a child of it has it already (a child that took the focus itself
    // calls this). FALSE when there is no window.
    virtual BOOL OnActivateInPlace(BOOL uiActivate, MSG* message);

    // The stock input handlers: each fires its stock event (when the event map declares it)
    // and then does the default processing. A key event whose handler set the key code to 0
    // swallows the key; a KeyPress handler may change the character.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMButtonDown(UINT flags, CPoint point) override;
    void OnMButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT character, UINT repeat, UINT flags) override;

    // Stock event firing.
    void FireClick() { FireEvent(com::DISPID_CLICK); }
    void FireDblClick() { FireEvent(com::DISPID_DBLCLICK); }
    void FireKeyDown(std::int16_t* keyCode, std::int16_t shift);
    void FireKeyUp(std::int16_t* keyCode, std::int16_t shift);
    void FireKeyPress(std::int16_t* keyAscii);
    void FireMouseDown(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y);
    void FireMouseUp(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y);
    void FireMouseMove(std::int16_t button, std::int16_t shift, std::int32_t x, std::int32_t y);
    // SHIFT_MASK | CTRL_MASK | ALT_MASK as the keyboard is now.
    static std::int16_t ShiftState();

    // --- IOleControlObject ------------------------------------------------------------------
    HRESULT SetSite(IOleClientSite* site) override;
    HRESULT GetSite(IOleClientSite** site) override;
    HRESULT QueryMiscStatus(DWORD* status) override;
    HRESULT QueryUserTypeName(std::string* name) override;
    HRESULT SetExtentHimetric(SIZE* himetric) override;
    HRESULT GetExtentHimetric(SIZE* himetric) override;
    HRESULT DrawInto(HDC dc, const RECT* bounds) override;
    HRESULT InPlaceActivate(const RECT* position) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT SetObjectRects(const RECT* position) override;
    HRESULT GetControlWindow(HWND* window) override;
    HRESULT AmbientPropertyChanged(DISPID id) override;
    HRESULT TranslateAccelerator(MSG* message) override;
    HRESULT QueryPropertyPages(std::vector<CLSID>* pages) override;
    HRESULT ShowProperties() override;

    // --- IPersistPropertyBag ----------------------------------------------------------------
    HRESULT InitNew() override;
    HRESULT Load(IPropertyBag* bag, IErrorLog* log) override;
    HRESULT Save(IPropertyBag* bag, bool clearDirty) override;
    HRESULT IsDirty() override;

protected:
    ~COleControl() override;
    void* FindInterface(REFIID iid) override;

    // The initial size in pixels (a constructor calls it).
    void SetInitialSize(int width, int height);

private:

    void ApplyStateToWindow();
    void FitReflectorToWindow();
    void ButtonDown(short button, UINT flags, CPoint point);
    void ButtonUp(short button, UINT flags, CPoint point);
    void KeyEvent(DISPID id, UINT key, UINT repeat, UINT flags);
    CREATESTRUCT DescribeWindow(HWND parent, const RECT& position);

    COleControlModule* module = nullptr;
    ComPtr<IOleClientSite> clientSite;
    SIZE extent;
    SIZE initialExtent; // the default of the persisted extent
    OLE_COLOR backColor = 0x80000005; // COLOR_WINDOW
    OLE_COLOR foreColor = 0x80000008; // COLOR_WINDOWTEXT
    CFontHolder font;
    bool enabled = true;
    std::string text;
    bool modified = false;
    std::vector<CPropExchange::LoadError> loadErrors;

    HWND reflector = nullptr;        // between the container's window and a subclassed control's
    HWND paintWindow = nullptr;      // hidden window that paints a subclassed control without its own
    WNDPROC superProcedure = nullptr; // the system class's procedure; null for the framework's class
    bool creatingSubclassed = false; // OnCreate runs after the system class created the window
    short buttonsDown = 0;           // the mouse buttons pressed inside the control
};

} // namespace velk::control
