// Finds the font files of the desktop window: DejaVu Sans and its bold, at their Debian paths or
// through fontconfig.
#pragma once

#include <optional>
#include <string>

namespace snapsum {

struct FontFiles {
    std::string regular;
    std::string bold;  // empty: the regular face is emboldened
};

// The files of DejaVu Sans and DejaVu Sans Bold, or the nearest sans-serif faces fontconfig
// offers when DejaVu is not installed. Nothing, and one line in `error`, when there is none.
std::optional<FontFiles> LocateFonts(std::string& error);

}  // namespace snapsum
