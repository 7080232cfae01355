// Filling a Data page's combo boxes with the data sources, fields and tags the master offers
// in the edited control's container.

#include "foundation/DataSourceLists.h"

#include "foundation/EngineInterface.h"
#include "foundation/MasterInterface.h"
#include "platform/widgets/ComboBox.h"
#include "platform/win/MessageLoop.h"
#include "sarvel/Registry.h"

#include <string>

namespace velk::foundation {

namespace {

// A master hands out names one per call and ends with cookie 0. A cookie that never comes back 0
// (a master fault) must not hang the page: no container holds more names than this.
constexpr int MaxEnumerated = 65536;

template<typename Next> void Enumerate(HWND combo, Next next)
{
    std::int32_t cookie = 0;
    for (int count = 0; count < MaxEnumerated; ++count) {
        std::string name;
        next(name, cookie);
        if (!name.empty())
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (cookie == 0)
            break;
    }
}

void Restart(HWND combo, const char* first)
{
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(first));
}

} // namespace

void FillDataSourceList(HWND combo, std::optional<std::int32_t> containerId, std::string_view leftOut)
{
    Restart(combo, NoneName);
    if (!containerId)
        return;
    Enumerate(combo, [&](std::string& name, std::int32_t& cookie) {
        EnumDataSources(name, *containerId, cookie);
        if (IsNameSet(leftOut) && sarvel::SameName(name, leftOut))
            name.clear(); // an empty name is not added
    });
}

void FillFieldList(HWND combo, std::optional<std::int32_t> containerId, std::string_view dataSource)
{
    Restart(combo, NoneName);
    if (!containerId || !IsNameSet(dataSource))
        return;
    Enumerate(
        combo, [&](std::string& name, std::int32_t& cookie) { EnumFields(dataSource, *containerId, name, cookie); });
}

void FillTagList(HWND combo, std::optional<std::int32_t> containerId, std::string_view dataSource)
{
    Restart(combo, NaturalOrderName);
    if (!containerId || !IsNameSet(dataSource))
        return;
    Enumerate(
        combo, [&](std::string& name, std::int32_t& cookie) { EnumTags(dataSource, *containerId, name, cookie); });
}

} // namespace velk::foundation
