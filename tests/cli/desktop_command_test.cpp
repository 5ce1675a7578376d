// `snapsum` and `snapsum play` as far as the command line goes: the help that lists the window's
// flags and fits a terminal, the version, the flags refused before any window opens, the one
// line without a display, and where the window keeps its log.
#include "cli/desktop_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "fixtures/temp_dir.h"

namespace snapsum {
namespace {

// Checks the command line at two distances: most tests call RunCommandLine inside the test process
// with string streams for its output, while the display test starts the built binary through a
// shell, with its own environment and output files. The in-process tests go through Snapsum, which
// returns the status and both streams as one Outcome. Where the environment matters, a ScopedEnv
// sets it first and must live until the call is over. The expectations sit in case tables, and
// SCOPED_TRACE names the row that failed.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

// The arguments come without the program's name. The streams are local to the call, so no text
// carries over from one run to the next.
Outcome Snapsum(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

// Sets an environment variable for the test's life, or unsets it, and puts back what was there.
class ScopedEnv {
public:
    // The name is kept as a pointer, not copied, so it must outlive the object; the string
    // literals used here do.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied before Set runs, since setenv or unsetenv may invalidate the
        // pointer getenv returned. A variable that was not set leaves old_ empty, and the
        // destructor then unsets it again instead of leaving it as an empty string.
        if (const char* old = ::getenv(name)) {
            old_ = old;
        }
        Set(value);
    }
    // A copy would put the old value back a second time, at the end of its own life.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() { Set(old_); }

private:
    // No value and an empty string differ: the first removes the variable, the second sets it to
    // nothing. The 1 lets setenv replace a value already there.
    void Set(const std::optional<std::string>& value) const {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> old_;
};

TEST(DesktopCommand, TheHelpListsTheWindowsFlagsWithTheirTypes) {
    const std::vector<std::string> windowFlags = {"--seed UINT64",
                                                  "--draws FILE",
                                                  "--data-dir DIR",
                                                  "--max-dt SECONDS",
                                                  "--ad-latency SECONDS",
                                                  "--ad-fill always|never|P",
                                                  "--state-file FILE",
                                                  "--width N",
                                                  "--height N",
                                                  "--frames N",
                                                  "--verbose"};
    const struct {
        std::vector<std::string> args;
        std::string usage;
        std::vector<std::string> flags;
    } cases[] = {
        {{"--help"}, "Usage: snapsum [play] [FLAGS]\n", windowFlags},
        {{"play", "--help"}, "Usage: snapsum play [OPTIONS]\n", windowFlags},
        {{"questions", "--help"},
         "Usage: snapsum questions [OPTIONS]\n",
         {"--level LEVEL", "--count N", "--seed UINT64", "--draws FILE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const Outcome run = Snapsum(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find(c.usage), std::string::npos) << run.out;
        for (const std::string& flag : c.flags) {
            // The two spaces before and the one after make the match a whole entry: "--width N"
            // would not be found in "--width NUM".
            EXPECT_NE(run.out.find("  " + flag + " "), std::string::npos) << flag << "\n"
                                                                          << run.out;
        }
        // TEXT is the type CLI11 prints for a string option that was given no type name of its
        // own.
        EXPECT_EQ(run.out.find(" TEXT"), std::string::npos) << run.out;
    }
    // The top level also names the subcommands.
    const Outcome top = Snapsum({"--help"});
    // The loop variable is a std::string so that the literals can be joined with +. The line break
    // in the pattern ties the name to the start of a help line, so a mention inside a sentence
    // does not count.
    for (const std::string command : {"play", "questions", "script"}) {
        EXPECT_NE(top.out.find("\n  " + command + " "), std::string::npos) << top.out;
    }
}

TEST(DesktopCommand, TheVersionIsTheProjects) {
    const Outcome run = Snapsum({"--version"});
    EXPECT_EQ(run.status, 0);
    // The macro must expand to a string literal, because it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(run.out, "snapsum " SNAPSUM_PROJECT_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

// Every help fits a terminal of 80 columns: a flag's text goes on in its own column, and no word
// is lost on the way.
TEST(DesktopCommand, EveryHelpFitsEightyColumns) {
    // The column where the flags' descriptions start, and where their further lines must go on.
    const std::string column(30, ' ');
    // The closing space belongs to the pattern: the words are rejoined below with a space after
    // each, the last one too.
    const std::string verbose =
        "Write the game's log to standard error as well as to its file "
        "($XDG_STATE_HOME/snapsum/snapsum.log, else ~/.local/state/snapsum/snapsum.log) ";
    const struct {
        std::vector<std::string> args;
        bool windowFlags;
    } cases[] = {{{"--help"}, true},
                 {{"play", "--help"}, true},
                 {{"questions", "--help"}, false},
                 {{"script", "--help"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Outcome run = Snapsum(c.args);
        ASSERT_EQ(run.status, 0);
        std::istringstream lines(run.out);
        std::string words;
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 80U) << line;
            std::istringstream split(line);
            for (std::string word; split >> word;) {
                // Single spaces between the words undo the wrapping, so a sentence broken over
                // several lines can be found whole.
                words += word + ' ';
            }
        }
        if (c.windowFlags) {
            EXPECT_NE(words.find(verbose), std::string::npos) << run.out;
            const std::size_t flag = run.out.find("\n  --verbose ");
            ASSERT_NE(flag, std::string::npos) << run.out;
            const std::size_t next = run.out.find('\n', flag + 1);
            // The line after the flag's own must be 30 spaces and then a "t", 32 characters with
            // the line break. "Write the game's log to standard error as well as" takes 49 columns
            // after the 30, and the next word, "to", would end at column 82, so it wraps.
            EXPECT_EQ(run.out.substr(next, column.size() + 2), "\n" + column + "t") << run.out;
        }
    }
}

// Without a display the program says so in one line and exits with status 1, before the sound,
// the log, the store or the seed line have anything to say (the sound here cannot open at all).
TEST(DesktopCommand, WithoutADisplayTheOneLineSayingSoIsAll) {
    const char* binary = std::getenv("SNAPSUM_BINARY");
    // An assertion that ends the test, since the pointer is joined into the command below.
    ASSERT_NE(binary, nullptr) << "SNAPSUM_BINARY is not set";
    fixtures::TempDir temp;
    const std::filesystem::path dir = temp.Path();
    const std::string line = "snapsum: no display to open the window on (";
    // The display text goes into the command unquoted, so the shell splits "-u DISPLAY" into two
    // arguments of env, while "DISPLAY=:99999" stays one assignment.
    const struct {
        std::string display;
        std::string error;
    } cases[] = {
        {"-u DISPLAY", line + "DISPLAY and WAYLAND_DISPLAY are not set)\n"},
        {"DISPLAY=:99999", line + "cannot open DISPLAY ':99999')\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        // The sanitizers' build keeps quiet about the system libraries' own leaks.
        const std::string command =
            "timeout 60 env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + c.display +
            " SDL_AUDIODRIVER=none LSAN_OPTIONS=suppressions='" SNAPSUM_SOURCE_DIR
            "/tests/e2e/lsan.supp:print_suppressions=0' HOME='" +
            dir.string() + "' XDG_STATE_HOME='" + (dir / "state").string() + "' '" + binary +
            "' --data-dir '" + (dir / "data").string() + "' >'" + (dir / "out").string() + "' 2>'" +
            (dir / "err").string() + "'";
        // system returns a wait status, not the exit code, hence the macros. If a window did open,
        // timeout would end the program after 60 seconds and exit with 124, which fails the check
        // for 1.
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        // Reads a whole file of the run; each run's redirection empties both files first, so the
        // second case sees only its own output.
        const auto read = [&dir](const char* name) {
            std::ostringstream text;
            text << std::ifstream(dir / name).rdbuf();
            return text.str();
        };
        EXPECT_EQ(read("err"), c.error);
        EXPECT_EQ(read("out"), "");
        // XDG_STATE_HOME names this directory for the run, so its absence shows that no log was
        // begun there.
        EXPECT_FALSE(std::filesystem::exists(dir / "state")) << "a log with no game";
    }
}

// Each is refused before a window could open: one line, status 2, nothing on standard output.
TEST(DesktopCommand, ABadNumberIsRefusedWithOneLine) {
    fixtures::TempDir temp;
    // Declared after the directory, so the variable is put back before the directory's object
    // goes.
    const ScopedEnv state("XDG_STATE_HOME", temp.Path().string());
    const std::string seedRange = "is not a whole number from 0 to 2^64-1";
    const std::string frames = "snapsum: --frames: '";
    // 18446744073709551616 is 2^64, one above the largest seed. The last row holds an escape byte,
    // which the message must spell out as the four characters \x1b, so that the terminal prints it
    // and does not obey it.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--seed", "abc"}, "snapsum: --seed 'abc' " + seedRange},
        {{"play", "--seed", "-1"}, "snapsum: --seed '-1' " + seedRange},
        {{"--seed", "18446744073709551616"}, "snapsum: --seed '18446744073709551616' " + seedRange},
        {{"--seed", "1.5"}, "snapsum: --seed '1.5' " + seedRange},
        {{"--max-dt", "soon"},
         "snapsum: --max-dt 'soon' is not a number of seconds above 0 and at most 10"},
        {{"--max-dt", "-1"},
         "snapsum: --max-dt '-1' is not a number of seconds above 0 and at most 10"},
        {{"--ad-latency", "x"}, "snapsum: --ad-latency 'x' is not a number of seconds"},
        {{"--ad-latency", "-0.5"}, "snapsum: --ad-latency '-0.5' is not a number of seconds"},
        {{"--ad-latency", "inf"}, "snapsum: --ad-latency 'inf' is not a number of seconds"},
        {{"--ad-fill", "2"},
         "snapsum: --ad-fill '2' is not always, never or a probability from 0 to 1"},
        {{"--frames", "-1"}, frames + "-1' " + seedRange},
        {{"--frames", "1.5"}, frames + "1.5' " + seedRange},
        {{"--frames", "99999999999999999999"}, frames + "99999999999999999999' " + seedRange},
        {{"--width", "5"}, "snapsum: --width: Value 5 not in range 120 to 8192"},
        {{"--height", "tall"}, "snapsum: --height: Value tall not in range 200 to 8192"},
        {{"--max-dt"}, "snapsum: --max-dt: 1 required SECONDS missing"},
        {{"--seed", "\x1b[2J"}, "snapsum: --seed '\\x1b[2J' " + seedRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome run = Snapsum(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // Comparing the whole text, line break included, also rules out a usage text or a second
        // line after the error.
        EXPECT_EQ(run.err, c.error + "\n");
    }
}

TEST(DesktopCommand, TheLogIsKeptInTheStateDirectory) {
    // A relative or empty XDG_STATE_HOME counts as unset, as the XDG base directory rules ask, and
    // HOME decides. With neither variable the result is an empty path.
    const struct {
        std::optional<std::string> stateHome;
        std::optional<std::string> home;
        std::string dir;
    } cases[] = {
        {"/state", "/home/player", "/state/snapsum"},
        {std::nullopt, "/home/player", "/home/player/.local/state/snapsum"},
        {"relative/state", "/home/player", "/home/player/.local/state/snapsum"},
        {"", "/home/player", "/home/player/.local/state/snapsum"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        // Both guards live for one pass of the loop, so each row starts from the test's own
        // environment.
        const ScopedEnv state("XDG_STATE_HOME", c.stateHome);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultStateDir(), c.dir);
    }
}

}  // namespace
}  // namespace snapsum
