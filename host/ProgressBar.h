#pragma once

// The progress bar of a long `velk dbf` command on a terminal: one line on stderr, redrawn in
// place at most ten times a second, with the work done, the rate and the time left:
//
//   import  [##########..........]  48%  51,200 rows  25,600/s  0:02 left
//
// It draws only when the stream is the process's stderr and that is a terminal; anywhere
// else (a pipe, a file, a test's string stream) it writes nothing at all. The line is wiped
// when the bar goes, so what the command prints next starts on a clean line.

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "ostrad/Progress.h"

namespace velk::host {

class ProgressBar {
public:
    using Clock = std::chrono::steady_clock;

    // `label` opens the line; `unit` names what is counted ("rows", "records"). A bar on a
    // stream that is no terminal is idle.
    ProgressBar(std::ostream& stream, std::string label, std::string unit);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Where the work is; `fraction` from 0 to 1, or below 0 when unknown.
    void Update(std::uint64_t done, double fraction, Clock::time_point now = Clock::now());

    // The line for `done` after `elapsed`, as drawn (without the return to the line's start).
    static std::string Line(const std::string& label, const std::string& unit, std::uint64_t done, double fraction,
                            std::chrono::duration<double> elapsed);

    // Whether bars draw on `stream`.
    static bool DrawsOn(const std::ostream& stream);

private:
    std::ostream& stream;
    std::string label;
    std::string unit;
    bool drawing;
    Clock::time_point started = Clock::now();
    Clock::time_point lastDrawn{};
    bool drawnOnce = false;
};

// Listens to the engine's progress for the life of the scope and shows it on a bar; `fraction`
// turns the engine's figures into how far the work is (by default done / total, unknown for a
// total of 0).
class ProgressDisplay {
public:
    ProgressDisplay(std::ostream& stream, std::string label, std::string unit,
                    std::function<double(std::uint64_t done, std::uint64_t total)> fraction = {});

private:
    ProgressBar bar;
    ostrad::ProgressScope scope;
};

// Runs `work` with a bar showing its progress; the bar is gone when the result comes back.
template<typename Work>
auto WithProgress(std::ostream& stream, std::string label, std::string unit, Work&& work,
                  std::function<double(std::uint64_t done, std::uint64_t total)> fraction = {})
{
    ProgressDisplay display(stream, std::move(label), std::move(unit), std::move(fraction));
    return work();
}

} // namespace velk::host
