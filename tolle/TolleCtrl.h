#pragma once

// VelkButton, the record-action button: a push button bound to one data source of the master
// control on its form, which carries out one record action (DataAction) on a click and keeps
// itself enabled only while the master says the action is possible.
//
// Linking happens at the first draw in run mode and whenever DataSource is set afterwards. From
// then on the master's notifications drive the button: MN_OPENED makes it ready
// (ApplyReadyState), MN_CLOSED not ready, MN_LINKDROPPED forgets the link, MN_ENABLESTATE sets
// the enabled state the master wants, and MN_FIELDCHANGED and MN_RECORDMOVED refresh the look of
// a Toggle Deletion button.
//
// Its state is in its parts (private): the persisted properties, `binding` (the link and the
// enable rules), `face` (the look and the built-in picture), `sizing` (scaling to the picture)
// and `input` (the press and the tip).
//
// Invariants:
// - A click carries out the action only while binding.active is set and binding.link is not
//   null.
// - While binding.ok is false (the link failed) the button cannot be enabled.
// - ActionKind is taken from DataAction only when linking; a later DataAction changes what a
//   click does at once, but the master keeps the kind from the link.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/MasterInterface.h"
#include "foundation/TipWnd.h"
#include "foundation/VelkControl.h"
#include "platform/control/LeaveCheck.h"
#include "platform/control/OleControl.h"
#include "tolle/ButtonActions.h"

namespace velk::tolle {

using foundation::LinkHandle;
using foundation::NotificationRoutine;

using com::CLSID;
using com::DISPID;
using com::GUID;
using com::IID;
using control::CPictureHolder;
using control::PictureDispatch;
using com::OLE_COLOR;

inline constexpr CLSID CLSID_TolleCtrl = com::GuidLiteral("{5B0E8C71-3A2D-4F6B-9C1E-7D4A2B8E6F10}");
inline constexpr CLSID CLSID_TollePropPage = com::GuidLiteral("{A3C4D2E1-6B7F-4E8A-9D10-2F3B4C5D6E71}");
inline constexpr CLSID CLSID_TollePropPageData = com::GuidLiteral("{C9E1F3A5-2B4D-4C6E-8F01-3A5B7C9D1E23}");
inline constexpr GUID LIBID_TolleLib = com::GuidLiteral("{7E2A9B4C-1D3F-4A5E-8B6C-9D0E1F2A3B45}");
inline constexpr IID IID_DVelkButton = com::GuidLiteral("{2D4F6A8C-0E1B-4C3D-9E5F-7A9B1C3D5E67}");
inline constexpr IID IID_DVelkButtonEvents = com::GuidLiteral("{8B1D3F5A-7C9E-4B0D-A2F4-6C8E0A2B4D89}");

inline constexpr char TolleCtrlProgId[] = "TOLLE.VelkbuttonCtrl.1";
inline constexpr char TollePropPageProgId[] = "TOLLE.VelkbuttonPropPage.1";
inline constexpr char TollePropPageDataProgId[] = "CTollePropPageData0.CTollePropPageData";

// Resources of the module.
inline constexpr UINT IDB_TOLLE = 101;            // toolbox bitmap, 16 by 15
inline constexpr UINT IDB_PLACEHOLDER = 284;      // the built-in picture until an icon replaces it
inline constexpr UINT IDI_ABOUTDLL = 600;         // About box icon
inline constexpr UINT IDS_TOLLE = 702;            // "VelkButton Control"
inline constexpr UINT IDS_TOLLE_PPG = 703;        // "VelkButton Property Page"
inline constexpr UINT IDS_TOLLE_PPG_CAPTION = 704; // "General"
inline constexpr UINT IDS_TOLLE_PPG_DATA = 705;   // "VelkButton Data Property Page"
inline constexpr UINT IDS_TOLLE_PPG_DATA_CAPTION = 706; // "Data"

enum TolleDispatchId : DISPID {
    dispidCaptionVisible = 1,
    dispidDefaultBitmaps = 2,
    dispidScaleButton = 3,
    dispidToolTipEnabled = 4,
    dispidToolTipText = 5,
    dispidUseAltBitmaps = 6,
    dispidUseBitmaps = 7,
    dispidDataSource = 8,
    dispidDataAction = 9,
    dispidHighlightColor = 10,
    dispidShadowColor = 11,
    dispidCaption3DText = 12,
    dispidVisibility = 13,
    dispidAltBitmapDisabled = 14,
    dispidAltBitmapDown = 15,
    dispidAltBitmapFocus = 16,
    dispidAltBitmapUp = 17,
    dispidBitmapDisabled = 18,
    dispidBitmapDown = 19,
    dispidBitmapFocus = 20,
    dispidBitmapUp = 21,
};

// The looks of the face; the pictures of each state are chosen by SelectPicture.
enum class FaceState : int { Down = 0, Focus = 1, Up = 2, Disabled = 3 };
enum class FaceIcon { Without, BuiltIn };

// The data source names that mean "no data source" for a button: exactly these, case counts.
inline constexpr const char* NoDataSource = "<none>";
bool NamesNoDataSource(const std::string& dataSource);

class CTolleCtrl : public foundation::CVelkControlOf<CTolleCtrl> {
public:
    CTolleCtrl();

    static const com::DispatchMap& ClassDispatchMap();
    static const com::EventMap& ClassEventMap();

    void DoPropExchange(control::CPropExchange* exchange) override;
    void OnResetState() override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    BOOL OnSetExtent(SIZE* himetric) override;
    void OnBackColorChanged() override;
    void OnEnabledChanged() override;
    void OnForeColorChanged() override;
    std::vector<CLSID> GetPropPageIDs() const override;
    UINT GetUserTypeNameID() const override { return IDS_TOLLE; }
    DWORD GetStockPropMask() const override;
    int OnCreate(CREATESTRUCT* cs) override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMButtonDown(UINT flags, CPoint point) override;
    void OnMButtonUp(UINT flags, CPoint point) override;

    // Fires Click, then carries out the action (DoClick, a left-button release inside the
    // control, a space-bar release).
    void PerformClick();
    // The master's notification routine; `control` is the CTolleCtrl that linked.
    static int NotificationRoutine(void* control, int code, std::int32_t* data);
    // The holder of the picture for face state `state`, or null when the face has no picture
    // of its own for it.
    CPictureHolder* SelectPicture(FaceState state);

    // --- Read-only views of the state -----------------------------------------------------
    // The look the face has (Disabled is drawn for a disabled button whatever this says).
    FaceState Look() const { return face.state; }
    // The button holds a link to the master (it forgets it when the master drops it).
    bool IsLinked() const { return binding.link != LinkHandle::None; }
    // The left button holds the button down.
    bool IsPressed() const { return input.buttonDown; }
    // Asks the control the focus came from, the first time only, whether it may be left.
    control::LeaveAnswer AskLeave();
    bool TakeFocusForPress();
    // The picture property of a look, of the alternate set or the normal one.
    const CPictureHolder& UserPicture(FaceState state, bool alternate) const;
    // The built-in picture: the placeholder until a built-in icon is loaded into it.
    const CPictureHolder& BuiltinPicture() const { return face.builtinPicture; }
    // The module of the button's window, through which a scaling button loads its icons.
    HINSTANCE WindowModule() const { return face.moduleInstance; }
    HWND TipWindow() const { return input.tip.tipWindow.GetSafeHwnd(); }

    // --- Dispatch ----------------------------------------------------------------------------
    void OnCaptionVisibleChanged();
    void OnDefaultBitmapsChanged();
    void OnScaleButtonChanged();
    void OnUseBitmapsChanged();
    void OnDataSourceChanged();
    void OnDataActionChanged();
    void OnLookChanged();
    void DoClick() { PerformClick(); }

    PictureDispatch GetAltBitmapDisabled() const { return {AltBitmapDisabled.GetPictureDispatch()}; }
    void SetAltBitmapDisabled(PictureDispatch picture) { SetPicture(AltBitmapDisabled, picture, false); }
    PictureDispatch GetAltBitmapDown() const { return {AltBitmapDown.GetPictureDispatch()}; }
    void SetAltBitmapDown(PictureDispatch picture) { SetPicture(AltBitmapDown, picture, false); }
    PictureDispatch GetAltBitmapFocus() const { return {AltBitmapFocus.GetPictureDispatch()}; }
    void SetAltBitmapFocus(PictureDispatch picture) { SetPicture(AltBitmapFocus, picture, false); }
    PictureDispatch GetAltBitmapUp() const { return {AltBitmapUp.GetPictureDispatch()}; }
    void SetAltBitmapUp(PictureDispatch picture) { SetPicture(AltBitmapUp, picture, UseAltBitmaps); }
    PictureDispatch GetBitmapDisabled() const { return {BitmapDisabled.GetPictureDispatch()}; }
    void SetBitmapDisabled(PictureDispatch picture) { SetPicture(BitmapDisabled, picture, false); }
    PictureDispatch GetBitmapDown() const { return {BitmapDown.GetPictureDispatch()}; }
    void SetBitmapDown(PictureDispatch picture) { SetPicture(BitmapDown, picture, false); }
    PictureDispatch GetBitmapFocus() const { return {BitmapFocus.GetPictureDispatch()}; }
    void SetBitmapFocus(PictureDispatch picture) { SetPicture(BitmapFocus, picture, false); }
    PictureDispatch GetBitmapUp() const { return {BitmapUp.GetPictureDispatch()}; }
    void SetBitmapUp(PictureDispatch picture) { SetPicture(BitmapUp, picture, !UseAltBitmaps); }

protected:
    ~CTolleCtrl() override;

private:
    // Data actions.
    void Link();
    void Unlink();
    void ApplyReadyState();
    // An Enabled change the master decided: not put to the master again.
    void SetEnabledFromMaster(bool enable);
    int AskAvailability(AvailabilityQuery query);
    void ToggleDeletionMark();
    void RefreshDeletionLook();
    void ApplyUseAltBitmaps(bool useAlternate);

    // Scale to picture.
    void ReapplySize();
    void SizeStepBeforeDraw();
    void SetPicture(CPictureHolder& holder, const PictureDispatch& picture, bool reappliesSize);

    bool IsInside(CPoint point) const;
    // Inside for the pressed look and the click: the right and bottom edges count as inside.
    bool IsOnButton(CPoint point) const;
    // The new look, repainted only when it changed.
    void ChangeFace(FaceState state);
    void PressButton(short button, CPoint point);
    void ReleaseButton(short button, CPoint point);

    CPictureHolder& PictureProperty(FaceState state, bool alternate);

    // The face is drawn from the persisted properties and the face state.
    friend FaceState DrawnState(const CTolleCtrl& button, FaceState look);
    friend CPictureHolder* SelectPicture(CTolleCtrl& button, FaceState state, bool large);
    friend void ComposeFace(CTolleCtrl& button, CDC* dc, const CRect& bounds, FaceState look);
    friend void DrawFace(CTolleCtrl& button, CDC* dc, const CRect& bounds, FaceState state, FaceIcon icon);
    friend void DrawCaption(CTolleCtrl& button, CDC* dc, const CRect& bounds, FaceState state, FaceState look);
    friend void RecolorIcon(const CTolleCtrl& button, CDC* dc, const CRect& iconRect);

    // --- State ------------------------------------------------------------------------------
    // Persisted properties. ContainerID, ToolTipText, ToolTipEnabled and Visibility are the
    // common control's; Caption, Font and Enabled are stock.
    CPictureHolder BitmapUp, BitmapFocus, BitmapDisabled, BitmapDown;
    CPictureHolder AltBitmapUp, AltBitmapFocus, AltBitmapDisabled, AltBitmapDown;
    bool CaptionVisible = true;
    std::int16_t DefaultBitmaps = 0;
    bool ScaleButton = false;
    bool UseAltBitmaps = false;
    bool UseBitmaps = false;
    std::string DataSource = NoDataSource;
    std::int16_t DataAction = 0;
    OLE_COLOR HighlightColor = 0x80000014;
    OLE_COLOR ShadowColor = 0x80000010;
    bool Caption3DText = true;
    OLE_COLOR BackColor = 0x8000000F;
    OLE_COLOR ForeColor = 0x80000012;

    // The binding to the master: the link to DataSource and the enable rules around it.
    struct Binding {
        LinkHandle link = LinkHandle::None;
        bool active = false;        // the data source is open: a click carries out the action
        bool ok = true;             // the link did not fail (a usability flag)
        bool runStarted = false;    // the first run-mode draw linked
        bool designEnabled = true;  // Enabled as saved, applied once at the first readiness
        bool checkOnEnable = true;  // an Enabled change asks the master whether the action is possible
    };
    Binding binding;

    // The face: the look it shows and the built-in picture drawn for DefaultBitmaps.
    struct Face {
        FaceState state = FaceState::Up;
        CPictureHolder builtinPicture;
        HINSTANCE moduleInstance = nullptr; // the window's module, once the window exists
    };
    Face face;

    // Scaling to the picture: the size last kept, and whether the picture's size is still to
    // be taken.
    struct Sizing {
        std::int32_t savedWidth = 0;
        std::int32_t savedHeight = 0;
        bool scalePending = false;
        bool firstSizeCapture = true;
        bool sizeFromPicture = false; // the last extent came from the picture
    };
    Sizing sizing;

    // Input: the press and the tip over the button.
    struct Input {
        Input(HWND& window, const foundation::ToolTipProperties& tipProperties)
            : tip {window, tipProperties}
        { }
        bool buttonDown = false;
        // The window the focus came from, until the first press asks it whether it may be
        // left (a half-typed date there is answered first).
        HWND focusCameFrom = nullptr;
        // The tooltip window, created hidden here, and the hover protocol that shows it.
        foundation::TipSupport tip;
    };
    Input input {m_hWnd, ToolTip()};

    bool* const usabilityFlags[1] = {&binding.ok};
};

foundation::CVelkControlModule& TolleModule();
const com::TypeLibrary& TolleTypeLibrary();
// The button whose property sheet is open (its module's PagesControl), so that the pages know
// what they edit.
CTolleCtrl* ActiveControl();

} // namespace velk::tolle
