// The velk program: the command line, handed to the command it names.

#include "host/CommandLine.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return velk::host::RunCommandLine(arguments, std::cout, std::cerr);
}
