// The common control object: the live-control list of each module, the display name and
// ContainerID, the common properties, the error path's event and box, and the common reset.

#include "foundation/VelkControl.h"

#include <algorithm>
#include <cassert>

#include "platform/com/StockMembers.h"
#include "platform/control/PropExchange.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"

namespace velk::foundation {
namespace {

using com::Variant;

// The report's effects on a control.
class ReportTarget final : public ErrorReportTarget {
public:
    // Adapts one control to the report's interface; it lives only for the duration of a
    // ReportError call.
    explicit ReportTarget(CVelkControl& reporting) : control(reporting) { }

    std::int16_t FireError(std::int32_t code, const std::string& description) override
    {
        // The event gets the address of this local, so a handler can change the answer; with no
        // handler it stays 1.
        std::int16_t response = 1;
        control.FireEvent(com::DISPID_ERROREVENT, {Variant(code), Variant(description), Variant::ByRef(&response)});
        return response;
    }
    void ShowErrorBox(const std::string& caption, const std::string& text) override
    {
        ::MessageBox(control.GetSafeHwnd(), text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
    }
    void DisableControl() override { control.SetEnabled(false); }

private:
    CVelkControl& control;
};

} // namespace

com::EventMapBuilder& AddKeyEvents(com::EventMapBuilder& builder)
{
    return builder.StockEvent(com::DISPID_KEYDOWN).StockEvent(com::DISPID_KEYPRESS).StockEvent(com::DISPID_KEYUP);
}

com::EventMapBuilder& AddKeyAndMouseEvents(com::EventMapBuilder& builder)
{
    return AddKeyEvents(builder)
        .StockEvent(com::DISPID_MOUSEDOWN)
        .StockEvent(com::DISPID_MOUSEMOVE)
        .StockEvent(com::DISPID_MOUSEUP);
}

com::EventMapBuilder& AddErrorEvent(com::EventMapBuilder& builder)
{
    return builder.Event("Error", com::DISPID_ERROREVENT,
                         {{"ErrorCode", com::VT_I4, ""},
                          {"Description", com::VT_BSTR, ""},
                          {"Response", com::VT_I2 | com::VT_BYREF, ""}});
}

void LiveControls::Remove(CVelkControl* control)
{
    std::erase(controls, control);
    if (pagesControl == control)
        pagesControl = nullptr;
}

void LiveControls::PagesOpened(CVelkControl* control)
{
    pagesControl = std::ranges::find(controls, control) != controls.end() ? control : nullptr;
    pagesRefill = true;
}

CVelkControl* LiveControls::OwnerOf(HWND window) const
{
    for (CVelkControl* control : controls) {
        HWND own = control->GetSafeHwnd();
        // A control without a window is skipped, otherwise a null `window` would match its null
        // handle. IsChild also finds windows nested deeper than direct children.
        if (own && (own == window || ::IsChild(own, window)))
            return control;
    }
    return nullptr;
}

control::ControlClassInfo VelkControlClassInfo(const com::GUID& typeLibrary)
{
    control::ControlClassInfo info;
    info.toolboxBitmapId = VelkToolboxBitmap;
    info.insertable = true;
    info.miscStatus = VelkMiscStatus;
    info.typeLibrary = typeLibrary;
    info.typeLibraryMajor = 1;
    info.typeLibraryMinor = 0;
    return info;
}

com::TypeLibrary ControlTypeLibrary(std::string name, const com::GUID& libid, std::string helpString,
                                    const com::DispatchMap& dispatch, const com::EventMap& events,
                                    com::CoClassInfo control)
{
    com::TypeLibrary built;
    built.name = std::move(name);
    built.libid = libid;
    built.majorVersion = 1;
    built.minorVersion = 0;
    built.helpString = std::move(helpString);
    built.interfaces = {dispatch.Description(), events.Description()};
    built.classes = {std::move(control)};
    return built;
}

void CVelkControlModule::AddModuleResources(std::span<const ModuleString> table, UINT toolboxBitmap,
                                            const com::TypeLibrary& library)
{
    AddStrings(*this, table);
    HBITMAP toolbox = ::CreateBitmapFromSurface(gfx::Surface(16, 15, 0xFFFFFFFFu));
    AddBitmap(toolboxBitmap, gfx::Picture::FromBitmap(toolbox));
    ::DeleteObject(toolbox);
    SetTypeLibrary(&library);
}

void AddStrings(control::COleControlModule& module, std::span<const ModuleString> strings)
{
    for (const ModuleString& string : strings)
        module.AddString(string.id, string.text);
}

win::DialogTemplate AboutBoxTemplate(const ControlKind& kind)
{
    std::string name = kind.controlName;
    win::DialogTemplate about;
    about.width = 200;
    about.height = 56;
    about.style |= DS_CENTER;
    about.caption = "About " + name;
    about.Add(win::LText(name + " Control, Version 1.0", win::IDC_STATIC, 10, 10, 130, 8));
    about.Add(win::LText("Data-aware form control over dBASE data files", win::IDC_STATIC, 10, 24, 180, 8));
    // The button spans 145 to 145 + 45 = 190 of the 200 units, which leaves the same margin of 10
    // as the texts have on the left.
    about.Add(win::DefPushButton("OK", IDOK, 145, 8, 45, 14, WS_GROUP | WS_TABSTOP));
    return about;
}

CVelkControl::CVelkControl(const ControlKind& controlKind, std::span<bool* const> usabilityFlags, LiveControls& liveList)
    : kind(controlKind), portionFlags(usabilityFlags), live(liveList)
{
    // The flags are members of the derived control, which is not constructed yet, so only their
    // number is looked at here. The span copies nothing: the array behind it must live as long as
    // the control.
    assert(portionFlags.size() == static_cast<std::size_t>(kind.flagCount));
    live.Add(this);
}

// Leaving the list here keeps OwnerOf from calling a destroyed control.
CVelkControl::~CVelkControl() { live.Remove(this); }

void CVelkControl::AboutBox()
{
    CDialog about(AboutBoxTemplate(kind), CWnd::FromHandle(GetSafeHwnd()));
    about.DoModal();
}

BOOL CVelkControl::OnProperties()
{
    live.PagesOpened(this);
    return COleControl::OnProperties();
}

bool CVelkControl::ReportError(std::int32_t code, const std::string& argument)
{
    ReportTarget target(*this);
    return RunErrorReport(kind, displayName, portionFlags, code, argument, target);
}

void CVelkControl::UpdateContainerID()
{
    // Both conditions must hold to skip the work. A call made before the container has set a site
    // leaves siteRemembered false, so the next call tries again.
    if (siteRemembered && !identity.pending)
        return;
    siteRemembered = GetClientSite() != nullptr;
    sarvel::DetermineContainerID(*this, identity);
}

void CVelkControl::TakeDisplayName() { displayName = DisplayNameFor(kind, AmbientDisplayName()); }

void CVelkControl::BeginPropExchange()
{
    // Later exchanges keep the name; after the first one it changes only through
    // OnAmbientPropertyChange.
    if (displayNameTaken)
        return;
    displayNameTaken = true;
    TakeDisplayName();
}

void CVelkControl::ExchangeAppearance(control::CPropExchange* exchange)
{
    control::PX_Choice(exchange, "Appearance", appearance, Appearance::ThreeD, Appearance::Flat, Appearance::ThreeD);
}

void CVelkControl::ExchangeToolTip(control::CPropExchange* exchange, const std::string& defaultText)
{
    control::PX_Bool(exchange, "ToolTipEnabled", toolTip.enabled, true);
    control::PX_String(exchange, "ToolTipText", toolTip.text, defaultText);
}

void CVelkControl::ExchangeVisibility(control::CPropExchange* exchange, VisibilityStored as)
{
    if (as == VisibilityStored::Boolean) {
        control::PX_Bool(exchange, "Visibility", visibility, true);
        return;
    }
    std::int32_t stored = visibility ? 1 : 0;
    control::PX_Long(exchange, "Visibility", stored, 1);
    if (exchange->IsLoading())
        visibility = stored != 0;
}

void CVelkControl::ExchangeContainerID(control::CPropExchange* exchange)
{
    control::PX_Long(exchange, "ContainerID", identity.containerId, 0);
}

bool CVelkControl::PaintStarting()
{
    UpdateContainerID();
    if (runPaintSeen || !AmbientUserMode())
        return false;
    runPaintSeen = true;
    if (!visibility && GetSafeHwnd())
        ::ShowWindow(GetSafeHwnd(), SW_HIDE);
    return true;
}

void CVelkControl::SetVisibility(bool visible)
{
    visibility = visible;
    if (AmbientUserMode() && GetSafeHwnd())
        ::ShowWindow(GetSafeHwnd(), visible ? SW_SHOW : SW_HIDE);
    SetModifiedFlag();
}

void CVelkControl::SetAppearance(std::int16_t value)
{
    if (AmbientUserMode())
        SetNotSupported();
    const std::int16_t stored = Appearance::Normalised(value);
    if (stored == appearance)
        return;
    appearance = stored;
    SetModifiedFlag();
    InvalidateControl();
}

void CVelkControl::SetToolTipEnabled(bool enable)
{
    toolTip.enabled = enable;
    SetModifiedFlag();
    OnToolTipChanged();
}

void CVelkControl::SetToolTipText(const std::string& tip)
{
    toolTip.text = tip;
    SetModifiedFlag();
    OnToolTipChanged();
}

void CVelkControl::OnAmbientPropertyChange(com::DISPID id)
{
    if (id == com::DISPID_AMBIENT_DISPLAYNAME)
        TakeDisplayName();
}

void CVelkControl::OnEnabledChanged()
{
    // Whoever enables the control, it is switched off again while a usability flag forbids it. On
    // a nested call GetEnabled is already false, so this cannot repeat endlessly.
    if (GetEnabled() && !IsUsable()) {
        SetEnabled(false);
        return;
    }
    InvalidateControl();
}

void CVelkControl::RepaintWhole()
{
    HWND window = GetSafeHwnd();
    if (visibility && window) {
        ::ShowWindow(window, SW_HIDE);
        ::ShowWindow(window, SW_SHOW);
    }
    InvalidateControl();
}

void CVelkControl::OnBackColorChanged() { RepaintWhole(); }
void CVelkControl::OnForeColorChanged() { RepaintWhole(); }

void CVelkControl::OnResetState()
{
    identity.containerId = 0;
    identity.pending = true;
    siteRemembered = false;
    for (bool* flag : portionFlags)
        *flag = true;
    visibility = true;
    toolTip.enabled = true;
    appearance = Appearance::ThreeD;
    COleControl::OnResetState();
    SetBackColor(VelkWindowColour);
    toolTip.text = displayName;
}

// --- Rules the controls share -------------------------------------------------------------------

void CVelkControl::RequireRunModeForRead() const
{
    if (!IsRunMode())
        GetNotSupported();
}

void CVelkControl::RequireRunModeForWrite() const
{
    if (!IsRunMode())
        SetNotSupported();
}

void CVelkControl::SetSortedProperty(bool& sorted, bool value, bool holdsItems)
{
    if (IsRunMode())
        SetNotSupported();
    if (!holdsItems) {
        sorted = false;
    } else if (value != sorted) {
        sorted = value;
        InvalidateControl();
    }
    SetModifiedFlag();
}

void CVelkControl::FireChoice(com::DISPID selChange, com::DISPID reposition, std::int32_t record,
                              std::int32_t before)
{
    FireEvent(selChange);
    FireEvent(reposition, {Variant(record), Variant(before)});
}

void CVelkControl::RefuseReadOnlyEdit(bool& reported, const std::string& dataSource)
{
    ::MessageBeep(MB_OK);
    if (std::exchange(reported, true))
        return;
    const std::string report
        = displayName + ": the data source " + dataSource + " is read-only, so its records cannot be changed here.";
    ::MessageBox(GetSafeHwnd(), report.c_str(), kind.controlName, MB_OK | MB_ICONINFORMATION);
}

LRESULT CVelkControl::AnswerColours(HDC dc, HBRUSH& brush)
{
    if (brush)
        ::DeleteObject(brush);
    const COLORREF back = TranslateColor(GetBackColor());
    brush = ::CreateSolidBrush(back);
    ::SetTextColor(dc, TranslateColor(GetForeColor()));
    ::SetBkColor(dc, back);
    return reinterpret_cast<LRESULT>(brush);
}

void CVelkControl::SetListItemsProperty(std::string& items, const std::string& value)
{
    if (IsRunMode())
        SetNotSupported();
    items = value;
    SetModifiedFlag();
}

} // namespace velk::foundation
