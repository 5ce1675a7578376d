// The command line's session flags come from the one table: each of its rows is in the help of
// both commands that take them, with its value's name, and a flag the page alone takes is refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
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

// The help wraps its texts at 80 columns: words apart by one space, wherever the lines break.
std::string Words(std::string_view text) {
    std::string words;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (!space) {
            words += c;
        } else if (!words.empty() && words.back() != ' ') {
            words += ' ';
        }
    }
    return words;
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
                EXPECT_NE(Words(help).find(Words(flag.help)), std::string::npos) << help;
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
