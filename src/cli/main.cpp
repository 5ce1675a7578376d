// The `snapsum` program.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"

int main(int argc, char** argv) {
    // With argc 0 there is no program name to skip, and the range stays empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return snapsum::RunCommandLine(args, std::cout, std::cerr);
}
