#pragma once

// The grid benchmarks' form: a master with the data source "People" (a data file or a server
// table) and a grid of its fields in the NAME tag's order, ten rows high, driven by its keys.

#include "bench/support/BenchData.h"
#include "bench/support/BenchForm.h"
#include "grid/GridCtrl.h"
#include "ostrad/Engine.h"
#include "ostrad/Table.h"
#include "platform/control/PropertyBag.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"
#include "sarvel/DataSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velk::bench {

class GridForm : public BenchForm {
public:
    // The arguments are BenchForm's: a data file, or a connection and a table; then the tag and
    // the display name.
    template<typename... Arguments>
    explicit GridForm(Arguments&&... arguments)
        : BenchForm(std::forward<Arguments>(arguments)...)
    {
        sarvel::DataSource& source = *master->Sources().front();
        ostrad::DataFile* lent = source.LendDataFile();
        if (!lent)
            Fail("the data source did not open");
        table = lent->GetCursor().SharedTable();
        (void)source.ReturnDataFile(lent);
    }
    ~GridForm()
    {
        if (grid)
            grid->InPlaceDeactivate();
        grid = nullptr;
    }

    // Creates the grid and paints it until it has linked and filled its rows.
    void Link()
    {
        if (grid)
            grid->InPlaceDeactivate();
        grid = com::MakeComObject<grid::CGridCtrl>();
        grid->SetSite(site.Get());
        auto bag = com::MakeComObject<control::CPropertyBag>(std::vector<control::CPropertyBag::Entry> {
            {"DataSource", com::Variant("People")}, {"DataTag", com::Variant("NAME")}});
        (void)grid->Load(bag.Get(), nullptr);
        // A header and ten rows of the default font.
        RECT position {10, 10, 300, 10 + 4 + 19 + 10 * 17};
        (void)grid->InPlaceActivate(&position);
        master->SetContainerID(grid->ContainerID());
        grid->InvalidateControl();
        ::UpdateWindow(grid->GetSafeHwnd());
        screen.Pump();
        if (grid->GetVisibleRows() != 10 || grid->GetRowRecord(0) == 0)
            Fail("the grid did not fill (" + std::to_string(grid->GetVisibleRows()) + " rows)");
    }
    void Key(UINT key, bool control = false)
    {
        if (control)
            win::SetKeyDownWithoutMessage(VK_CONTROL, true);
        grid->OnKeyDown(key, 1, 0);
        if (control)
            win::SetKeyDownWithoutMessage(VK_CONTROL, false);
    }
    void First() { Key(VK_HOME, true); }

    // The records read of one run of `step`, by the master's and the grid's cursors together.
    template<typename Step> double RecordsReadOf(Step step)
    {
        const std::uint64_t before = table->RecordsRead();
        step();
        return static_cast<double>(table->RecordsRead() - before);
    }

    com::ComPtr<grid::CGridCtrl> grid;
    std::shared_ptr<ostrad::Table> table; // the records every cursor of the data source reads
};

} // namespace velk::bench
