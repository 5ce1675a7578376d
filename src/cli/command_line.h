// The `snapsum` command line: parses the arguments and runs the chosen subcommand.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace snapsum {

// `args` are the arguments after the program name. Returns the exit status: 0 on success (help
// included), 2 after one line on `err` for anything wrong with the command line or its inputs.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace snapsum
