#pragma once

// What every Velk control object is, whatever its kind: the display name, the form's identity
// (ContainerID), Visibility, Appearance, the tooltip properties, the reset of the common state,
// the error path (ReportError with the Error event and its box) and the rule that keeps a
// failed control disabled. What differs per control is its ControlKind and its usability flags.
//
// A derived control:
//   - derives from CVelkControlOf<itself>, which answers for its dispatch and event maps;
//   - passes its kind, its flags (combo: the edit and list portions' ok; list and button: the
//     binding's ok) and its module's live-control list to the constructor;
//   - calls BeginPropExchange first and EndPropExchange last in DoPropExchange, with the common
//     properties exchanged where it keeps them (ExchangeAppearance, ExchangeToolTip,
//     ExchangeVisibility, ExchangeContainerID), and PaintStarting at the start of every paint;
//   - declares the common members in its dispatch map with the accessors below.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ControlKind.h"
#include "foundation/ControlMaster.h"
#include "foundation/ErrorReport.h"
#include "foundation/HoverTip.h"
#include "foundation/RecordAccess.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/EventMap.h"
#include "platform/com/StockMembers.h"
#include "platform/com/TypeLibrary.h"
#include "platform/control/ControlModule.h"
#include "platform/control/OleControl.h"
#include "platform/win/DialogTemplate.h"
#include "sarvel/ContainerIdentity.h"

namespace velk::foundation {

// The persisted numbers of Appearance.
namespace Appearance {
enum : std::int16_t { Flat = 0, ThreeD = 1 };
// What the setter stores for a number it is given.
constexpr std::int16_t Normalised(std::int16_t value)
{
    return value != Flat ? std::int16_t {ThreeD} : std::int16_t {Flat};
}
} // namespace Appearance

class CVelkControl;

// A module's controls that are alive, so that a child window can be traced to its control, and
// the one among them whose property pages are open. Each module keeps its own list (in its
// module object): the module binds its own symbols, so state kept outside it could be another
// module's copy.
class LiveControls {
public:
    void Add(CVelkControl* control) { controls.push_back(control); }
    // A control that goes is forgotten as the one whose pages are open too, and only that one.
    void Remove(CVelkControl* control);
    const std::vector<CVelkControl*>& All() const { return controls; }
    // The control whose window is `window` or holds it.
    CVelkControl* OwnerOf(HWND window) const;

    // The Properties verb of `control` ran: its pages are the open ones (none for null or a
    // control not alive in this module), and a data page kept alive from an earlier sheet
    // refills its lists once.
    void PagesOpened(CVelkControl* control);
    // The control whose Properties verb ran last; null when none did or it is gone.
    CVelkControl* PagesControl() const { return pagesControl; }
    // True once after each PagesOpened: the data page's cue to refill its lists.
    bool TakePagesRefill() { return std::exchange(pagesRefill, false); }

private:
    std::vector<CVelkControl*> controls;
    CVelkControl* pagesControl = nullptr;
    bool pagesRefill = false;
};

struct ModuleString;

// The module object of a Velk control module.
class CVelkControlModule : public control::COleControlModule {
public:
    LiveControls& Controls() { return liveControls; }
    // The module's control whose property pages are open, as its class `Control`: only a live
    // control of this module can be its PagesControl.
    template<typename Control>
    Control* PagesControlAs() const
    {
        return static_cast<Control*>(liveControls.PagesControl());
    }

protected:
    // What a module's constructor gives it: its string `table`, a white tile as the toolbox
    // picture `toolboxBitmap`, and its type library.
    void AddModuleResources(std::span<const ModuleString> table, UINT toolboxBitmap,
                            const com::TypeLibrary& library);

private:
    LiveControls liveControls;
};

// The registration data every Velk control records beside its class id and ProgID: toolbox
// bitmap 1, insertable, the miscellaneous status, the type library at version 1.0.
inline constexpr DWORD VelkMiscStatus = 0x20191; // recompose on resize, can't link inside, inside-out,
                                                 // activate when visible, set client site first
inline constexpr UINT VelkToolboxBitmap = 1;
inline constexpr UINT VelkUserTypeName = 1;

// The string ids of the pages the combo and the list share, in their module string tables: the
// General page's caption, and the Formatting and Numeric pages' names and captions.
inline constexpr UINT IDS_PPG_GENERAL = 101;
inline constexpr UINT IDS_PPG_FORMATTING_NAME = 102;
inline constexpr UINT IDS_PPG_FORMATTING = 103;
inline constexpr UINT IDS_PPG_NUMERIC_NAME = 104;
inline constexpr UINT IDS_PPG_NUMERIC = 105;
control::ControlClassInfo VelkControlClassInfo(const com::GUID& typeLibrary);

// The type library of a control module (version 1.0) whose one control class is `control`: the
// control's dispatch and event interfaces, and the class naming them as its defaults.
com::TypeLibrary ControlTypeLibrary(std::string name, const com::GUID& libid, std::string helpString,
                                    const com::DispatchMap& dispatch, const com::EventMap& events,
                                    com::CoClassInfo control);
// The same for the control class `Control` named `className` ("VelkCombo", described as
// "VelkCombo Control"), whose default interfaces are its dispatch and event maps.
template<typename Control>
com::TypeLibrary ControlTypeLibrary(std::string name, const com::GUID& libid, std::string helpString,
                                    const std::string& className, const com::CLSID& clsid)
{
    const com::DispatchMap& dispatch = Control::ClassDispatchMap();
    const com::EventMap& events = Control::ClassEventMap();
    return ControlTypeLibrary(std::move(name), libid, std::move(helpString), dispatch, events,
                              {className, clsid, className + " Control", dispatch.Description().name,
                               events.Description().name, true});
}

// The registration of a module's control class `Control` (VelkControlClassInfo unless the
// module gives its own data) and of its property page classes `Page`.
template<typename Control>
struct ControlFactory : control::COleObjectFactory {
    ControlFactory(control::COleControlModule& owner, const com::CLSID& classId, std::string programId,
                   UINT typeNameId, control::ControlClassInfo info)
        : COleObjectFactory(owner, classId, std::move(programId), typeNameId, std::move(info),
                            control::CreatorFor<Control>(owner))
    { }
};
template<typename Page>
struct PageFactory : control::COleObjectFactory {
    PageFactory(control::COleControlModule& owner, const com::CLSID& classId, std::string programId, UINT nameId)
        : COleObjectFactory(owner, control::FactoryKind::PropertyPage, classId, std::move(programId), nameId,
                            control::CreatorFor<Page>(owner))
    { }
};

// A module's string table as data; loaded into the module object by its constructor.
struct ModuleString {
    UINT id;
    const char* text;
};
void AddStrings(control::COleControlModule& module, std::span<const ModuleString> strings);

// The About box of a control kind: "About VelkCombo", the control's name and version, and OK.
win::DialogTemplate AboutBoxTemplate(const ControlKind& kind);

// The colours of the common state.
inline constexpr OLE_COLOR VelkWindowColour = 0x80000005;
inline constexpr OLE_COLOR VelkButtonFaceColour = 0x8000000F;

class CVelkControl : public control::COleControl, public ErrorReporter {
public:
    CVelkControl(const ControlKind& kind, std::span<bool* const> usabilityFlags, LiveControls& live);

    const ControlKind& Kind() const { return kind; }

    // --- The error path -----------------------------------------------------------------------
    // Fires Error(code, description, Response = 1), shows the warning box unless a handler set
    // Response to 0, and disables the control unless the code is its recoverable one. True when
    // the control is still wholly usable.
    bool ReportError(std::int32_t code, const std::string& argument) override;
    bool IsUsable() const { return MayBeEnabled(portionFlags); }

    // Every Velk control registers and behaves with the same miscellaneous status.
    DWORD GetMiscStatus() const override { return VelkMiscStatus; }

    // The stock AboutBox method: the control's About box, modal over the control.
    void AboutBox() override;
    // The Properties verb: this control becomes its module's PagesControl, then the frame opens.
    BOOL OnProperties() override;

    // --- The master ---------------------------------------------------------------------------
    // Every call the control makes to the master goes through this; the master data-source
    // control's operations unless a test handed the control another master before it linked.
    ControlMaster& Master() const { return *master; }
    void UseMaster(ControlMaster& replacement) { master = &replacement; }

    // --- Identity -----------------------------------------------------------------------------
    // The container's display name, or the control's name when it gives none.
    const std::string& DisplayName() const { return displayName; }
    // The form's identity (persisted "ContainerID", passed to LinkControl), determined as the
    // master determines its own so that the two agree; 0 while it is still pending.
    std::int32_t ContainerID() const { return identity.containerId; }
    bool ContainerIDPending() const { return identity.pending; }
    // Runs the determination while it is pending or no site is remembered.
    void UpdateContainerID();
    // Takes the display name from the container.
    void TakeDisplayName();

    void BeginPropExchange();
    void EndPropExchange() { UpdateContainerID(); }
    // At the start of every paint: the form's identity while it is pending, and, at the first
    // paint in run mode, a hidden window for a control whose Visibility is false. True at that
    // first run-mode paint (where a control links to the master).
    bool PaintStarting();

    // --- Common properties --------------------------------------------------------------------
    bool GetVisibility() const { return visibility; }
    void SetVisibility(bool visible);
    std::int16_t GetAppearance() const { return appearance; }
    // Only at design time; any nonzero value is stored as 1.
    void SetAppearance(std::int16_t value);
    bool GetToolTipEnabled() const { return toolTip.enabled; }
    void SetToolTipEnabled(bool enable);
    std::string GetToolTipText() const { return toolTip.text; }
    void SetToolTipText(const std::string& tip);
    // The two tooltip properties, for a tip that reads them at each use.
    const ToolTipProperties& ToolTip() const { return toolTip; }
    // The tooltip that is shown for the control follows a change of the two properties.
    virtual void OnToolTipChanged() { }

    // --- Rules the controls share ---------------------------------------------------------------
    bool IsRunMode() const { return AmbientUserMode() != FALSE; }
    // The platform's "not supported" error outside run mode, for a read or a write.
    void RequireRunModeForRead() const;
    void RequireRunModeForWrite() const;
    // Sorted and ListItems of a control that lists items: set at design time only. Sorted is
    // stored FALSE while the items come from data (`holdsItems` false); a change repaints.
    void SetSortedProperty(bool& sorted, bool value, bool holdsItems);
    void SetListItemsProperty(std::string& items, const std::string& value);
    // A record the user chose in a bound list: SelChange, then Reposition(NewRecord, OldRecord),
    // under the control's own event ids.
    void FireChoice(com::DISPID selChange, com::DISPID reposition, std::int32_t record, std::int32_t before);
    // An edit refused because `dataSource` is read-only: a beep each time; the first refusal
    // (while `reported` is false) says why in a box.
    void RefuseReadOnlyEdit(bool& reported, const std::string& dataSource);
    // The answer to a colour request of the control's window or a child: text in ForeColor on
    // BackColor, and a fresh brush of BackColor in `brush` (the one it held is deleted).
    LRESULT AnswerColours(HDC dc, HBRUSH& brush);

    // --- Platform hooks -----------------------------------------------------------------------
    void OnAmbientPropertyChange(com::DISPID id) override;
    // A control that a report disabled stays disabled until every usability flag holds again.
    void OnEnabledChanged() override;
    // The whole window repaints after a colour change.
    void OnBackColorChanged() override;
    void OnForeColorChanged() override;
    // The common part of the reset: BackColor the window colour, ToolTipText the display name.
    // A derived control resets its own fields first and then calls this.
    void OnResetState() override;

protected:
    ~CVelkControl() override;

    // The common properties in a control's DoPropExchange, each where the control keeps it.
    void ExchangeAppearance(control::CPropExchange* exchange);
    // ToolTipEnabled, then ToolTipText (`defaultText` when the store has none).
    void ExchangeToolTip(control::CPropExchange* exchange, const std::string& defaultText);
    // Visibility as an automation boolean, or as the integer 1 or 0.
    enum class VisibilityStored { Boolean, Integer };
    void ExchangeVisibility(control::CPropExchange* exchange, VisibilityStored as = VisibilityStored::Boolean);
    void ExchangeContainerID(control::CPropExchange* exchange);

private:
    void RepaintWhole();

    std::string displayName;
    sarvel::ContainerIdentity identity;
    bool visibility = true;
    ToolTipProperties toolTip;
    std::int16_t appearance = Appearance::ThreeD;

    const ControlKind& kind;
    ControlMaster* master = &SarvelMaster();
    std::span<bool* const> portionFlags;
    LiveControls& live;
    bool displayNameTaken = false;
    bool siteRemembered = false;
    bool runPaintSeen = false;
};

// A Velk control class `Control`: its dispatch and event maps are the ones it builds
// (Control::ClassDispatchMap and ClassEventMap, which the type library describes too).
template<typename Control>
class CVelkControlOf : public CVelkControl {
public:
    using CVelkControl::CVelkControl;
    const com::DispatchMap& GetDispatchMap() const override { return Control::ClassDispatchMap(); }
    const com::EventMap& GetEventMap() const override { return Control::ClassEventMap(); }

protected:
    ~CVelkControlOf() override = default;
};

// The stock members every Velk control declares, under the platform's stock dispatch ids:
// BackColor, ForeColor, Font, Enabled, hWnd (read-only), Appearance, Refresh and AboutBox. The
// control adds Text (it implements it itself) and its own members. A control whose map has
// Appearance elsewhere declares the two groups around it itself.
template<typename Control>
com::DispatchMapBuilder<Control>& AddStockProperties(com::DispatchMapBuilder<Control>& builder)
{
    using control::COleControl;
    return builder.StockProperty(com::DISPID_BACKCOLOR, &COleControl::GetBackColor, &COleControl::SetBackColor)
        .StockProperty(com::DISPID_FORECOLOR, &COleControl::GetForeColor, &COleControl::SetForeColor)
        .StockProperty(com::DISPID_FONT, &COleControl::GetFont, &COleControl::SetFont)
        .StockProperty(com::DISPID_ENABLED, &COleControl::GetEnabled, &COleControl::SetEnabled)
        .StockProperty(com::DISPID_HWND, &COleControl::GetHwnd, nullptr);
}
template<typename Control>
com::DispatchMapBuilder<Control>& AddStockMethods(com::DispatchMapBuilder<Control>& builder)
{
    return builder.StockMethod(com::DISPID_REFRESH, &control::COleControl::Refresh)
        .StockMethod(com::DISPID_ABOUTBOX, &CVelkControl::AboutBox);
}
template<typename Control>
com::DispatchMapBuilder<Control>& AddStockMembers(com::DispatchMapBuilder<Control>& builder)
{
    AddStockProperties(builder).PropertyEx(
        "Appearance", com::DISPID_APPEARANCE, &CVelkControl::GetAppearance, &CVelkControl::SetAppearance);
    return AddStockMethods(builder);
}

// The stock events of the keyboard and the mouse, in their usual order: KeyDown, KeyPress,
// KeyUp, MouseDown, MouseMove, MouseUp.
com::EventMapBuilder& AddKeyEvents(com::EventMapBuilder& builder);
com::EventMapBuilder& AddKeyAndMouseEvents(com::EventMapBuilder& builder);

// The Error event every Velk control fires from ReportError, declared at the end of its event
// map: Error(ErrorCode, Description, Response by reference) under the stock error id.
com::EventMapBuilder& AddErrorEvent(com::EventMapBuilder& builder);

} // namespace velk::foundation
