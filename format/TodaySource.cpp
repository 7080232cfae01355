// Today's date for a date picture whose default date is today, from the system clock.

#include "format/TodaySource.h"

#include <ctime>

namespace velk::format {

namespace {

class SystemSource final : public TodaySource {
public:
    CivilDate Today() const override
    {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        if (localtime_r(&now, &local) == nullptr)
            return CivilDate {1980, 1, 1};
        // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
        return CivilDate {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }
};

} // namespace

const TodaySource& SystemToday()
{
    static const SystemSource source;
    return source;
}

} // namespace velk::format
