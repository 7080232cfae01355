// The process-wide table of masters and links, by (ContainerID, name) and by link handle.

#include "sarvel/Registry.h"

#include <algorithm>
#include <cctype>

#include "base/Ascii.h"
#include "sarvel/Master.h"

namespace velk::sarvel {

bool SameName(std::string_view a, std::string_view b)
{
    // Master::Find, CheckPublishedNames (through Find) and SourcesOf all rely on this one
    // comparison, so they agree on when a name is taken.
    return EqualsIgnoringAsciiCase(a, b);
}

Registry& Registry::Instance()
{
    // Made on first use, inside the constructor of the first master. A static master is therefore
    // destroyed before the registry that its destructor calls.
    static Registry registry;
    return registry;
}

void Registry::AddMaster(Master& master) { masters.push_back(&master); }

void Registry::RemoveMaster(Master& master) { std::erase(masters, &master); }

DataSource* Registry::Find(std::int32_t containerId, std::string_view name) const
{
    // Several masters may share a container, so one that lacks the name does not end the search.
    for (Master* master : masters)
        if (master->ContainerID() == containerId)
            if (DataSource* source = master->Find(name))
                return source;
    return nullptr;
}

std::vector<DataSource*> Registry::SourcesOf(std::int32_t containerId) const
{
    std::vector<DataSource*> found;
    for (Master* master : masters) {
        if (master->ContainerID() != containerId)
            continue;
        // Keeps the source that Find would return. If the first master has People and the second
        // PEOPLE and Orders, the result is People, Orders.
        for (const auto& source : master->Sources())
            if (std::ranges::none_of(found, [&](DataSource* taken) { return SameName(taken->Name(), source->Name()); }))
                found.push_back(source.get());
    }
    return found;
}

LinkHandle Registry::NewLink(DataSource& source)
{
    std::uint32_t id = nextLink++;
    if (nextLink == 0) // after four billion links: never hand out None
        nextLink = 1;
    // The table holds a plain pointer and does not own the source; the link must be forgotten
    // before its source is destroyed.
    links[id] = &source;
    return LinkHandle{id};
}

void Registry::ForgetLink(LinkHandle link) { links.erase(static_cast<std::uint32_t>(link)); }

DataSource* Registry::SourceOf(LinkHandle link) const
{
    auto found = links.find(static_cast<std::uint32_t>(link));
    return found == links.end() ? nullptr : found->second;
}

} // namespace velk::sarvel
