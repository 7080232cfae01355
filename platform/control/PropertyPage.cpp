// Property pages: the interface between a property frame and its pages, and COlePropertyPage, the
// dialog page that edits the properties of the objects the frame gives it.

#include "platform/control/PropertyPage.h"

#include <algorithm>
#include <cassert>
#include <strings.h>

#include "platform/com/DispatchCall.h"
#include "platform/com/DispatchError.h"
#include "platform/com/HResult.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ListBox.h"
#include "platform/win/DialogManager.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"

namespace velk::control {

using com::FAILED;
using com::SUCCEEDED;

namespace {

// Window class names are case-insensitive, hence strcasecmp. A null window matches no class.
bool IsClass(HWND window, const char* name)
{
    return window != nullptr && ::strcasecmp(win::ClassNameOf(window).c_str(), name) == 0;
}

// The button kind is a number in the low style bits, not a set of flags, so it is masked out and
// compared whole.
DWORD ButtonKind(HWND window) { return static_cast<DWORD>(::GetWindowLong(window, GWL_STYLE)) & BS_TYPEMASK; }

// False for null, which also ends the walk in ExchangeIdOf when there is no earlier sibling.
bool IsRadio(HWND window)
{
    return IsClass(window, "Button") && (ButtonKind(window) == BS_RADIOBUTTON || ButtonKind(window) == BS_AUTORADIOBUTTON);
}

bool HasGroupStyle(HWND window) { return (::GetWindowLong(window, GWL_STYLE) & static_cast<LONG>(WS_GROUP)) != 0; }

// Whether a control's notification is a change of the value it shows.
bool IsValueChange(HWND control, WORD code)
{
    // The class is settled before the code is read, because codes are numbered per class:
    // CBN_SELCHANGE and LBN_SELCHANGE are both 1.
    if (IsClass(control, "Edit"))
        return code == EN_CHANGE;
    if (IsClass(control, "ComboBox"))
        return code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
    if (IsClass(control, "ListBox"))
        return code == LBN_SELCHANGE;
    if (IsClass(control, "Button")) {
        DWORD kind = ButtonKind(control);
        bool checkable = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE
            || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
        // A click on a push button changes no value, so it must not mark the page modified.
        return checkable && code == BN_CLICKED;
    }
    return false;
}

// The base units the dialog manager gives a dialog made from this template.
SIZE BaseUnitsOf(const velk::win::DialogTemplate& dialogTemplate)
{
    // Without a font of its own the dialog uses the system base units, packed with the horizontal
    // unit in the low word and the vertical in the high word.
    if ((dialogTemplate.style & DS_SETFONT) == 0 || dialogTemplate.fontFace.empty()) {
        LONG units = ::GetDialogBaseUnits();
        return SIZE {LOWORD(units), HIWORD(units)};
    }
    int points = std::clamp(dialogTemplate.pointSize, 1, 200);
    // A negative height asks for character height rather than cell height. Points become pixels at
    // 96 per inch, rounded by the added 36: 8 points give (768 + 36) / 72 = 11, so -11 is passed.
    HFONT font = ::CreateFont(-((points * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                              dialogTemplate.fontFace.c_str());
    SIZE base = velk::win::DialogBaseUnitsOf(font);
    ::DeleteObject(font);
    return base;
}

} // namespace

COlePropertyPage::COlePropertyPage(const velk::win::DialogTemplate& dialogTemplate, UINT captionStringId)
    : CDialog(dialogTemplate), captionId(captionStringId)
{
}

// The window goes first, while the module is still locked; the Unlock then pairs with the Lock in
// AttachModule.
COlePropertyPage::~COlePropertyPage()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    if (module)
        module->Locks().Unlock();
}

void COlePropertyPage::AttachModule(COleControlModule& owner)
{
    // Attach once: the destructor releases a single lock, on the module stored here.
    assert(module == nullptr);
    module = &owner;
    module->Locks().Lock();
}

std::string COlePropertyPage::GetCaption() const
{
    // An empty caption counts as not set, so SetCaption("") brings back the module's string or the
    // template's caption.
    if (!caption.empty())
        return caption;
    if (module)
        if (std::optional<std::string> text = module->LoadString(captionId))
            return *text;
    return Template().caption;
}

void COlePropertyPage::SetModifiedFlag(BOOL modify)
{
    bool now = modify != FALSE;
    // The site hears of transitions only: typing ten characters into a clean page sends one status
    // change, not ten.
    if (now == modified)
        return;
    // Stored before the site is called, so a site that answers by asking IsPageDirty sees the new
    // state.
    modified = now;
    if (site)
        site->OnStatusChange(now ? (PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE) : PROPPAGESTATUS_CLEAN);
}

// The base page exchanges nothing; a derived page overrides this to list its DDP_, DDX_ and DDV_
// calls.
void COlePropertyPage::DoDataExchange(CDataExchange*) { }

// The earlier flag value is restored rather than false, so a call made during a load, or inside
// another such call, does not end the outer one early. It is restored on an exception too, or
// later edits by the user would go uncounted.
void COlePropertyPage::RunWithoutChanges(const std::function<void()>& action)
{
    bool wasLoading = loading;
    loading = true;
    try {
        action();
    } catch (...) {
        loading = wasLoading;
        throw;
    }
    loading = wasLoading;
}

BOOL COlePropertyPage::UpdateData(BOOL saveAndValidate)
{
    if (m_hWnd == nullptr)
        return FALSE;
    CDataExchange exchange(this, saveAndValidate, this);
    bool wasLoading = loading;
    // Saving leaves the flag as it was; only a load turns it on.
    loading = loading || !saveAndValidate;
    // Each save rebuilds the queue from nothing. Otherwise a QueryDeactivate followed by Apply
    // would queue the same writes twice.
    if (saveAndValidate)
        pending.clear();
    bool passed = true;
    try {
        DoDataExchange(&exchange);
    } catch (const DataExchangeFailure&) {
        passed = false;
        // Drops writes queued before the check that failed, so a half-finished exchange leaves
        // nothing to carry out.
        pending.clear();
    }
    loading = wasLoading;
    return passed ? TRUE : FALSE;
}

BOOL COlePropertyPage::OnInitDialog()
{
    // Filling the controls here must not count as the user's edits, so the flag covers the whole
    // base initialization.
    loading = true;
    BOOL result = CDialog::OnInitDialog();
    loading = false;
    changedControls.clear();
    pending.clear();
    // Set directly instead of through SetModifiedFlag, so a fresh load sends the site no status
    // change.
    modified = false;
    return result;
}

// Gives the id under which DDP_ calls know the control. With radio buttons 101 (WS_GROUP), 102 and
// 103, a click on 103 walks back through 102 and returns 101, so the DDP_Radio for the group must
// use 101.
int COlePropertyPage::ExchangeIdOf(HWND control) const
{
    if (IsRadio(control)) {
        // A radio group is exchanged under its first button: walk back to the one with WS_GROUP.
        HWND first = control;
        while (!HasGroupStyle(first)) {
            // A sibling that is not a radio button also ends the group, even if no button carried
            // WS_GROUP.
            HWND previous = ::GetWindow(first, GW_HWNDPREV);
            if (!IsRadio(previous))
                break;
            first = previous;
        }
        return ::GetDlgCtrlID(first);
    }
    return ::GetDlgCtrlID(control);
}

BOOL COlePropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    HWND control = reinterpret_cast<HWND>(lParam);
    // Menu and accelerator commands carry no control handle, and a control that is not a direct
    // child of the page is not one the page exchanges.
    if (!loading && control != nullptr && ::GetParent(control) == m_hWnd && IsValueChange(control, HIWORD(wParam))) {
        // Recorded before the site is told, so IsControlChanged is already right if the site calls
        // back.
        changedControls.insert(ExchangeIdOf(control));
        SetModifiedFlag(TRUE);
    }
    return FALSE;
}

bool COlePropertyPage::ReadProperty(const char* name, Variant& value) const
{
    // With several objects the page shows the first one's value, although Apply writes to them
    // all. The empty test must come first, as front() needs an element.
    return !objects.empty() && GetProperty(objects.front().Get(), name, value);
}

void COlePropertyPage::QueueWrite(int controlId, const char* name, std::function<Variant()> value)
{
    // Queue order is the order of the DDP_ calls, and Apply keeps it. The callable is stored
    // unevaluated because the member does not hold the control's new value yet.
    if (controlId == 0 || changedControls.contains(controlId))
        pending.push_back(PendingWrite {controlId, name, std::move(value)});
}

// --- IPropertyPage ------------------------------------------------------------------------------

HRESULT COlePropertyPage::SetPageSite(IPropertyPageSite* newSite)
{
    // With a null site the page still tracks its modified state but reports it to no one.
    site = ComPtr<IPropertyPageSite>(newSite);
    return com::S_OK;
}

HRESULT COlePropertyPage::Activate(HWND parent, const RECT* rect)
{
    // One window at a time: Deactivate has to run before the page can be activated again.
    if (m_hWnd != nullptr)
        return com::E_UNEXPECTED;
    if (parent == nullptr || rect == nullptr)
        return com::E_INVALIDARG;
    return com::CatchAll([&] {
        velk::win::DialogTemplate child = Template();
        // Of the template's own style only DS_SETFONT survives, so the font stays while caption,
        // popup and visible bits go. Without WS_VISIBLE the page stays hidden until Show.
        child.style = (child.style & DS_SETFONT) | WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS;
        // Lets Tab move from the frame's controls into those of the page.
        child.exStyle |= WS_EX_CONTROLPARENT;
        SetTemplate(child);
        if (!Create(CWnd::FromHandle(parent)))
            return com::E_FAIL;
        ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, FALSE);
        return com::S_OK;
    });
}

// Saves nothing: edits not yet applied are lost with the controls. Calling it without a window is
// harmless.
HRESULT COlePropertyPage::Deactivate()
{
    if (m_hWnd != nullptr)
        ::DestroyWindow(m_hWnd);
    // Activate and the other methods take a null handle to mean that the page has no window.
    m_hWnd = nullptr;
    return com::S_OK;
}

HRESULT COlePropertyPage::GetPageInfo(PROPPAGEINFO* info)
{
    if (!info)
        return com::E_POINTER;
    info->pszTitle = GetCaption();
    // An active page reports its real client size; before that the size is worked out from the
    // template, so a frame can lay itself out first.
    if (m_hWnd != nullptr) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        info->size = SIZE {client.right - client.left, client.bottom - client.top};
        return com::S_OK;
    }
    // Dialog units are quarters of the horizontal base unit and eighths of the vertical: with a
    // base of 6 by 13, a 200 by 80 template gives 300 by 130 pixels.
    SIZE base = BaseUnitsOf(Template());
    info->size = SIZE {velk::win::DialogUnitsToPixelsX(Template().width, base.cx),
                       velk::win::DialogUnitsToPixelsY(Template().height, base.cy)};
    return com::S_OK;
}

HRESULT COlePropertyPage::SetObjects(std::span<IUnknown* const> newObjects)
{
    return com::CatchAll([&] {
        // Collected in a local list first, so one null object or one without IDispatch fails the
        // call and leaves the previous objects in place. An empty span passes and clears the list.
        std::vector<ComPtr<IDispatch>> dispatches;
        for (IUnknown* object : newObjects) {
            ComPtr<IDispatch> dispatch;
            if (!object || FAILED(object->QueryInterface(com::IID_IDispatch, dispatch.ReceiveVoid())))
                return com::E_NOINTERFACE;
            dispatches.push_back(std::move(dispatch));
        }
        objects = std::move(dispatches);
        OnObjectsChanged();
        return com::S_OK;
    });
}

HRESULT COlePropertyPage::Show(UINT showCommand)
{
    if (m_hWnd == nullptr)
        return com::E_UNEXPECTED;
    ::ShowWindow(m_hWnd, static_cast<int>(showCommand));
    return com::S_OK;
}

HRESULT COlePropertyPage::Move(const RECT* rect)
{
    if (m_hWnd == nullptr)
        return com::E_UNEXPECTED;
    if (!rect)
        return com::E_POINTER;
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return com::S_OK;
}

// S_FALSE is a success code, so callers must compare with S_OK instead of using SUCCEEDED.
HRESULT COlePropertyPage::IsPageDirty() { return modified ? com::S_OK : com::S_FALSE; }

HRESULT COlePropertyPage::QueryDeactivate()
{
    if (m_hWnd == nullptr)
        return com::S_OK;
    // Runs a full save into the members but writes to no object; Apply later repeats the exchange
    // and builds its own queue.
    return com::CatchAll([&] { return UpdateData(TRUE) ? com::S_OK : com::S_FALSE; });
}

HRESULT COlePropertyPage::Apply()
{
    // The modified flag decides alone here. A page that queues under id 0 must also call
    // SetModifiedFlag, or its writes are not reached.
    if (!modified || m_hWnd == nullptr)
        return com::S_OK;
    return com::CatchAll([&] {
        // The whole page is checked before the first write, so a failed check leaves the objects
        // untouched.
        if (!UpdateData(TRUE))
            return com::E_FAIL;
        for (const PendingWrite& write : pending) {
            // Read once per property, so every object receives the same value.
            Variant value = write.value();
            for (const ComPtr<IDispatch>& object : objects) {
                std::string description;
                HRESULT result = PutProperty(object.Get(), write.property, value, &description);
                if (FAILED(result)) {
                    ::MessageBox(m_hWnd, description.c_str(), GetCaption().c_str(), MB_OK | MB_ICONEXCLAMATION);
                    if (HWND control = ::GetDlgItem(m_hWnd, write.controlId))
                        ::SetFocus(control);
                    pending.clear();
                    // Writes already made stay made. If controls 10, 11 and 12 changed and 11 is
                    // refused, 10 has been erased from the set, so the next Apply queues 11 and 12
                    // again.
                    return result;
                }
            }
            changedControls.erase(write.controlId); // written: a retry after a later failure skips it
        }
        pending.clear();
        changedControls.clear();
        // Comes last, so the site is told the page is clean once no change is left on record.
        SetModifiedFlag(FALSE);
        return com::S_OK;
    });
}

HRESULT COlePropertyPage::EditProperty(DISPID id)
{
    return com::CatchAll([&] { return OnEditProperty(id) ? com::S_OK : com::E_NOTIMPL; });
}

// Succeeds with a null handle while the page is not active.
HRESULT COlePropertyPage::GetPageWindow(HWND* window)
{
    if (!window)
        return com::E_POINTER;
    *window = m_hWnd;
    return com::S_OK;
}

// --- Property access ------------------------------------------------------------------------------

HRESULT PutProperty(IDispatch* object, const std::string& name, const Variant& value, std::string* description)
{
    com::CallOutcome outcome = com::InvokeByName(*object, name, com::DISPATCH_PROPERTYPUT, {value});
    if (outcome.Succeeded())
        return com::S_OK;
    if (description) {
        // The object's own exception text is preferred, then the standard text for the code, and
        // last a sentence naming the property, so a failure gives the user something to read.
        if (outcome.status == com::DISP_E_EXCEPTION && !outcome.error.bstrDescription.empty())
            *description = outcome.error.bstrDescription;
        else if (std::string_view text = com::StandardErrorText(outcome.Code()); !text.empty())
            *description = std::string(text);
        else
            *description = "The " + name + " property could not be set (" + com::DescribeHResult(outcome.Code()) + ")";
    }
    return outcome.Code();
}

bool GetProperty(IDispatch* object, const std::string& name, Variant& value)
{
    com::CallOutcome outcome = com::InvokeByName(*object, name, com::DISPATCH_PROPERTYGET);
    if (!outcome.Succeeded())
        return false;
    // Assigned on success only; after a failure the caller's variant is unchanged.
    value = outcome.result.Value();
    return true;
}

// --- DDP_ ----------------------------------------------------------------------------------------

namespace {

// Shared body of the DDP_ functions for text, numbers and indexes. `type` must fit the getter
// chosen for Member below, such as VT_I2 with std::int16_t.
template<typename Member>
void ExchangeProperty(CDataExchange* pDX, int id, Member& member, const char* property, com::VARTYPE type)
{
    COlePropertyPage* page = pDX->m_pPage;
    // An exchange run by a dialog that is not a property page has no objects, so the call does
    // nothing.
    if (page == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        // Captures the member by reference, so Apply sees what the following DDX_ stored. The
        // member must therefore outlive the exchange; a local variable would not do.
        page->QueueWrite(id, property, [&member] {
            if constexpr (std::is_same_v<Member, int>)
                return Variant(static_cast<std::int32_t>(member));
            else
                return Variant(member);
        });
        return;
    }
    Variant value;
    Variant converted;
    if (!page->ReadProperty(property, value) || FAILED(value.ChangeType(type, converted)))
        return; // a property the object does not have leaves the member as it is
    if constexpr (std::is_same_v<Member, std::string>)
        member = converted.GetString();
    else if constexpr (std::is_same_v<Member, std::int16_t>)
        member = converted.GetI2();
    else if constexpr (std::is_same_v<Member, double>)
        member = converted.GetR8();
    else
        member = converted.GetI4();
}

} // namespace

// The overloads differ in the variant type they convert to, picked by the type of the member.
void DDP_Text(CDataExchange* pDX, int id, std::string& member, const char* property)
{
    ExchangeProperty(pDX, id, member, property, com::VT_BSTR);
}
void DDP_Text(CDataExchange* pDX, int id, std::int16_t& member, const char* property)
{
    ExchangeProperty(pDX, id, member, property, com::VT_I2);
}
void DDP_Text(CDataExchange* pDX, int id, std::int32_t& member, const char* property)
{
    ExchangeProperty(pDX, id, member, property, com::VT_I4);
}
void DDP_Text(CDataExchange* pDX, int id, double& member, const char* property)
{
    ExchangeProperty(pDX, id, member, property, com::VT_R8);
}

// Kept apart from ExchangeProperty because the member is a check state while the property is a
// boolean: BST_CHECKED is written as true and BST_UNCHECKED as false.
void DDP_Check(CDataExchange* pDX, int id, int& member, const char* property)
{
    COlePropertyPage* page = pDX->m_pPage;
    if (page == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        if (member != BST_INDETERMINATE) // an undecided box leaves the property alone
            page->QueueWrite(id, property, [&member] { return Variant(member == BST_CHECKED); });
        return;
    }
    Variant value;
    Variant converted;
    // Loading yields checked or unchecked; if the property cannot be read or converted, the member
    // keeps its value.
    if (page->ReadProperty(property, value) && SUCCEEDED(value.ChangeType(com::VT_BOOL, converted)))
        member = converted.GetBool() ? BST_CHECKED : BST_UNCHECKED;
}

// The property holds the index of the chosen button, not its id, and `id` is that of the group's
// first button.
void DDP_Radio(CDataExchange* pDX, int id, int& member, const char* property)
{
    ExchangeProperty(pDX, id, member, property, com::VT_I4);
}

// Exchanges the position in the list, so the order of the items must match the property's
// numbering.
void DDP_CBIndex(CDataExchange* pDX, int id, int& member, const char* property)
{
    ExchangeProperty(pDX, id, member, property, com::VT_I4);
}

// Exchanges the text itself, so the order of the list does not matter.
void DDP_CBString(CDataExchange* pDX, int id, std::string& member, const char* property)
{
    ExchangeProperty(pDX, id, member, property, com::VT_BSTR);
}

} // namespace velk::control
