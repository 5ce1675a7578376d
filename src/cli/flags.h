// The session flags on a CLI11 command: what `snapsum play` and `snapsum script` both take.
#pragma once

#include <string_view>

#include "app/scripted/session_flags.h"

namespace CLI {
class App;
}

namespace snapsum {

// `seedHelp` and `dataDirHelp` say what the command does without the flag.
void AddSessionFlags(CLI::App& command, SessionFlags& flags, std::string_view seedHelp,
                     std::string_view dataDirHelp);

}  // namespace snapsum
