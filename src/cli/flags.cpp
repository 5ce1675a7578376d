#include "cli/flags.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>

namespace snapsum {

namespace {

// CLI11 takes a value as one argument: words up to the next flag are the page's alone.
constexpr bool NoWordsOnTheCommandLine() {
    return std::none_of(
        std::begin(kSessionFlags), std::end(kSessionFlags),
        [](const SessionFlag& flag) { return flag.commandLine && flag.kind == FlagKind::words; });
}
static_assert(NoWordsOnTheCommandLine());

std::string HelpOf(const SessionFlag& flag, std::initializer_list<FlagDefault> defaults) {
    std::string help(flag.help);
    for (const FlagDefault& given : defaults) {
        if (flag.commandSaysDefault && given.flag == flag.name) {
            help += " (" + std::string(given.text) + ")";
        }
    }
    return help;
}

}  // namespace

// The values are read and checked by ReadSessionFlags; the type names say in the help what each
// takes.
void AddSessionFlags(CLI::App& command, SessionFlags& flags,
                     std::initializer_list<FlagDefault> defaults) {
    for (const SessionFlag& flag : kSessionFlags) {
        if (!flag.commandLine) {
            continue;
        }
        const std::string name(flag.name);
        CLI::Option* option = nullptr;
        if (flag.kind == FlagKind::on) {
            option = command.add_flag(name, flags.*flag.on, HelpOf(flag, defaults));
        } else {
            option = command.add_option(name, flags.*flag.text, HelpOf(flag, defaults))
                         ->type_name(std::string(flag.valueName));
        }
        if (!flag.excludes.empty()) {
            option->excludes(command.get_option(std::string(flag.excludes)));
        }
    }
}

}  // namespace snapsum
