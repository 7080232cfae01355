// The driver: the narrow interface through which the window system reaches the machine it runs on.

#include "platform/win/Driver.h"

namespace velk::win {

namespace {

// Until a backend installs itself: a clock that stands still and a screen of the default size,
// with nothing that could ever arrive.
class StillDriver final : public Driver {
public:
    DWORD Now() override { return 0; }
    bool WaitForInput(std::optional<DWORD> /*deadline*/) override { return false; }
    SIZE ScreenSize() override { return SIZE { 1024, 768 }; }
};

Driver*& Installed()
{
    static Driver* driver = nullptr;
    return driver;
}

} // namespace

void SetDriver(Driver* driver) { Installed() = driver; }

Driver& CurrentDriver()
{
    static StillDriver still;
    Driver* driver = Installed();
    return driver ? *driver : still;
}

} // namespace velk::win
