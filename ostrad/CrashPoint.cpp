// Named points inside the engine's writes where a crash leaves the files in a state worth knowing
// about (records down but not counted, counted but not indexed, ...).

#include "ostrad/CrashPoint.h"

#include <atomic>

namespace velk::ostrad {
namespace {

std::atomic<CrashHandler> handler{nullptr};

} // namespace

void SetCrashHandler(CrashHandler newHandler) { handler.store(newHandler); }

void CrashPoint(std::string_view point)
{
    if (CrashHandler current = handler.load(std::memory_order_relaxed))
        current(point);
}

} // namespace velk::ostrad
