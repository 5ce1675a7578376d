#include "platform/sdl/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <system_error>

namespace snapsum {

namespace {

bool IsFile(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// The file fontconfig picks for `pattern`, if it is a file that exists.
std::string Match(const char* pattern) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (wanted == nullptr) {
        return {};
    }
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    std::string file;
    if (found != nullptr) {
        FcChar8* path = nullptr;
        if (result == FcResultMatch &&
            FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
            file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(found);
    }
    return IsFile(file) ? file : std::string{};
}

// Where Debian's fonts-dejavu-core puts them: found there, fontconfig (milliseconds to start)
// is not needed.
constexpr const char* kDebianRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDebianBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

std::optional<FontFiles> LocateFonts(std::string& error) {
    if (IsFile(kDebianRegular) && IsFile(kDebianBold)) {
        return FontFiles{kDebianRegular, kDebianBold};
    }
    if (FcInit() == FcFalse) {
        error = "fontconfig could not be initialised, so no font can be found";
        return std::nullopt;
    }
    FontFiles files{Match("DejaVu Sans:style=Book"), Match("DejaVu Sans:style=Bold")};
    if (files.regular.empty()) {
        files.regular = Match("sans-serif");
    }
    // The files are all the window needs: fontconfig's tables go at once.
    FcFini();
    if (files.regular.empty()) {
        error = "no font found: install DejaVu Sans (Debian package fonts-dejavu-core)";
        return std::nullopt;
    }
    if (files.bold == files.regular) {
        files.bold.clear();
    }
    return files;
}

}  // namespace snapsum
