#pragma once

// Property pages: the interface between a property frame and its pages, and COlePropertyPage,
// the dialog page that edits the properties of the objects the frame gives it.
//
// The frame drives each page in this order: SetPageSite, SetObjects (the objects' IDispatch
// are kept; OnObjectsChanged runs), GetPageInfo (caption and size), Activate (the page's dialog
// is made as a child of the frame; OnInitDialog loads every exchanged property into the
// controls), Show/Move, then IsPageDirty, QueryDeactivate and Apply as the user works, and
// Deactivate when the frame closes.
//
// Exchange. A page's DoDataExchange pairs each control with a property:
//     DDP_Text(pDX, 223, decimals, "Decimals");
//     DDX_Text(pDX, 223, decimals);
//     DDV_MinMaxInt(pDX, decimals, 0, 10);
// Loading reads the property of the first object through dispatch into the member, and DDX_
// shows it. A notification from a control (a text change, a click, a selection change) marks
// that control changed and the page modified, which tells the site (the frame enables Apply).
// Apply saves and validates the whole page (a failed check shows the standard message, leaves
// the focus on the control and applies nothing), then writes the changed controls' properties
// to every object in the order of the exchange, so a property whose setter resets others is
// written before those that follow it. A property the object refuses stops the writing there:
// its error text is shown and the page stays modified.

#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/control/ControlInterfaces.h"
#include "platform/control/ControlModule.h"
#include "platform/control/DataExchange.h"
#include "platform/win/Dialog.h"

namespace velk::control {

struct PROPPAGEINFO {
    std::string pszTitle; // the tab's caption
    SIZE size {0, 0};     // the page's size in pixels
};

inline constexpr DWORD PROPPAGESTATUS_DIRTY = 0x01;
inline constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x02;
inline constexpr DWORD PROPPAGESTATUS_CLEAN = 0x04;

struct IPropertyPageSite : IUnknown {
    static constexpr IID Iid = com::GuidLiteral("{4C9E2B61-0D7A-4F43-9B1E-7C3A5F0E2D18}");
    // The page's modified state changed (PROPPAGESTATUS_DIRTY or _CLEAN).
    virtual HRESULT OnStatusChange(DWORD flags) = 0;

protected:
    ~IPropertyPageSite() = default;
};

struct IPropertyPage : IUnknown {
    static constexpr IID Iid = com::GuidLiteral("{B2E8C5A0-61F4-4E2B-8D37-0A9C4E6F1B53}");

    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
    // Creates the page's window inside `parent` at `rect` (hidden); E_UNEXPECTED when it has one.
    virtual HRESULT Activate(HWND parent, const RECT* rect) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
    // The objects the page edits; an empty span releases them.
    virtual HRESULT SetObjects(std::span<IUnknown* const> objects) = 0;
    virtual HRESULT Show(UINT showCommand) = 0;
    virtual HRESULT Move(const RECT* rect) = 0;
    // S_OK when modified since the last load or apply, else S_FALSE.
    virtual HRESULT IsPageDirty() = 0;
    // Before the frame leaves the page: S_OK when its values pass their checks, S_FALSE after
    // a failed check was shown.
    virtual HRESULT QueryDeactivate() = 0;
    // Writes the changed values; S_OK, or the failure (the page keeps its state).
    virtual HRESULT Apply() = 0;
    // The frame asks the page to put the focus on the control of a property; E_NOTIMPL when
    // the page has none for it.
    virtual HRESULT EditProperty(DISPID id) = 0;
    virtual HRESULT GetPageWindow(HWND* window) = 0;

protected:
    ~IPropertyPage() = default;
};

class COlePropertyPage : public com::ComImplements<IPropertyPage>, public CDialog {
public:
    // The template's style is made a child's (no caption or frame, DS_CONTROL) when the page is
    // activated. The caption is the module's string captionId (see AttachModule).
    COlePropertyPage(const velk::win::DialogTemplate& dialogTemplate, UINT captionId);

    // The module whose string table holds the caption; held loaded while the page lives.
    void AttachModule(COleControlModule& owner);
    // The tab's caption: set directly, else the module's string, else the template's caption.
    std::string GetCaption() const;
    void SetCaption(std::string text) { caption = std::move(text); }

    // The objects being edited, as the frame gave them.
    const std::vector<ComPtr<IDispatch>>& GetObjectArray() const { return objects; }
    void SetModifiedFlag(BOOL modified = TRUE);
    BOOL IsModified() const { return modified ? TRUE : FALSE; }
    // Whether the control has changed since the page was loaded or applied.
    bool IsControlChanged(int id) const { return changedControls.contains(id); }

    virtual void DoDataExchange(CDataExchange* pDX);
    // Runs `action` (which sets controls' contents) without counting its notifications as the
    // user's changes.
    void RunWithoutChanges(const std::function<void()>& action);
    // The objects changed (SetObjects); runs before the page's window exists.
    virtual void OnObjectsChanged() { }
    // Puts the focus on the control of a property; FALSE when the page has none.
    virtual BOOL OnEditProperty(DISPID /*id*/) { return FALSE; }

    // Loading (FALSE) never fails; saving runs the checks and, on a page, records what Apply
    // writes. FALSE when a check failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A page has no OK or Cancel of its own: Enter and Escape belong to the frame.
    void OnOK() override { }
    void OnCancel() override { }

    // --- Used by the DDP_ functions -------------------------------------------------------------
    // Reads a property of the first object; false when there is none or it cannot be read.
    bool ReadProperty(const char* name, Variant& value) const;
    // Queues a write for Apply (only for a control that changed; controlId 0 always queues, for
    // a page that tracks its own changes). The value is read when the
    // exchange has finished, since the DDX_ that fills the member follows the DDP_.
    void QueueWrite(int controlId, const char* name, std::function<Variant()> value);

    // --- IPropertyPage ----------------------------------------------------------------------------
    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(HWND parent, const RECT* rect) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(std::span<IUnknown* const> newObjects) override;
    HRESULT Show(UINT showCommand) override;
    HRESULT Move(const RECT* rect) override;
    HRESULT IsPageDirty() override;
    HRESULT QueryDeactivate() override;
    HRESULT Apply() override;
    HRESULT EditProperty(DISPID id) override;
    HRESULT GetPageWindow(HWND* window) override;

protected:
    ~COlePropertyPage() override;

private:
    struct PendingWrite {
        int controlId;
        std::string property;
        std::function<Variant()> value;
    };
    // The control a notification counts for: a radio button's group is known by its first button.
    int ExchangeIdOf(HWND control) const;

    COleControlModule* module = nullptr;
    UINT captionId;
    std::string caption;
    ComPtr<IPropertyPageSite> site;
    std::vector<ComPtr<IDispatch>> objects;
    std::set<int> changedControls;
    std::vector<PendingWrite> pending;
    bool modified = false;
    bool loading = false; // notifications caused by loading are not the user's changes
};

// Property exchange for the controls of a page: on loading, the property's value (converted to
// the member's type) goes into the member; on saving, the member's value is queued for Apply
// when the control changed. Call each before the DDX_ of the same control. The member must be a
// field of the page: Apply reads it after the exchange.
void DDP_Text(CDataExchange* pDX, int id, std::string& member, const char* property);
void DDP_Text(CDataExchange* pDX, int id, std::int16_t& member, const char* property);
void DDP_Text(CDataExchange* pDX, int id, std::int32_t& member, const char* property);
void DDP_Text(CDataExchange* pDX, int id, double& member, const char* property);
// A boolean property and a check box (BST_CHECKED for true).
void DDP_Check(CDataExchange* pDX, int id, int& member, const char* property);
// An integer property and the index of a radio group, of a combo box's selected item.
void DDP_Radio(CDataExchange* pDX, int id, int& member, const char* property);
void DDP_CBIndex(CDataExchange* pDX, int id, int& member, const char* property);
void DDP_CBString(CDataExchange* pDX, int id, std::string& member, const char* property);

// Writes one property to an object through dispatch; the error text in *description on failure.
HRESULT PutProperty(IDispatch* object, const std::string& name, const Variant& value, std::string* description);
bool GetProperty(IDispatch* object, const std::string& name, Variant& value);

} // namespace velk::control
