// The command line's session flags come from the one table: each of its rows is in the help of
// both commands that take them, with its value's name, and a flag the page alone takes is refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/scripted/session_flags.h"
#include "cli/command_line.h"

namespace snapsum {
namespace {

std::string HelpOf(const std::string& command) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine({command, "--help"}, out, err), 0) << err.str();
    return out.str();
}

TEST(SessionFlagsOnTheCommandLine, AreTheTablesRowsForTheCommandLine) {
    for (const std::string command : {"play", "script"}) {
        const std::string help = HelpOf(command);
        for (const SessionFlag& flag : kSessionFlags) {
            SCOPED_TRACE(command + " " + std::string(flag.name));
            const std::string listed = "\n  " + std::string(flag.name) +
                                       (flag.valueName.empty() ? "" : " ") +
                                       std::string(flag.valueName) + " ";
            EXPECT_EQ(help.find(listed) != std::string::npos, flag.commandLine) << help;
            if (flag.commandLine) {
                EXPECT_NE(help.find(std::string(flag.help)), std::string::npos) << help;
            }
            if (!flag.commandLine) {
                std::ostringstream out;
                std::ostringstream err;
                std::vector<std::string> args = {command, std::string(flag.name)};
                if (command == "script") {
                    args.insert(args.begin() + 1, "-");
                }
                EXPECT_EQ(RunCommandLine(args, out, err), 2);
                EXPECT_EQ(err.str(), "snapsum: The following argument was not expected: " +
                                         std::string(flag.name) + "\n");
            }
        }
    }
}

}  // namespace
}  // namespace snapsum
