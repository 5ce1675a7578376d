// The layers of src/ point one way: a file includes only from the folders its layer may use, and
// the game's content builds without a window, a command line or an operating system's headers.
// The table is the one in docs/architecture.md.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace snapsum {
namespace {

namespace fs = std::filesystem;

// A file's layer: its first folder under src/, and under platform/ and app/ its second (each front
// end's adapters are a layer of their own, and so is each room of app/).
std::string LayerOf(const std::string& path) {
    const std::string top = path.substr(0, path.find('/'));
    if (top == "platform" || top == "app") {
        const std::size_t second = path.find('/', top.size() + 1);
        return second == std::string::npos ? path : path.substr(0, second);
    }
    return top;
}

const std::map<std::string, std::set<std::string>>& MayInclude() {
    static const std::map<std::string, std::set<std::string>> kTable{
        {"engine", {"engine"}},
        {"scene", {"scene", "engine"}},
        {"draw", {"draw", "scene", "engine"}},
        {"game", {"game", "scene", "engine"}},
        {"services", {"services", "scene", "engine"}},
        // The rooms of app/: the game's content; the reader on it; the session, which builds the
        // content's scene and tells the reader of each frame; scripted play and the front ends'
        // wiring, which play a session and never include one another.
        {"app/content", {"app/content", "game", "draw", "services", "scene", "engine"}},
        {"app/reader",
         {"app/reader", "app/content", "game", "draw", "services", "scene", "engine"}},
        {"app/session",
         {"app/session", "app/reader", "app/content", "game", "draw", "services", "scene",
          "engine"}},
        {"app/scripted",
         {"app/scripted", "app/session", "app/reader", "app/content", "game", "draw", "services",
          "scene", "engine"}},
        {"app/wiring",
         {"app/wiring", "app/session", "app/reader", "app/content", "game", "draw", "services",
          "scene", "engine"}},
        // The three front ends' adapters never include one another.
        {"platform/posix", {"platform/posix", "services", "scene", "engine"}},
        {"platform/sdl", {"platform/sdl", "draw", "services", "scene", "engine"}},
        {"platform/web", {"platform/web", "draw", "services", "scene", "engine"}},
        {"cli",
         {"cli", "platform/posix", "platform/sdl", "platform/web", "app/wiring", "app/scripted",
          "app/session", "app/reader", "app/content", "game", "draw", "services", "scene",
          "engine"}},
    };
    return kTable;
}

// System headers only a front end may use: a window, fonts, the command line, the OS.
bool IsPlatformHeader(const std::string& header) {
    static const std::vector<std::string> kPrefixes{
        "SDL",      "fontconfig/", "CLI/",      "emscripten", "sys/",
        "unistd.h", "fcntl.h",     "spawn.h",   "pthread.h",  "dirent.h",
        "dlfcn.h",  "poll.h",      "termios.h", "pwd.h",      "syslog.h"};
    for (const std::string& prefix : kPrefixes) {
        if (header.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

struct Include {
    std::string file;  // relative to src/
    int line = 0;
    std::string header;
    bool quoted = false;
};

std::vector<Include> IncludesUnder(const fs::path& src) {
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".in")) {
            continue;
        }
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string text; std::getline(in, text);) {
            ++number;
            const auto at = text.find("#include");
            if (at == std::string::npos || text.find_first_not_of(" \t") != at) {
                continue;
            }
            const auto open = text.find_first_of("\"<", at);
            const auto close =
                open == std::string::npos ? std::string::npos : text.find_first_of("\">", open + 1);
            if (close == std::string::npos) {
                continue;
            }
            found.push_back({fs::relative(entry.path(), src).generic_string(), number,
                             text.substr(open + 1, close - open - 1), text[open] == '"'});
        }
    }
    return found;
}

TEST(IncludeRuleTest, APathsLayerIsItsFolderAndUnderPlatformAndAppItsSecond) {
    const std::pair<const char*, const char*> cases[] = {
        {"engine/question.h", "engine"},
        {"game/play/score_mng.cpp", "game"},
        {"platform/sdl/desktop.cpp", "platform/sdl"},
        {"app/reader/spoken.cpp", "app/reader"},
        {"app/content/build_settings.h.in", "app/content"},
        // A file loose in app/ or platform/ lies in none of their layers.
        {"app/loose.h", "app/loose.h"},
        {"platform/loose.h", "platform/loose.h"},
    };
    for (const auto& [path, layer] : cases) {
        EXPECT_EQ(LayerOf(path), layer) << path;
    }
}

// The arrows point one way: no two layers may include each other, and every layer a row allows
// is a row of the table.
TEST(IncludeRuleTest, TheTablesArrowsPointOneWay) {
    for (const auto& [layer, allowed] : MayInclude()) {
        EXPECT_TRUE(allowed.contains(layer)) << layer;
        for (const std::string& below : allowed) {
            const auto row = MayInclude().find(below);
            ASSERT_NE(row, MayInclude().end())
                << layer << " may include " << below << ", which is no layer";
            if (below != layer) {
                EXPECT_FALSE(row->second.contains(layer))
                    << layer << " and " << below << " may include each other";
                // What a layer below it may include, it may include too.
                for (const std::string& further : row->second) {
                    EXPECT_TRUE(allowed.contains(further))
                        << layer << " may include " << below << " but not " << further;
                }
            }
        }
    }
}

TEST(IncludeRuleTest, EveryIncludeOfSrcPointsDownTheLayers) {
    const fs::path src = fs::path(SNAPSUM_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::vector<Include> includes = IncludesUnder(src);
    ASSERT_FALSE(includes.empty());
    for (const Include& include : includes) {
        const std::string from = LayerOf(include.file);
        const auto allowed = MayInclude().find(from);
        if (allowed == MayInclude().end()) {
            ADD_FAILURE() << "src/" << include.file << " lies in no layer of the table";
            continue;
        }
        if (include.quoted) {
            const std::string to = LayerOf(include.header);
            EXPECT_TRUE(allowed->second.contains(to))
                << "src/" << include.file << ":" << include.line << ": " << from
                << "/ may not include \"" << include.header << "\"";
        } else if (!from.starts_with("platform/") && from != "cli") {
            EXPECT_FALSE(IsPlatformHeader(include.header))
                << "src/" << include.file << ":" << include.line << ": " << from
                << "/ builds without platform headers, but includes <" << include.header << ">";
        }
    }
}

}  // namespace
}  // namespace snapsum
