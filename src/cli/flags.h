// The session flags on a CLI11 command: what `snapsum play` and `snapsum script` both take, set
// up from the command line's rows of kSessionFlags.
#pragma once

#include <initializer_list>
#include <string_view>

#include "app/scripted/session_flags.h"

namespace CLI {
class App;
}

namespace snapsum {

// What a command does without a flag whose default it says (commandSaysDefault), put in
// parentheses after the flag's help.
struct FlagDefault {
    std::string_view flag;
    std::string_view text;
};

void AddSessionFlags(CLI::App& command, SessionFlags& flags,
                     std::initializer_list<FlagDefault> defaults);

}  // namespace snapsum
