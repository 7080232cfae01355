// Long engine work (an import, a pack, building or rebuilding a tag) tells how far it is to whoever
// listens on this thread, a command line's progress bar say.

#include "ostrad/Progress.h"

namespace velk::ostrad {
namespace {

thread_local ProgressScope* listening = nullptr;

} // namespace

ProgressScope::ProgressScope(ProgressListener heard) : listener(std::move(heard)), previous(listening)
{
    listening = this;
}

ProgressScope::~ProgressScope() { listening = previous; }

void ReportProgress(std::uint64_t done, std::uint64_t total)
{
    if (!listening || !listening->listener)
        return;
    if (done % ProgressStep != 0 && done != total)
        return;
    listening->listener(done, total);
}

} // namespace velk::ostrad
