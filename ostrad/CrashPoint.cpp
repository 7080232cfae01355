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
