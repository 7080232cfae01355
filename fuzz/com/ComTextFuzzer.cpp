// The component core's text parsers on arbitrary bytes: the registry store, GUIDs, and the
// string conversions of variants (numbers, booleans, dates). Whatever parses must print and
// parse back to the same thing.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/com/Guid.h"
#include "platform/com/RegistryStore.h"
#include "platform/com/Variant.h"

namespace {

using namespace velk::com;
using velk::Result;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckStore(std::string_view text)
{
    Result<RegistryStore> store = RegistryStore::Parse(text, "fuzz.json");
    if (!store)
        return;
    Result<std::string> printed = store->ToText();
    if (!printed)
        return; // a module path that is not UTF-8 cannot be written
    Result<RegistryStore> reparsed = RegistryStore::Parse(*printed, "fuzz.json");
    Require(static_cast<bool>(reparsed));
    Result<std::string> again = reparsed->ToText();
    Require(again && *again == *printed);
}

void CheckGuid(std::string_view text)
{
    std::optional<GUID> guid = ParseGuid(text);
    if (guid)
        Require(ParseGuid(FormatGuid(*guid)) == guid);
}

void CheckConversions(std::string_view text)
{
    Variant source{std::string(text)};
    for (VARTYPE target : {VT_I2, VT_I4, VT_R8, VT_BOOL, VT_DATE, VT_DISPATCH}) {
        Variant converted;
        if (FAILED(source.ChangeType(target, converted)))
            continue;
        Require(converted.Type() == target);
        // Every converted value prints as text again.
        Variant back;
        if (target != VT_DISPATCH)
            Require(SUCCEEDED(converted.ChangeType(VT_BSTR, back)));
    }
    DATE date;
    if (ParseDate(text, date))
        Require(!FormatDate(date).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckStore(text);
    CheckGuid(text);
    if (size <= 64)
        CheckConversions(text);
    return 0;
}
