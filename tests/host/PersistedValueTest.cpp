// Persisted values between form files and property bags: record lists and text.

#include "host/PersistedValue.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;
using velk::host::BagValueFromJson;
using velk::host::PersistedKind;
using velk::host::RecordsFromText;

// A JSON array of records becomes the lines of Key=Value items that the master reads, with its
// escapes; what is no record list is refused naming the record.
TEST(PersistedValue, RecordListsBecomeLinesOfItems)
{
    struct Case {
        const char* json;
        const char* text;  // null: refused
        const char* why;   // part of the reason when refused
    };
    const Case cases[] = {
        {R"([])", "", nullptr},
        {R"([{"Name": "People", "File": "people.dbf", "PageSize": 5}])", "Name=People;File=people.dbf;PageSize=5", nullptr},
        {R"([{"Name": "A"}, {"Name": "B", "ReadOnly": true, "OpenOnStart": false}])",
         "Name=A\r\nName=B;ReadOnly=true;OpenOnStart=false", nullptr},
        {R"([{"Name": "x;y=z%\nw"}])", "Name=x%3By%3Dz%25%0Aw", nullptr},
        {R"([{"Name": "Grüße"}])", "Name=Gr\xFC\xDF" "e", nullptr},
        {R"([1])", nullptr, "record 1: expected an object"},
        {R"([{"Name": "A"}, {"PageSize": 1.5}])", nullptr, "record 2: PageSize: a value is a string"},
        {R"([{"Name": null}])", nullptr, "record 1: Name"},
        {R"([{"A;B": "x"}])", nullptr, "'A;B' cannot be a key"},
        {R"([{"": "x"}])", nullptr, "cannot be a key"},
    };
    for (const Case& c : cases) {
        std::string why;
        std::optional<velk::com::Variant> value = BagValueFromJson(ordered_json::parse(c.json), PersistedKind::Plain, ".", why);
        if (c.text) {
            ASSERT_TRUE(value) << c.json << ": " << why;
            EXPECT_EQ(value->GetString(), c.text) << c.json;
        } else {
            EXPECT_FALSE(value) << c.json;
            EXPECT_NE(why.find(c.why), std::string::npos) << c.json << ": " << why;
        }
    }
}

// Saved text goes back to the array form when it is a record list; anything else is no such
// list, and the text form stays.
TEST(PersistedValue, TextGoesBackToRecordsOnlyWhenItIsARecordList)
{
    struct Case {
        const char* text;
        const char* json; // null: not a record list
    };
    const Case cases[] = {
        {"", "[]"},
        {"Name=People;PageSize=5\r\n\r\nName=Later;OpenOnStart=false", R"([{"Name":"People","PageSize":5},{"Name":"Later","OpenOnStart":false}])"},
        {"Name=People\nName=Other", R"([{"Name":"People"},{"Name":"Other"}])"},
        {"Name=x%3By%3dz%25%41", R"([{"Name":"x;y=z%A"}])"},
        {"Code=007;Zero=0;Big=12345678901", R"([{"Code":"007","Zero":0,"Big":"12345678901"}])"},
        {"Name=Gr\xFC\xDF" "e", R"([{"Name":"Grüße"}])"},
        {"Name", nullptr},
        {"=x", nullptr},
        {"Name=%4", nullptr},
        {"Name=%ZZ", nullptr},
        {"Name=A;Name=B", nullptr},
        {"Name=A;;File=b", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<ordered_json> records = RecordsFromText(c.text);
        if (c.json) {
            ASSERT_TRUE(records) << c.text;
            EXPECT_EQ(*records, ordered_json::parse(c.json)) << c.text;
        } else {
            EXPECT_FALSE(records) << c.text << " gave " << records->dump();
        }
    }
}

} // namespace
