// A property bag in memory: named, typed values in the order they were written, read back by name.

#include "platform/control/PropertyBag.h"

#include "platform/com/DispatchError.h"

#include <algorithm>

namespace velk::control {

HRESULT CPropertyBag::Read(const std::string& name, Variant* value, IErrorLog*)
{
    if (!value)
        return com::E_POINTER;
    return com::CatchAll([&] {
        if (std::find(asked.begin(), asked.end(), name) == asked.end())
            asked.push_back(name);
        const Variant* found = Find(name);
        if (!found)
            return com::E_INVALIDARG;
        *value = *found;
        return com::S_OK;
    });
}

HRESULT CPropertyBag::Write(const std::string& name, const Variant& value)
{
    return com::CatchAll([&] {
        // A by-reference value would point into the writer's frame; the bag keeps the value.
        Variant stored = value.Value();
        // A rewritten name keeps its place in the order.
        for (Entry& entry : entries)
            if (entry.first == name) {
                entry.second = std::move(stored);
                return com::S_OK;
            }
        entries.emplace_back(name, std::move(stored));
        return com::S_OK;
    });
}

std::vector<std::string> CPropertyBag::Names() const
{
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        names.push_back(entry.first);
    return names;
}

// The pointer leads into the vector, so a later Write or Clear can invalidate it.
const Variant* CPropertyBag::Find(const std::string& name) const
{
    for (const Entry& entry : entries)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

HRESULT CErrorLog::AddError(const std::string& property, const com::EXCEPINFO& error)
{
    return com::CatchAll([&] {
        entries.push_back({property, error.scode, error.bstrDescription});
        return com::S_OK;
    });
}

} // namespace velk::control
