#pragma once

// Runs the velk command line in this process and keeps what it printed.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/CommandLine.h"

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome Velk(std::vector<std::string> arguments)
{
    std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream out, err;
    int status = velk::host::RunCommandLine(views, out, err);
    return {status, out.str(), err.str()};
}
