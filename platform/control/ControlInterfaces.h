#pragma once

// The interfaces between a control and its container, besides dispatch and events.
//
//   IOleClientSite        the container's side of one placed control: ambient properties, the
//                         container object, the parent window, redraw requests, the property frame
//   IOleControlObject     the control's side: site, status, extent, drawing, in-place window,
//                         ambient changes, keyboard pre-translation, property pages
//   IPropertyBag          named, typed values a control persists itself into
//   IErrorLog             where loading reports a property it could not take
//   IPersistPropertyBag   loading from and saving to a bag; InitNew for a fresh control
//   IPicture, IFont       the objects behind picture and font properties (also IDispatch)
//
// A container places a control in this order: create it through its module's class factory;
// SetSite (the controls ask for "set client site first"); InitNew for a new control or Load from
// the form's bag; SetExtentHimetric (and read back the size the control took); Advise its event
// sink (IConnectionPoint). At design time it draws the control with DrawInto; at run time it
// calls InPlaceActivate and the control draws itself in its window. It tells the control of
// ambient changes (AmbientPropertyChanged), offers keys to the active control first
// (TranslateAccelerator), asks for the property frame (ShowProperties) and saves with Save.
//
// Pictures and fonts travel in bags and through dispatch as objects (VT_DISPATCH); a container
// writes them to its files through PictureOf / FontDescriptionOf and makes them again with
// CreatePictureObject / CreateFontObject (PictureHolder.h, FontHolder.h).
//
// As for every component interface, no member lets a C++ exception out; objects stay on the
// user-interface thread.

#include <span>
#include <string>
#include <vector>

#include "platform/com/Interfaces.h"
#include "platform/com/Variant.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/Picture.h"
#include "platform/win/WinDef.h"

namespace velk::control {

using com::CLSID;
using com::ComPtr;
using com::DISPID;
using com::HRESULT;
using com::IDispatch;
using com::IID;
using com::IUnknown;
using com::REFIID;
using com::Variant;

struct IOleClientSite : IUnknown {
    static constexpr IID Iid = com::GuidLiteral("{690C8803-6194-41D0-B1B5-528963CFF0BF}");

    // The object that holds the controls (a form), with an added reference; E_NOINTERFACE and
    // null when the container offers none.
    virtual HRESULT GetContainer(IUnknown** container) = 0;
    // An ambient property (DISPID_AMBIENT_*); DISP_E_MEMBERNOTFOUND when the container has none.
    virtual HRESULT GetAmbientProperty(DISPID id, Variant* value) = 0;
    // The container window that in-place windows of the control are children of.
    virtual HRESULT GetWindow(HWND* window) = 0;
    // The control needs repainting (rect in the control's own coordinates; null: all of it).
    // Used while the control has no window of its own.
    virtual HRESULT InvalidateControl(const RECT* rect) = 0;
    // The control's persisted state changed.
    virtual HRESULT OnControlModified() = 0;
    // The control became the active one, which the keyboard reaches (its window or a child of
    // it took the focus); the container offers it keys first from now on (TranslateAccelerator).
    virtual HRESULT OnUIActivate() = 0;
    // Shows the property frame over `control` with `pages` in that order; returns when the
    // frame is closed.
    virtual HRESULT ShowPropertyFrame(IUnknown* control, std::span<const CLSID> pages) = 0;

protected:
    ~IOleClientSite() = default;
};

// OLEMISC bits a control reports through GetMiscStatus.
inline constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
inline constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
inline constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
inline constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
inline constexpr DWORD OLEMISC_ACTSLIKELABEL = 0x2000; // static text: no tab stop; its accelerator is the next control's
inline constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;

struct IOleControlObject : IUnknown {
    static constexpr IID Iid = com::GuidLiteral("{F8D84ECA-CEF8-428A-A1F7-F3C84028F6B0}");

    virtual HRESULT SetSite(IOleClientSite* site) = 0;
    virtual HRESULT GetSite(IOleClientSite** site) = 0;
    virtual HRESULT QueryMiscStatus(DWORD* status) = 0;
    virtual HRESULT QueryUserTypeName(std::string* name) = 0;
    // The extent in HIMETRIC (0.01 mm); the control may take a different size than asked for,
    // which SetExtentHimetric leaves in *himetric.
    virtual HRESULT SetExtentHimetric(SIZE* himetric) = 0;
    virtual HRESULT GetExtentHimetric(SIZE* himetric) = 0;
    // Windowless drawing into the container's context (design time, printing, screenshots).
    virtual HRESULT DrawInto(HDC dc, const RECT* bounds) = 0;
    // Creates the control's window as a child of the site's window at `position` (the
    // container window's client coordinates); S_OK when it already has one.
    virtual HRESULT InPlaceActivate(const RECT* position) = 0;
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT SetObjectRects(const RECT* position) = 0;
    // The control's window, or null while it has none.
    virtual HRESULT GetControlWindow(HWND* window) = 0;
    virtual HRESULT AmbientPropertyChanged(DISPID id) = 0;
    // S_OK when the control took the message, S_FALSE to let the container handle it.
    virtual HRESULT TranslateAccelerator(MSG* message) = 0;
    // The property pages in the order the frame shows them.
    virtual HRESULT QueryPropertyPages(std::vector<CLSID>* pages) = 0;
    // The container's request to show the property frame (design-time "Properties").
    virtual HRESULT ShowProperties() = 0;

protected:
    ~IOleControlObject() = default;
};

struct IErrorLog : IUnknown {
    static constexpr IID Iid = com::GuidLiteral("{1992E79C-8A7F-48C6-A129-E6801A8294E5}");
    // property: the persisted name; error.scode the reason, bstrDescription its text.
    virtual HRESULT AddError(const std::string& property, const com::EXCEPINFO& error) = 0;

protected:
    ~IErrorLog() = default;
};

struct IPropertyBag : IUnknown {
    static constexpr IID Iid = com::GuidLiteral("{2B80BBD5-252D-4CDC-AE21-5990670C94BE}");
    // E_INVALIDARG when the bag holds no value of that name (names compare exactly).
    virtual HRESULT Read(const std::string& name, Variant* value, IErrorLog* log) = 0;
    // Adds the value after those written before, or replaces one of the same name in place.
    virtual HRESULT Write(const std::string& name, const Variant& value) = 0;

protected:
    ~IPropertyBag() = default;
};

struct IPersistPropertyBag : IUnknown {
    static constexpr IID Iid = com::GuidLiteral("{0A74C36F-AA56-4A77-B5C6-4E675CAE659C}");
    virtual HRESULT InitNew() = 0;
    // Values that could not be taken go to `log` (when given) and leave their defaults; the
    // load itself still succeeds.
    virtual HRESULT Load(IPropertyBag* bag, IErrorLog* log) = 0;
    virtual HRESULT Save(IPropertyBag* bag, bool clearDirty) = 0;
    // S_OK when modified since the last load or save with clearDirty, else S_FALSE.
    virtual HRESULT IsDirty() = 0;

protected:
    ~IPersistPropertyBag() = default;
};

// HIMETRIC units (0.01 mm) and pixels at the platform's fixed 96 dots per inch.
inline constexpr int HimetricPerInch = 2540;
inline constexpr int PixelsPerInch = 96;
LONG HimetricFromPixels(LONG pixels);
LONG PixelsFromHimetric(LONG himetric);

struct IPicture : IUnknown {
    static constexpr IID Iid = com::GuidLiteral("{605E8DA3-49DC-428C-82E6-B29BF6A6109A}");
    // PICTYPE_NONE, PICTYPE_BITMAP or PICTYPE_ICON.
    virtual HRESULT GetType(short* type) = 0;
    virtual HRESULT GetWidth(LONG* himetric) = 0;
    virtual HRESULT GetHeight(LONG* himetric) = 0;
    // Stretched over bounds; an empty picture draws nothing.
    virtual HRESULT Render(HDC dc, const RECT* bounds) = 0;
    // The image itself (shared, immutable).
    virtual HRESULT GetImage(gfx::Picture* image) = 0;

protected:
    ~IPicture() = default;
};
inline constexpr IID IID_IPictureDisp = com::GuidLiteral("{586C961B-32BA-4079-93F6-2CC584D6CE2B}");

struct IFont : IUnknown {
    static constexpr IID Iid = com::GuidLiteral("{20057057-8165-480D-8B55-94D16A0C6D17}");
    // The font as a LOGFONT at 96 dpi (height negative: the em size in pixels).
    virtual HRESULT GetLogFont(LOGFONT* font) = 0;
    // A font object owned by the font object; valid until its next change or its release.
    virtual HRESULT GetHandle(HFONT* font) = 0;
    // An independent copy.
    virtual HRESULT Clone(IFont** copy) = 0;

protected:
    ~IFont() = default;
};
inline constexpr IID IID_IFontDisp = com::GuidLiteral("{14D095A7-04DD-49F1-A754-393C01DB2A22}");

} // namespace velk::control
