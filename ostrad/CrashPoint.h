#pragma once

// Named points inside the engine's writes where a crash leaves the files in a state worth
// knowing about (records down but not counted, counted but not indexed, ...). Nothing happens
// at them unless a handler is set: the crash tests set one that ends the process there, to
// show that the next program to open the files recovers.

#include <string_view>

namespace velk::ostrad {

using CrashHandler = void (*)(std::string_view point);

// Process-wide; null (the default) to do nothing.
void SetCrashHandler(CrashHandler handler);
void CrashPoint(std::string_view point);

} // namespace velk::ostrad
