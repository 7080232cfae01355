// The grid's own property pages: each is made by the module's factory, describes itself to the
// frame and makes its window over a grid.

#include "grid/GridCtrl.h"
#include "platform/backend/Headless.h"
#include "platform/control/PropertyPage.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/Window.h"

#include <gtest/gtest.h>

namespace {

using namespace velk;

// Takes each listed property page through the life a frame would give it: created by its factory,
// given the grid, asked for its size, activated in a window, deactivated and released. One
// headless screen, one grid and one frame window serve all the pages in turn.
TEST(GridPages, EveryOwnPageOpensOverAGrid)
{
    // Declared before the grid, so it is destroyed after it.
    backend::HeadlessBackend screen;
    widgets::RegisterSystemClasses();
    auto grid = com::MakeComObject<grid::CGridCtrl>();
    ASSERT_EQ(grid->InitNew(), com::S_OK);
    HWND frame = ::CreateWindowEx(
        0, "Static", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    const com::CLSID pages[]
        = {grid::CLSID_GridPropPage, grid::CLSID_GridPropPageColumns, grid::CLSID_GridPropPageFormatting};
    for (std::size_t index = 0; index < std::size(pages); ++index) {
        const com::CLSID& id = pages[index];
        control::COleObjectFactory* factory = grid::GridModule().FindFactory(id);
        ASSERT_NE(factory, nullptr) << "page " << index;
        com::ComPtr<control::IPropertyPage> page;
        ASSERT_EQ(factory->CreateInstance(nullptr, control::IPropertyPage::Iid, page.ReceiveVoid()), com::S_OK);
        // The cast picks the grid's IDispatch base, whose pointer then converts to the IUnknown
        // that the list holds.
        com::IUnknown* objects[] = {static_cast<com::IDispatch*>(grid.Get())};
        ASSERT_EQ(page->SetObjects(objects), com::S_OK);
        control::PROPPAGEINFO info;
        ASSERT_EQ(page->GetPageInfo(&info), com::S_OK);
        EXPECT_GT(info.size.cx, 0);
        // The page's own reported size becomes its area, so GetPageInfo has to come before
        // Activate.
        RECT area {0, 0, info.size.cx, info.size.cy};
        ASSERT_EQ(page->Activate(frame, &area), com::S_OK) << info.pszTitle;
        page->Deactivate();
        // The empty list takes the grid away from the page while grid and frame still exist; the
        // page itself is released at the end of each round.
        page->SetObjects({});
    }
    ::DestroyWindow(frame);
}

} // namespace
