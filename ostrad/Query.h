#pragma once

// A query finds the first record, in the data file's selected order, that satisfies a
// condition. When the condition compares the selected tag's key expression with a constant
// (KEY = 'Smi', DTOS(BORN) >= '19970101') the query seeks in the tag, O(log n); otherwise
// it scans the order from the start. Either way the record it stops on is checked against
// the whole condition, so the two ways find the same record.

#include <optional>
#include <string>
#include <string_view>

#include "ostrad/Engine.h"

namespace velk::ostrad {

class Query {
public:
    explicit Query(DataFile& data);

    DataFile& GetDataFile() const { return data; }

    // Parses a logical condition against the data file; a rejected one leaves no condition
    // (the previous one is dropped too).
    bool SetCondition(std::string_view text);

    // Decides between seeking in the selected tag and scanning, for the selected tag as it
    // is now.
    void Prepare();
    bool SeeksInTag() const { return plan == Plan::Seek; }

    // Found: on the record. Not found: EndOfFile, and the cursor is back where it was.
    Result<Move> GoFirst();

private:
    enum class Plan : unsigned char { Scan, Seek };

    Result<Move> Seek(IndexTag& tag);
    Result<Move> Scan();
    bool Holds();

    DataFile& data;
    std::optional<Expression> condition;
    Plan plan = Plan::Scan;
    std::string paddedKey; // the value an == seek looks for
    IndexTag* preparedTag = nullptr;
    bool prepared = false;
};

} // namespace velk::ostrad
