#pragma once

// The master of one form: its data sources, the container identity under which it publishes
// them, the folder that relative data-file paths start from, and the site through which it
// reports errors and asks for searches. The master control (VelkMasterCtrl) owns one; tests and
// tools can use it alone.
//
// Data sources are published by (ContainerID, name): a control on the same form finds them
// through LinkControl. Names are unique per container, compared case-insensitively; a second
// source of a taken name is refused with an error and not published.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sarvel/DataSource.h"
#include "sarvel/MasterTypes.h"

namespace velk::sarvel {

// What the master needs from whoever holds it.
class MasterSite {
public:
    virtual ~MasterSite() = default;
    // A data error: the code and a description without the master's name.
    virtual void ReportError(int code, const std::string& description) = 0;
    // The modal search dialog for `source`: nullopt when cancelled. Without a tag selected the
    // request names a field.
    virtual std::optional<SearchRequest> AskForSearch(const DataSource& source) = 0;
    // A search found nothing.
    virtual void ShowNoMatch() = 0;
    // Told after the linked controls were: the source moved, or its current record was written
    // or read again (its place in the order may have changed).
    virtual void SourceMoved(DataSource& source) { (void)source; }
    // A field of the current record changed (its number), or the record's state (-1: undone,
    // refreshed, marked or unmarked deleted).
    virtual void SourceChanged(DataSource& source, int fieldNumber) { (void)source, (void)fieldNumber; }
};

class Master {
public:
    explicit Master(MasterSite* site = nullptr);
    // Every link of every data source gets MN_LINKDROPPED and is forgotten; then the files close.
    ~Master();
    Master(const Master&) = delete;
    Master& operator=(const Master&) = delete;

    MasterSite* Site() const { return site; }
    void SetSite(MasterSite* newSite) { site = newSite; }

    // Replaces the data sources (the old ones go as the destructor says). An empty or duplicate
    // name is reported and that entry makes no data source; the list itself is kept as given,
    // so saving it loses nothing. Returns false when an entry was refused.
    bool SetDataSources(std::vector<DataSourceSettings> list);
    const std::vector<DataSourceSettings>& DataSourceList() const { return settingsList; }

    std::int32_t ContainerID() const { return containerId; }
    // Publishes the data sources under the new identity; names taken there are reported.
    void SetContainerID(std::int32_t id);

    const std::filesystem::path& BaseFolder() const { return baseFolder; }
    void SetBaseFolder(std::filesystem::path folder) { baseFolder = std::move(folder); }
    // Whether a relative data file must lie in the base folder or below (a form that is not
    // trusted): one that climbs out through ".." or a symbolic link does not open. Absolute
    // paths are the form's own choice of a shared folder and open as they are.
    bool ConfinedToBaseFolder() const { return confinedToBaseFolder; }
    void SetConfinedToBaseFolder(bool confined) { confinedToBaseFolder = confined; }

    // Opens the data sources whose OpenOnStart is set.
    void Start();
    // Closes every data source.
    void Stop();
    // Refreshes the data sources whose tables tell of others' changes (DataSource::RefreshIfChangedElsewhere).
    void RefreshChangedSources();

    std::span<const std::unique_ptr<DataSource>> Sources() const { return sources; }
    DataSource* Find(std::string_view name) const; // case-insensitive; null when none

    void ReportError(int code, const std::string& description) const;

private:
    void CheckPublishedNames() const;

    MasterSite* site;
    std::vector<DataSourceSettings> settingsList;
    std::vector<std::unique_ptr<DataSource>> sources;
    std::int32_t containerId = 0;
    std::filesystem::path baseFolder;
    bool confinedToBaseFolder = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // false once destroyed, for loops that call out
};

} // namespace velk::sarvel
