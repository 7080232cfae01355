/*
 * Runs a modal dialog that shows property pages as tabs and applies their edits to a set of
 * objects. The constructor creates and measures the pages and builds the dialog template from
 * their sizes; OnInitDialog then activates them inside the real window. From there, tab clicks go
 * through SetActivePage, and OK and Apply through ApplyChanges. Pages report edits through a
 * shared site object, which refreshes the Apply button, and the destructor detaches them.
 */
#include "platform/control/PropertyFrame.h"

#include <algorithm>

#include "platform/com/DispatchError.h"
#include "platform/control/OleControl.h"
#include "platform/control/StockPages.h"
#include "platform/win/DialogManager.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"

namespace velk::control {

using com::FAILED;
using com::SUCCEEDED;

namespace {

constexpr int Margin = 4;      // dialog units
constexpr int TabHeight = 14;
constexpr int ButtonWidth = 50;
constexpr int ButtonHeight = 14;

// Rounds up, for values that are not negative: a page 101 pixels wide with a base width of 6 gives
// 404 / 6, that is (404 + 5) / 6 = 68 units.
int CeilDiv(long long value, long long divisor) { return static_cast<int>((value + divisor - 1) / divisor); }

} // namespace

// The site is reference-counted, so a page may hold it longer than the frame lives. The back
// pointer is cleared by the frame's destructor, after which a status change does nothing.
class CPropertyFrame::Site final : public com::ComImplements<IPropertyPageSite> {
public:
    explicit Site(CPropertyFrame& owner) : frame(&owner) { }
    HRESULT OnStatusChange(DWORD) override
    {
        if (frame)
            frame->UpdateApplyButton();
        return com::S_OK;
    }
    CPropertyFrame* frame;
};

// The module's own page factories come first; if none matches or creation fails, a stock page is
// tried. The returned function keeps the bare module pointer, so the module must outlive it.
PropertyPageCreator ModulePageCreator(COleControlModule* module)
{
    return [module](REFCLSID clsid) -> ComPtr<IPropertyPage> {
        ComPtr<IPropertyPage> page;
        if (module)
            if (COleObjectFactory* factory = module->FindFactory(clsid);
                factory && factory->Kind() == FactoryKind::PropertyPage
                && SUCCEEDED(factory->CreateInstance(nullptr, IPropertyPage::Iid, page.ReceiveVoid())))
                return page;
        return CreateStockPropertyPage(clsid);
    };
}

// A page that fails any setup step is left out. Titles and pages are appended together, so an
// index means the same page in both and in the tab ids.
CPropertyFrame::CPropertyFrame(std::string caption, std::span<IUnknown* const> frameObjects,
                               std::span<const CLSID> pageIds, const PropertyPageCreator& creator, CWnd* owner)
{
    parentWindow = owner;
    site = com::MakeComObject<Site>(*this);
    for (IUnknown* object : frameObjects)
        objects.emplace_back(object);
    SIZE largest {0, 0};
    for (const CLSID& id : pageIds) {
        ComPtr<IPropertyPage> page = creator ? creator(id) : ComPtr<IPropertyPage>();
        PROPPAGEINFO info;
        if (!page || FAILED(page->SetPageSite(site.Get())) || FAILED(page->SetObjects(frameObjects))
            || FAILED(page->GetPageInfo(&info))) {
            if (page)
                page->SetPageSite(nullptr);
            continue;
        }
        largest.cx = std::max(largest.cx, info.size.cx);
        largest.cy = std::max(largest.cy, info.size.cy);
        titles.push_back(info.pszTitle);
        pages.push_back(std::move(page));
    }

    velk::win::DialogTemplate frame;
    frame.caption = std::move(caption);
    frame.style |= DS_CENTER;
    SIZE base {1, 1};
    {
        // Pages report pixels; the frame is laid out in its own dialog units.
        HFONT font = ::CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, frame.fontFace.c_str());
        base = velk::win::DialogBaseUnitsOf(font);
        ::DeleteObject(font);
        // Both base units are divisors below, so they must not be zero.
        base.cx = std::max<LONG>(base.cx, 1);
        base.cy = std::max<LONG>(base.cy, 1);
    }
    // A dialog unit is a quarter of the base width and an eighth of the base height. Rounding up
    // keeps the page area from being smaller than the largest page.
    int pageWidth = CeilDiv(largest.cx * 4LL, base.cx);
    int pageHeight = CeilDiv(largest.cy * 8LL, base.cy);
    int x = Margin;
    for (std::size_t index = 0; index < titles.size(); ++index) {
        // Seven characters give 7 * 4 + 12 = 40 units; four would give 28 and are raised to 30.
        int width = std::max(30, static_cast<int>(titles[index].size()) * 4 + 12);
        // Only the first tab opens a group, and the next WS_GROUP is on OK, so the tabs form one
        // set of radio buttons.
        DWORD style = BS_PUSHLIKE | (index == 0 ? WS_GROUP | WS_TABSTOP : 0);
        frame.Add(velk::win::AutoRadioButton(titles[index], IDC_FIRST_TAB + static_cast<int>(index), x, Margin, width,
                                             TabHeight, style));
        x += width;
    }
    int tabsWidth = x - Margin;
    pageArea = RECT {Margin, Margin + TabHeight + 2, Margin + pageWidth, Margin + TabHeight + 2 + pageHeight};
    // Three buttons and two gaps take 3 * 50 + 2 * 4 = 158 units, so OK, Cancel and Apply start
    // 158, 104 and 50 units left of the right margin.
    int buttonsWidth = 3 * ButtonWidth + 2 * Margin;
    frame.width = std::max({pageWidth, tabsWidth, buttonsWidth}) + 2 * Margin;
    int buttonsTop = static_cast<int>(pageArea.bottom) + Margin;
    frame.height = buttonsTop + ButtonHeight + Margin;
    int right = frame.width - Margin;
    frame.Add(velk::win::DefPushButton("OK", IDOK, right - buttonsWidth, buttonsTop, ButtonWidth, ButtonHeight,
                                       WS_TABSTOP | WS_GROUP));
    frame.Add(velk::win::PushButton("Cancel", IDCANCEL, right - 2 * ButtonWidth - Margin, buttonsTop, ButtonWidth,
                                    ButtonHeight));
    frame.Add(velk::win::PushButton("&Apply", ID_APPLY_NOW, right - ButtonWidth, buttonsTop, ButtonWidth, ButtonHeight,
                                    WS_TABSTOP | WS_DISABLED));
    SetTemplate(frame);
}

// The site is cut off first, so a page that reports a status change while being deactivated cannot
// call into the dying frame.
CPropertyFrame::~CPropertyFrame()
{
    static_cast<Site*>(site.Get())->frame = nullptr;
    for (ComPtr<IPropertyPage>& page : pages) {
        page->Deactivate();
        page->SetObjects({});
        page->SetPageSite(nullptr);
    }
}

BOOL CPropertyFrame::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The stored area is in dialog units and can be mapped to pixels only now that the window
    // exists.
    RECT area = pageArea;
    MapDialogRect(&area);
    HWND lastTab = pages.empty() ? HWND_TOP : ::GetDlgItem(m_hWnd, IDC_FIRST_TAB + PageCount() - 1);
    for (ComPtr<IPropertyPage>& page : pages) {
        HWND window = nullptr;
        if (FAILED(page->Activate(m_hWnd, &area)) || FAILED(page->GetPageWindow(&window)) || window == nullptr)
            continue;
        // In the tab order the pages follow the tabs and come before OK, Cancel and Apply.
        ::SetWindowPos(window, lastTab, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        lastTab = window;
    }
    if (!pages.empty())
        ShowOnly(0);
    UpdateApplyButton();
    return TRUE;
}

// Switches without asking the current page, and expects a valid index. The other pages are hidden
// before the chosen one is shown.
void CPropertyFrame::ShowOnly(int index)
{
    for (int each = 0; each < PageCount(); ++each) {
        if (each != index)
            Page(each)->Show(SW_HIDE);
        ::CheckDlgButton(m_hWnd, IDC_FIRST_TAB + each, each == index ? BST_CHECKED : BST_UNCHECKED);
    }
    Page(index)->Show(SW_SHOW);
    active = index;
}

bool CPropertyFrame::SetActivePage(int index)
{
    if (index < 0 || index >= PageCount())
        return false;
    if (index == active)
        return true;
    // An answer other than S_OK keeps the current page in front.
    if (active >= 0 && Page(active)->QueryDeactivate() != com::S_OK) {
        ShowOnly(active); // the tab the user clicked is unchecked again
        return false;
    }
    ShowOnly(index);
    return true;
}

// Stops at the first failure and undoes nothing. If three pages are dirty and the second fails,
// the first stays applied, the second is brought to the front and the third is not tried.
bool CPropertyFrame::ApplyChanges()
{
    for (int index = 0; index < PageCount(); ++index) {
        if (Page(index)->IsPageDirty() != com::S_OK)
            continue;
        if (FAILED(Page(index)->Apply())) {
            ShowOnly(index);
            UpdateApplyButton();
            return false;
        }
    }
    UpdateApplyButton();
    return true;
}

void CPropertyFrame::UpdateApplyButton()
{
    // Pages get their site in the constructor, so a status change can arrive before there is a
    // window.
    if (m_hWnd == nullptr)
        return;
    bool dirty = std::any_of(pages.begin(), pages.end(), [](const ComPtr<IPropertyPage>& page) {
        return page->IsPageDirty() == com::S_OK;
    });
    HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW);
    if (!dirty && ::GetFocus() == apply)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); // a disabled button must not keep the focus
    ::EnableWindow(apply, dirty ? TRUE : FALSE);
}

// A page that fails to apply keeps the dialog open.
void CPropertyFrame::OnOK()
{
    if (ApplyChanges())
        EndDialog(IDOK);
}

// Tab ids run consecutively from IDC_FIRST_TAB, so the offset is the page index. A tab click
// counts as handled even if the page refuses to give way.
BOOL CPropertyFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_FIRST_TAB && id < IDC_FIRST_TAB + PageCount()) {
        SetActivePage(id - IDC_FIRST_TAB);
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && id == ID_APPLY_NOW) {
        ApplyChanges();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Cancel also returns S_OK; only a DoModal result of -1, meaning the dialog could not run, becomes
// E_FAIL.
HRESULT OleCreatePropertyFrame(HWND owner, const std::string& caption, std::span<IUnknown* const> objects,
                               std::span<const CLSID> pages, const PropertyPageCreator& creator)
{
    return com::CatchAll([&] {
        CPropertyFrame frame(caption, objects, pages, creator, owner ? CWnd::FromHandle(owner) : nullptr);
        return frame.DoModal() == -1 ? com::E_FAIL : com::S_OK;
    });
}

HRESULT ShowControlPropertyFrame(HWND owner, IUnknown* control, std::span<const CLSID> pages)
{
    if (!control)
        return com::E_POINTER;
    return com::CatchAll([&] {
        ComPtr<IOleControlObject> object;
        if (FAILED(control->QueryInterface(IOleControlObject::Iid, object.ReceiveVoid())))
            return com::E_NOINTERFACE;
        std::string typeName;
        object->QueryUserTypeName(&typeName);
        // An object that is not a COleControl has no module here, so only stock pages can be
        // created for it.
        auto* oleControl = dynamic_cast<COleControl*>(object.Get());
        COleControlModule* module = oleControl ? oleControl->GetModule() : nullptr;
        IUnknown* objects[] = {control};
        std::string caption = typeName.empty() ? std::string("Properties") : typeName + " Properties";
        return OleCreatePropertyFrame(owner, caption, objects, pages, ModulePageCreator(module));
    });
}

} // namespace velk::control
