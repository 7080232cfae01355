#pragma once

// Where "today" comes from when a date picture's default date is today. Tests fix it.

namespace velk::format {

struct CivilDate {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0; // 1 to 31
};

class TodaySource {
public:
    virtual ~TodaySource() = default;
    virtual CivilDate Today() const = 0;
};

// The local date of the system clock, taken at each call.
const TodaySource& SystemToday();

// A source that always answers the date it was made with.
class FixedToday final : public TodaySource {
public:
    explicit FixedToday(CivilDate dateValue)
        : date(dateValue)
    { }
    CivilDate Today() const override { return date; }

private:
    CivilDate date;
};

} // namespace velk::format
