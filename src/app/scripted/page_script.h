// Scripted play inside the web page: a script and the `snapsum script` flags that mean something
// there, played on a fresh session with a store in memory, giving what `snapsum script` prints.
#pragma once

#include <string>
#include <string_view>

namespace snapsum {

struct SessionFlags;

struct ScriptRun {
    int status = 0;
    std::string out;
    std::string err;
};

// Reads `args`, whitespace-separated, by the page's rows of kSessionFlags: a value flag followed
// by its value or as --flag=VALUE, an on flag alone, and --draws-text followed by the draws
// themselves, every word up to the next one that starts with "--". Returns one line naming a flag
// it cannot take, or "".
std::string ReadPageFlags(std::string_view args, SessionFlags& flags);

// Plays `script` as `snapsum script FILE ARGS` would, with the store in memory.
ScriptRun RunPageScript(std::string_view script, std::string_view args);

}  // namespace snapsum
