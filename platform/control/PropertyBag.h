#pragma once

// A property bag in memory: named, typed values in the order they were written, read back by
// name. The container fills one from its form file to load a control and gets one back when the
// control saves. An error log collects the properties a load could not take.

#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/control/ControlInterfaces.h"

namespace velk::control {

class CPropertyBag final : public com::ComImplements<IPropertyBag> {
public:
    using Entry = std::pair<std::string, Variant>;

    CPropertyBag() = default;
    explicit CPropertyBag(std::vector<Entry> values) : entries(std::move(values)) { }

    HRESULT Read(const std::string& name, Variant* value, IErrorLog* log) override;
    HRESULT Write(const std::string& name, const Variant& value) override;

    // In the order they were first written.
    const std::vector<Entry>& Entries() const { return entries; }
    std::vector<std::string> Names() const;
    const Variant* Find(const std::string& name) const;
    void Clear() { entries.clear(); }
    // Every name a reader asked for, held or not, in the order first asked: what a control
    // loads. A held name nobody asked for is one the control does not know.
    const std::vector<std::string>& AskedNames() const { return asked; }

private:
    std::vector<Entry> entries;
    std::vector<std::string> asked;
};

class CErrorLog final : public com::ComImplements<IErrorLog> {
public:
    struct Entry {
        std::string property;
        HRESULT code;
        std::string description;
    };

    HRESULT AddError(const std::string& property, const com::EXCEPINFO& error) override;

    const std::vector<Entry>& Entries() const { return entries; }

private:
    std::vector<Entry> entries;
};

} // namespace velk::control
