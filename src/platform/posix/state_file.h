// The state of a running game kept in a file for scripts and tests to read while it plays.
#pragma once

#include <filesystem>
#include <string>

#include "scene/services.h"

namespace snapsum {

// Writes a text to one file whenever it changed, replacing the file whole (replace_file.h), so a
// reader never sees half of it, nothing is written through a link and no FIFO holds the game up.
class StateFile {
public:
    StateFile(std::filesystem::path path, Diagnostics& diagnostics);

    // Writes `text` and a newline, unless it is the text last written. A write that fails is one
    // line to `diagnostics` and is tried again at the next call; the failures after it say
    // nothing more until a write has succeeded.
    void Write(std::string text);

private:
    std::filesystem::path path_;
    Diagnostics& diagnostics_;
    std::string last_;
    bool failing_ = false;
};

}  // namespace snapsum
