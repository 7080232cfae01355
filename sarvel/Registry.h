#pragma once

// The process-wide table of masters and links, through which the master operations find a
// data source from a (ContainerID, name) or from a link handle. Everything runs on the
// user-interface thread, so the table takes no locks.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sarvel/MasterTypes.h"

namespace velk::sarvel {

class DataSource;
class Master;

class Registry {
public:
    static Registry& Instance();

    void AddMaster(Master& master);
    void RemoveMaster(Master& master);

    // The published data source of that name in the container: the first master (in the order
    // they were made) that has one; null when none.
    DataSource* Find(std::int32_t containerId, std::string_view name) const;
    // Every published data source of the container, in a stable order: masters in the order
    // they were made, each master's sources in its list order, names taken earlier left out.
    std::vector<DataSource*> SourcesOf(std::int32_t containerId) const;

    LinkHandle NewLink(DataSource& source);
    void ForgetLink(LinkHandle link);
    DataSource* SourceOf(LinkHandle link) const; // null for none, stale or unknown

private:
    std::vector<Master*> masters;
    std::unordered_map<std::uint32_t, DataSource*> links;
    std::uint32_t nextLink = 1;
};

bool SameName(std::string_view a, std::string_view b); // case-insensitive

} // namespace velk::sarvel
