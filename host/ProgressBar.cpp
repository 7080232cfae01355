// The progress bar of a long `velk dbf` command on a terminal: one line on stderr, redrawn in place
// at most ten times a second, with the work done, the rate and the time left.

#include "host/ProgressBar.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace velk::host {
namespace {

// Turns progress figures into one line of text and redraws it over itself on stderr. The engine's
// figures reach the callback held by ProgressDisplay, which works out a fraction and hands it to
// Update. Update drops calls that come too soon, and otherwise has Line build the text from the
// label, the bar, the grouped count, the rate and the time left. Nothing is written unless DrawsOn
// accepted the stream at construction.
constexpr int BarWidth = 20;
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

// 1234567 as "1,234,567".
std::string Grouped(std::uint64_t number)
{
    std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma goes in where the digits still to come are a multiple of three: for 1234567 at
        // positions 1 and 4, and never before the first digit.
        if (at > 0 && (digits.size() - at) % 3 == 0)
            grouped += ',';
        grouped += digits[at];
    }
    return grouped;
}

// 75 seconds as "1:15", 3725 as "1:02:05".
std::string Duration(double seconds)
{
    auto whole = static_cast<std::uint64_t>(std::llround(std::max(0.0, seconds)));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(whole / 3600),
                      static_cast<unsigned long long>(whole / 60 % 60), static_cast<unsigned long long>(whole % 60));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(whole / 60),
                      static_cast<unsigned long long>(whole % 60));
    return text;
}

} // namespace

bool ProgressBar::DrawsOn(const std::ostream& stream)
{
    return (&stream == &std::cerr || &stream == &std::clog) && ::isatty(STDERR_FILENO) == 1;
}

ProgressBar::ProgressBar(std::ostream& out, std::string barLabel, std::string countedUnit)
    : stream(out), label(std::move(barLabel)), unit(std::move(countedUnit)), drawing(DrawsOn(out))
{
}

ProgressBar::~ProgressBar()
{
    // A bar that never drew leaves the terminal's current line alone.
    if (drawing && drawnOnce)
        stream << "\r\033[K" << std::flush;
}

std::string ProgressBar::Line(const std::string& label, const std::string& unit, std::uint64_t done, double fraction,
                              std::chrono::duration<double> elapsed)
{
    std::string line = label + "  ";
    const bool known = fraction >= 0;
    const double clamped = std::min(1.0, std::max(0.0, fraction));
    if (known) {
        // Cut down, not rounded, so the bar is full only at the end: 0.99 gives 19 of 20 cells and
        // 99%.
        int filled = static_cast<int>(clamped * BarWidth);
        line += "[" + std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(BarWidth - filled), '.') + "]  ";
        line += std::to_string(static_cast<int>(clamped * 100)) + "%  ";
    }
    line += Grouped(done) + " " + unit;
    const double seconds = elapsed.count();
    if (seconds > 0 && done > 0) {
        line += "  " + Grouped(static_cast<std::uint64_t>(done / seconds)) + "/s";
        // Assumes the rest goes at the average pace so far: 6 s at a fraction of 0.25 gives 6 *
        // 0.75 / 0.25 = 18 s. A fraction of 0 would divide by zero.
        if (known && clamped > 0)
            line += "  " + Duration(seconds * (1 - clamped) / clamped) + " left";
    }
    return line;
}

void ProgressBar::Update(std::uint64_t done, double fraction, Clock::time_point now)
{
    if (!drawing)
        return;
    // The first call draws at once; later ones inside the interval are dropped, not queued.
    if (drawnOnce && now - lastDrawn < RedrawInterval)
        return;
    lastDrawn = now;
    drawnOnce = true;
    stream << '\r' << Line(label, unit, done, fraction, now - started) << "\033[K" << std::flush;
}

ProgressDisplay::ProgressDisplay(std::ostream& stream, std::string label, std::string unit,
                                 std::function<double(std::uint64_t, std::uint64_t)> fraction)
    : bar(stream, std::move(label), std::move(unit)),
      scope([this, fraction = std::move(fraction)](std::uint64_t done, std::uint64_t total) {
          double part = fraction ? fraction(done, total) : total > 0 ? static_cast<double>(done) / static_cast<double>(total) : -1.0;
          bar.Update(done, part);
      })
{
}

} // namespace velk::host
