#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <memory>
#include <ostream>

#include "app/content/build_settings.h"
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

constexpr std::size_t kHelpWidth = 80;

// The words of `text` in lines of at most kHelpWidth columns: the first starts `at` columns in,
// each later one after `indent` spaces. A word too long for a line has one of its own.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t at) {
    std::string lines;
    std::size_t column = at;
    bool lineStarted = false;
    for (std::size_t begin = text.find_first_not_of(' '); begin != std::string_view::npos;) {
        const std::size_t end = std::min(text.find(' ', begin), text.size());
        const std::string_view word = text.substr(begin, end - begin);
        if (lineStarted && column + 1 + word.size() > kHelpWidth) {
            lines += '\n' + std::string(indent, ' ');
            column = indent;
            lineStarted = false;
        }
        if (lineStarted) {
            lines += ' ';
            ++column;
        }
        lines += word;
        column += word.size();
        lineStarted = true;
        begin = text.find_first_not_of(' ', end);
    }
    return lines;
}

// Each paragraph of `text` wrapped on its own, every line after `indent` spaces but the first,
// which starts `at` columns in.
std::string WrappedParagraphs(std::string_view text, std::size_t indent, std::size_t at) {
    std::string wrapped;
    for (std::size_t begin = 0; begin <= text.size();) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        if (begin != 0) {
            wrapped += '\n' + std::string(indent, ' ');
        }
        wrapped += Wrapped(text.substr(begin, end - begin), indent, begin == 0 ? at : indent);
        begin = end + 1;
    }
    return wrapped;
}

// CLI11's help with its texts wrapped to fit a terminal of kHelpWidth columns: a name on the
// left, its text in the column beside it, on the next line when the name reaches the column.
class WrappedHelp : public CLI::Formatter {
public:
    std::string make_option(const CLI::Option* option, bool positional) const override {
        return Entry(make_option_name(option, positional) + make_option_opts(option),
                     make_option_desc(option));
    }

    std::string make_subcommand(const CLI::App* command) const override {
        return Entry(command->get_display_name(true), command->get_description());
    }

    std::string make_description(const CLI::App* app) const override {
        const std::string text = Formatter::make_description(app);
        return text.empty() ? text
                            : WrappedParagraphs(text.substr(0, text.size() - 1), 0, 0) + '\n';
    }

private:
    std::string Entry(const std::string& name, const std::string& text) const {
        const std::size_t column = get_column_width();
        std::string entry = "  " + name;
        if (!text.empty()) {
            entry += entry.size() < column ? std::string(column - entry.size(), ' ')
                                           : '\n' + std::string(column, ' ');
            entry += WrappedParagraphs(text, column, column);
        }
        return entry + '\n';
    }
};

// The top-level help. `snapsum` alone opens the window, so the window's flags are listed here
// too; each subcommand's help lists its own.
class TopLevelHelp final : public WrappedHelp {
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
    app.set_version_flag("--version", std::string("snapsum ") + settings::kVersion,
                         "Print the version and exit");
    // Each subcommand takes its help's formatter from here as it is added.
    app.formatter(std::make_shared<WrappedHelp>());

    DesktopCommandOptions desktop;
    const CLI::App* const desktopCommand = AddDesktopCommand(app, desktop);
    QuestionsOptions questions;
    const CLI::App* const questionsCommand = AddQuestionsCommand(app, questions);
    ScriptOptions script;
    const CLI::App* const scriptCommand = AddScriptCommand(app, script);
    // Set after the subcommands are added: they keep a help of their own.
    app.formatter(std::make_shared<TopLevelHelp>(*desktopCommand));

    // With no subcommand the game opens its window: `snapsum --seed 3` is `snapsum play --seed 3`;
    // the help and the version are the program's own.
    std::vector<std::string> given = args;
    const bool topLevelFlag =
        !given.empty() && (given[0] == "-h" || given[0] == "--help" || given[0] == "--version");
    if (!topLevelFlag && (given.empty() || given[0].starts_with('-'))) {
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
