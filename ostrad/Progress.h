#pragma once

// Long engine work (an import, a pack, building or rebuilding a tag) tells how far it is to
// whoever listens on this thread, a command line's progress bar say. Nobody listening costs a
// test of a pointer; a listener hears at most every ProgressStep units and at the end.

#include <cstdint>
#include <functional>

namespace velk::ostrad {

// `done` of `total` units (records or rows); a total of 0 means it is not known.
using ProgressListener = std::function<void(std::uint64_t done, std::uint64_t total)>;

inline constexpr std::uint64_t ProgressStep = 512;

// Listens for the life of the scope; the listener before it listens again after.
class ProgressScope {
public:
    explicit ProgressScope(ProgressListener listener);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    friend void ReportProgress(std::uint64_t done, std::uint64_t total);
    ProgressListener listener;
    ProgressScope* previous;
};

void ReportProgress(std::uint64_t done, std::uint64_t total);

} // namespace velk::ostrad
