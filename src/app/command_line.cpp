/*
 * Turns an argument list into one run: CLI11 fills the options struct of the chosen subcommand,
 * and that subcommand's runner gives the exit code. Help goes to `out`; an argument error becomes
 * one line on `err` and exit code 2. Without a subcommand the help is printed and the result is 0.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <ostream>

#include "app/questions_command.h"
#include "app/script_command.h"

namespace snapsum {

namespace {

// CLI11's messages can span lines; ours are one.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app("Snapsum: a quick mental-arithmetic game", "snapsum");
    app.require_subcommand(0, 1);

    QuestionsOptions questions;
    const CLI::App* const questionsCommand = AddQuestionsCommand(app, questions);
    ScriptOptions script;
    const CLI::App* const scriptCommand = AddScriptCommand(app, script);

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::Success& help) {
        // CLI::Success is itself a ParseError, so it has to be caught first, or a request for help
        // would be reported as an error.
        return app.exit(help, out, err);
    } catch (const CLI::ParseError& error) {
        err << "snapsum: " << OneLine(error.what()) << '\n';
        return 2;
    }

    if (questionsCommand->parsed()) {
        return RunQuestions(questions, out, err);
    }
    if (scriptCommand->parsed()) {
        return RunScript(script, std::cin, out, err);
    }
    out << app.help();
    return 0;
}

}  // namespace snapsum
