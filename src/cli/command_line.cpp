#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <memory>
#include <ostream>

#include "cli/desktop_command.h"
#include "cli/questions_command.h"
#include "cli/script_command.h"
#include "scene/printable.h"

namespace snapsum {

namespace {

// CLI11's messages can span lines and repeat the arguments as given; ours are one line, safe
// to show on a terminal.
std::string OneLine(std::string text) {
    constexpr std::size_t kShownMessage = 400;
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return Printable(text, kShownMessage);
}

// The top-level help. `snapsum` alone opens the window, so the window's flags are listed here
// too; each subcommand's help lists its own.
class TopLevelHelp final : public CLI::Formatter {
public:
    explicit TopLevelHelp(const CLI::App& play) : play_(play) {}

    std::string make_usage(const CLI::App* /*app*/, std::string /*name*/) const override {
        return "Usage: snapsum [play] [FLAGS]\n"
               "       snapsum questions [FLAGS]\n"
               "       snapsum script FILE [FLAGS]\n";
    }

    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        if (mode != CLI::AppFormatMode::Normal) {
            return Formatter::make_help(app, name, mode);
        }
        const std::vector<const CLI::Option*> flags =
            play_.get_options([this](const CLI::Option* option) {
                return option != play_.get_help_ptr() && option->nonpositional();
            });
        return make_description(app) + make_usage(app, name) + make_groups(app, mode) +
               make_group("Flags of the window (snapsum, snapsum play)", false, flags) +
               make_subcommands(app, mode) + "\nEach command's own flags: snapsum COMMAND --help\n";
    }

private:
    const CLI::App& play_;
};

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app("Snapsum: a quick mental-arithmetic game", "snapsum");
    app.require_subcommand(0, 1);

    DesktopCommandOptions desktop;
    const CLI::App* const desktopCommand = AddDesktopCommand(app, desktop);
    QuestionsOptions questions;
    const CLI::App* const questionsCommand = AddQuestionsCommand(app, questions);
    ScriptOptions script;
    const CLI::App* const scriptCommand = AddScriptCommand(app, script);
    // Set after the subcommands are added: they keep the plain help.
    app.formatter(std::make_shared<TopLevelHelp>(*desktopCommand));

    // With no subcommand the game opens its window: `snapsum --seed 3` is `snapsum play --seed 3`.
    std::vector<std::string> given = args;
    const bool asksHelp = !given.empty() && (given[0] == "-h" || given[0] == "--help");
    if (!asksHelp && (given.empty() || given[0].starts_with('-'))) {
        given.insert(given.begin(), "play");
    }
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(given.rbegin(), given.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::Success& help) {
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
    if (desktopCommand->parsed()) {
        return RunDesktopCommand(desktop, err);
    }
    out << app.help();
    return 0;
}

}  // namespace snapsum
