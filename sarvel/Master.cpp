// The master of one form: its data sources as the settings list gives them, their names
// published under the container identity, starting and stopping them, and its error reports.

#include "sarvel/Master.h"

#include <algorithm>

#include "sarvel/Registry.h"

namespace velk::sarvel {

Master::Master(MasterSite* masterSite) : site(masterSite) { Registry::Instance().AddMaster(*this); }

Master::~Master()
{
    *alive = false;
    // Unpublished first, so that nothing a routine does during the 503s finds these sources.
    Registry::Instance().RemoveMaster(*this);
    // Cleared here because implicit destruction would first destroy the members declared after
    // sources, such as the alive flag.
    sources.clear();
}

bool Master::SetDataSources(std::vector<DataSourceSettings> list)
{
    sources.clear();
    settingsList = std::move(list);
    // The reports come after the list is in place: an Error handler may do anything.
    std::vector<std::string> problems;
    for (const DataSourceSettings& settings : settingsList) {
        if (settings.name.empty() || settings.name == NoneName)
            problems.push_back("A data source has no name (file \"" + settings.file + "\")");
        else if (Find(settings.name))
            problems.push_back("The data source name " + settings.name + " is used twice");
        else
            sources.push_back(std::make_unique<DataSource>(*this, settings));
    }
    std::shared_ptr<bool> stillAlive = alive;
    for (const std::string& problem : problems) {
        ReportError(MASTER_ERR_DATASOURCES, problem);
        if (!*stillAlive)
            return false;
    }
    CheckPublishedNames();
    return problems.empty();
}

void Master::SetContainerID(std::int32_t id)
{
    if (id == containerId)
        return;
    containerId = id;
    CheckPublishedNames();
}

void Master::CheckPublishedNames() const
{
    Registry& registry = Registry::Instance();
    std::vector<std::string> taken;
    for (const auto& source : sources) {
        // Finding another source under our name means that the other one is published; finding
        // none is not reported.
        DataSource* published = registry.Find(containerId, source->Name());
        if (published && published != source.get())
            taken.push_back(source->Name());
    }
    std::shared_ptr<bool> stillAlive = alive;
    for (const std::string& name : taken) {
        ReportError(MASTER_ERR_DATASOURCES, "The data source name " + name + " is already used by another master on this form");
        if (!*stillAlive)
            return;
    }
}

void Master::RefreshChangedSources()
{
    // A refresh tells the links, whose routines may replace the list or destroy the master.
    std::shared_ptr<bool> stillAlive = alive;
    std::vector<DataSource*> all;
    for (const auto& source : sources)
        all.push_back(source.get());
    for (DataSource* source : all) {
        if (!*stillAlive || std::ranges::none_of(sources, [&](const auto& own) { return own.get() == source; }))
            return;
        (void)source->RefreshIfChangedElsewhere();
    }
}

void Master::Start()
{
    // A routine told of an opening may replace the list or destroy the master.
    std::shared_ptr<bool> stillAlive = alive;
    std::vector<DataSource*> starting;
    for (const auto& source : sources)
        if (source->Settings().openOnStart)
            starting.push_back(source.get());
    for (DataSource* source : starting) {
        // The flag is tested first, since the search reads sources. The pointer is only compared
        // until it is found there; if the list was replaced, the rest is not opened.
        if (!*stillAlive || std::ranges::none_of(sources, [&](const auto& own) { return own.get() == source; }))
            return;
        source->Open();
    }
}

void Master::Stop()
{
    std::shared_ptr<bool> stillAlive = alive;
    // Takes in all sources, not just those with openOnStart, as others may have been opened since.
    std::vector<DataSource*> stopping;
    for (const auto& source : sources)
        stopping.push_back(source.get());
    for (DataSource* source : stopping) {
        if (!*stillAlive || std::ranges::none_of(sources, [&](const auto& own) { return own.get() == source; }))
            return;
        source->Close();
    }
}

DataSource* Master::Find(std::string_view name) const
{
    for (const auto& source : sources)
        if (SameName(source->Name(), name))
            return source.get();
    return nullptr;
}

void Master::ReportError(int code, const std::string& description) const
{
    if (site)
        site->ReportError(code, description);
}

} // namespace velk::sarvel
