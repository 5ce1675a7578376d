// The road of a player through the real program, `snapsum script -`, fed one command at a time:
// start screen, level select, two games lost on a wrong answer, and home again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"

namespace snapsum {
namespace {

using Json = nlohmann::json;

// The program running a script from a pipe; each state is read back before the next command
// is chosen, as a player looks before pressing. Standard error goes to a file.
class ScriptProcess {
public:
    // Starts the program with one pipe to its input and one from its output. If it returns early,
    // pid_ stays 0 and both streams stay null, so Send does nothing, State gives null and Finish
    // gives -1.
    ScriptProcess(const std::vector<std::string>& flags, const std::string& errFile) {
        const char* binary = std::getenv("SNAPSUM_BINARY");
        if (binary == nullptr) {
            ADD_FAILURE() << "SNAPSUM_BINARY is not set";
            return;
        }
        // Without this, writing to a program that has already stopped would kill the whole test
        // process. The setting holds for the process, not just this object.
        std::signal(SIGPIPE, SIG_IGN);
        std::vector<std::string> args{binary, "script", "-"};
        args.insert(args.end(), flags.begin(), flags.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so they are taken only after the last
        // insert, which could move those strings.
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::dup2(err, 2);
            // The originals are closed once copied to 0, 1 and 2. If the child kept toChild[1], it
            // would hold its own input open and never see it end.
            for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], err}) {
                ::close(fd);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = ::fdopen(toChild[1], "w");
        out_ = ::fdopen(fromChild[0], "r");
    }
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;
    ~ScriptProcess() { Finish(); }

    void Send(const std::string& command) {
        if (in_ != nullptr) {
            std::fprintf(in_, "%s\n", command.c_str());
            // An unflushed command would sit in this process's buffer while State waits for the
            // reply, and neither side would move.
            std::fflush(in_);
        }
    }
    // The state after the commands sent so far; null if the program stopped.
    Json State() {
        Send("state");
        char* line = nullptr;
        std::size_t size = 0;
        Json state;
        while (out_ != nullptr && ::getline(&line, &size, out_) > 0) {
            // Parsing without exceptions turns a line that is not JSON into a discarded value,
            // which is passed over like other output before the state.
            const Json json = Json::parse(line, nullptr, false);
            if (json.is_object() && json.contains("state")) {
                state = json["state"];
                break;
            }
        }
        std::free(line);
        if (state.is_null()) {
            ADD_FAILURE() << "the program gave no state";
        }
        return state;
    }
    // Ends the script; the exit status, or -1.
    int Finish() {
        // Closing the input tells the program that the script is over. Its output is then read to
        // the end, so it cannot block on a full pipe, and only after that is it waited for.
        if (in_ != nullptr) {
            std::fclose(in_);
            in_ = nullptr;
        }
        if (out_ != nullptr) {
            for (int c = std::fgetc(out_); c != EOF; c = std::fgetc(out_)) {
            }
            std::fclose(out_);
            out_ = nullptr;
        }
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) {
            return -1;
        }
        // Makes a second call return -1 without waiting again, as happens when the destructor
        // follows the test's own Finish.
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = 0;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
};

// An answer button other than the right one.
std::string WrongAnswer(const Json& state) {
    // Takes the next button and wraps round: right "1" gives "2", and right "3" gives (3 + 1) % 4,
    // so "0".
    return std::to_string((std::stoi(state["right"].get<std::string>()) + 1) % 4);
}

// A path that is absent and a node without "on" both read as false.
bool PanelOn(const Json& state, const std::string& path) {
    for (const Json& node : state["nodes"]) {
        if (node["path"] == path) {
            return node.value("on", false);
        }
    }
    return false;
}

TEST(RoadTest, TwoGamesFromTheStartScreenAndHomeThroughPresses) {
    // Declared before the program, so the directory outlives it and its error file.
    fixtures::TempDir dir;
    const std::string errors = (dir.Path() / "err.txt").string();
    ScriptProcess game({"--ad-fill", "never"}, errors);
    const auto shows = [](const Json& state, const char* panel) {
        // The whole list must match, so a second panel showing at the same time fails too.
        return state["panels"] == Json::array({panel});
    };

    Json state = game.State();
    EXPECT_TRUE(shows(state, "Start")) << state["panels"];
    game.Send("tap Start/StartButton");
    game.Send("wait 0.3");
    state = game.State();
    EXPECT_TRUE(shows(state, "LevelSelect")) << state["panels"];

    game.Send("tap LevelSelect/Strip/Page0/Card/Button");
    game.Send("wait 0.3");
    state = game.State();
    // The first round ends by pressing play again and reading a new state, which the second round
    // starts from. The second leaves the End panel up for the home button.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("game " + std::to_string(round));
        ASSERT_TRUE(shows(state, "Play")) << state["panels"];
        EXPECT_EQ(state["level"], "easy");
        EXPECT_EQ(state["lose"], false);
        // In the second round this also shows that the new game starts afresh after the lost one.
        EXPECT_EQ(state["score"], 0);
        EXPECT_GE(state["question"]["layout"], 0);
        game.Send("tap Play/Answers/" + WrongAnswer(state));
        game.Send("wait 0.6");
        state = game.State();
        ASSERT_TRUE(shows(state, "End")) << state["panels"];
        EXPECT_EQ(state["lose"], true);
        if (round == 1) {
            game.Send("tap End/PlayButton");
            game.Send("wait 0.3");
            state = game.State();
        }
    }

    game.Send("tap End/HomeButton");
    game.Send("wait 0.3");
    state = game.State();
    EXPECT_TRUE(shows(state, "Start")) << state["panels"];
    EXPECT_TRUE(PanelOn(state, "Start"));
    EXPECT_TRUE(PanelOn(state, "End")) << "\"On\" is back at rest for the next game over";
    EXPECT_EQ(state["level"], "easy");

    // Finish comes before the error file is read, so the program has ended and written all it
    // will.
    EXPECT_EQ(game.Finish(), 0);
    EXPECT_EQ(fixtures::ReadBytes(errors), "");
}

}  // namespace
}  // namespace snapsum
