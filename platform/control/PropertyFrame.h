#pragma once

// The property frame: a modal dialog with one tab per property page, in the order given (the
// order the control reports from GetPropPageIDs), over the pages, and OK, Cancel and Apply.
//
// Every page gets the same objects. The tabs are a row of push-like radio buttons; switching
// tabs first checks the page being left (QueryDeactivate), so a value that fails its check
// keeps its page in front. Apply is enabled while any page is modified; Apply and OK apply the
// modified pages in tab order and stop at the first that fails, which is brought to the front
// (OK then leaves the frame open). Cancel closes the frame and writes nothing.
//
// A container's IOleClientSite::ShowPropertyFrame calls ShowControlPropertyFrame, which makes
// the control's own pages through the class factories of the control's module and the stock
// pages (StockPages.h) itself.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/control/PropertyPage.h"

namespace velk::control {

// Makes the page of a class id; null when it cannot.
using PropertyPageCreator = std::function<ComPtr<IPropertyPage>(REFCLSID)>;
// The property-page factories of `module` (when given), then the stock pages.
PropertyPageCreator ModulePageCreator(COleControlModule* module);

class CPropertyFrame : public CDialog {
public:
    static constexpr int ID_APPLY_NOW = 0x3021;
    static constexpr int IDC_FIRST_TAB = 0x3100; // the tab of page i has id IDC_FIRST_TAB + i

    // Pages the creator cannot make are left out (the frame shows the rest).
    CPropertyFrame(std::string caption, std::span<IUnknown* const> objects, std::span<const CLSID> pages,
                   const PropertyPageCreator& creator, CWnd* owner = nullptr);
    ~CPropertyFrame() override;

    int PageCount() const { return static_cast<int>(pages.size()); }
    IPropertyPage* Page(int index) const { return pages[static_cast<std::size_t>(index)].Get(); }
    int GetActiveIndex() const { return active; }
    // Brings page `index` to the front; false when the page in front fails its checks.
    bool SetActivePage(int index);
    // Applies every modified page in tab order; false at the first that fails (now in front).
    bool ApplyChanges();

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    class Site;
    void UpdateApplyButton();
    void ShowOnly(int index);

    std::vector<ComPtr<IUnknown>> objects;
    std::vector<ComPtr<IPropertyPage>> pages;
    std::vector<std::string> titles;
    ComPtr<IPropertyPageSite> site;
    RECT pageArea {0, 0, 0, 0}; // dialog units until the dialog maps it
    RECT sheetArea {0, 0, 0, 0}; // the edge around the pages, in client pixels
    int active = -1;
};

// Runs the frame modally over `objects`; S_OK when it closed (whichever button closed it),
// E_FAIL when it could not be shown.
HRESULT OleCreatePropertyFrame(HWND owner, const std::string& caption, std::span<IUnknown* const> objects,
                               std::span<const CLSID> pages, const PropertyPageCreator& creator);
// The frame over one control, captioned "<user type name> Properties", its pages made through
// the control's module and the stock pages.
HRESULT ShowControlPropertyFrame(HWND owner, IUnknown* control, std::span<const CLSID> pages);

} // namespace velk::control
