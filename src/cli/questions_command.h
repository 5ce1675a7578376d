// `snapsum questions`: builds questions exactly as a game does, one after another from one random
// source, and prints each as one JSON object a line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/question.h"
#include "engine/random_source.h"

namespace CLI {
class App;
}

namespace snapsum {

// The command's flags as typed; RunQuestions checks them and names a bad one.
struct QuestionsOptions {
    std::string level = "medium";
    std::string count = "1";
    std::optional<std::string> seed;
    std::optional<std::string> drawsFile;
};

// Registers the `questions` subcommand on `app`, filling `options` when it is parsed.
CLI::App* AddQuestionsCommand(CLI::App& app, QuestionsOptions& options);

// Runs the command. Returns the exit status: 0, or 2 after one line on `err`.
int RunQuestions(const QuestionsOptions& options, std::ostream& out, std::ostream& err);

// {"level":...,"numbers":[...],"operators":[...],"value":...,"answers":[...],"right":...,"layout":...}
std::string QuestionJson(const Question& question);

}  // namespace snapsum
