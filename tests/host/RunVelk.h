#pragma once

// Runs a `velk` command line in-process, keeping what it wrote to each stream.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/CommandLine.h"

namespace velk::host::test {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome RunVelk(std::vector<std::string_view> arguments)
{
    std::ostringstream out, err;
    int status = RunCommandLine(arguments, out, err);
    return {status, out.str(), err.str()};
}

} // namespace velk::host::test
