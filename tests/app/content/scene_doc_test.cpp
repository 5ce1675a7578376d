// docs/scene.md lists every node of the scene, and every path it lists names a node; the paths
// the code addresses nodes by name nodes too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/content/node_paths.h"
#include "app/session/game_session.h"
#include "scene/scene.h"

namespace snapsum {
namespace {

struct Pattern {
    std::string written;  // as the doc writes it
    std::regex regex;
};

// `0..3` is any number from 0 to 3, `{A,B}` either name; everything else stands for itself.
std::string RegexOf(const std::string& path) {
    // The order of the alternatives matters: a range is tried before a lone digit, so "0..3" is
    // taken whole, and plain text stops at a digit or a brace so that a range or a choice after it
    // starts a piece of its own.
    static const std::regex kPiece(R"((\d+)\.\.(\d+)|\{([^}]*)\}|[^{\d]+|\d)");
    std::string out;
    for (auto it = std::sregex_iterator(path.begin(), path.end(), kPiece);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) {
            std::string numbers = "(";
            // Both ends count: "0..3" becomes "(0|1|2|3)".
            for (int n = std::stoi(m[1]); n <= std::stoi(m[2]); ++n) {
                numbers += (n == std::stoi(m[1]) ? "" : "|") + std::to_string(n);
            }
            out += numbers + ")";
        } else if (m[3].matched) {
            // "{A,B}" becomes "(A|B)". The names go in as written, without the escaping that plain
            // text gets below.
            std::string names = m[3];
            std::replace(names.begin(), names.end(), ',', '|');
            out += "(" + names + ")";
        } else {
            // In the replacement, $& is the matched character, so each special one gets a
            // backslash before it; an unescaped "." would match any character.
            out += std::regex_replace(m.str(), std::regex(R"([.^$|()\[\]*+?\\])"), R"(\$&)");
        }
    }
    return out;
}

// The paths of the first column of the table under "## Panels and what they carry".
std::vector<Pattern> DocumentedPaths() {
    // A file that cannot be opened yields no lines and so an empty list, which the size check in
    // the test turns into a failure.
    std::ifstream doc(std::filesystem::path(SNAPSUM_SOURCE_DIR) / "docs" / "scene.md");
    std::vector<Pattern> patterns;
    bool inTable = false;
    for (std::string line; std::getline(doc, line);) {
        // Any other "## " heading ends the table, while a "### " one does not.
        if (line.starts_with("## ")) {
            inTable = line == "## Panels and what they carry";
            continue;
        }
        // Only rows whose first cell opens with a backtick hold paths; this passes over the header
        // and the rule beneath it.
        if (!inTable || !line.starts_with("| `")) {
            continue;
        }
        const std::string cell = line.substr(2, line.find(" |", 2) - 2);
        static const std::regex kCode("`([^`]+)`");
        // Starts empty for each row, so a shortened path can only refer to its own row.
        std::string first;
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), kCode);
             it != std::sregex_iterator(); ++it) {
            std::string path = (*it)[1];
            // A shortened path extends the row's first path, not the one just before it: `A/B`,
            // `…/C`, `…/D` gives A/B, A/B/C and A/B/D.
            const std::string continued = "\xE2\x80\xA6/";  // "…/"
            if (path.starts_with(continued)) {
                path = first + "/" + path.substr(continued.size());
            } else if (first.empty()) {
                first = path;
            }
            // The path is stored with its "…" already filled in, so a failure message shows it in
            // full.
            patterns.push_back({path, std::regex(RegexOf(path))});
        }
    }
    return patterns;
}

// Every path the scene has from launch through a banner loading and an interstitial shown.
std::set<std::string> ScenePaths() {
    // Declared before the session, so they are destroyed after it.
    MemoryStore store;
    MemoryAudio audio;
    RecordingUrlOpener urls;
    RecordingLog log;
    RecordingDiagnostics diagnostics;
    SessionOptions options;
    options.adNetwork = SessionOptions::AdNetwork{0.1, 1.0};
    const auto session = GameSession::Create(options, {store, audio, urls, log, diagnostics});
    std::set<std::string> found;
    for (int frame = 0; frame < 60; ++frame) {
        // Collected before each frame and added up in a set: the scene as launched counts, and so
        // does a node that is there for only some of the frames.
        for (const Node* node : SceneOrder(session->scene().root())) {
            // The root is the one node without a parent, and it is left out.
            if (node->parent() != nullptr) {
                found.insert(node->path());
            }
        }
        session->runner().Frame();
    }
    return found;
}

TEST(SceneDocTest, EveryNodeIsListedAndEveryListedPathNamesANode) {
    const std::vector<Pattern> documented = DocumentedPaths();
    // With an empty list the first loop below would pass without checking anything.
    ASSERT_GT(documented.size(), 30u) << "the table of docs/scene.md was not found";
    const std::set<std::string> nodes = ScenePaths();
    // Stops here if the run was too short to reach the interstitial, rather than blaming the
    // document for its nodes.
    ASSERT_TRUE(nodes.contains(std::string(paths::kInterstitialClose)))
        << "the interstitial never showed";
    for (const Pattern& pattern : documented) {
        // regex_match needs the whole path to fit, so a row for a parent does not cover its
        // children.
        EXPECT_TRUE(std::any_of(
            nodes.begin(), nodes.end(),
            [&](const std::string& path) { return std::regex_match(path, pattern.regex); }))
            << "docs/scene.md lists `" << pattern.written << "`, which names no node";
    }
    for (const std::string& path : nodes) {
        EXPECT_TRUE(std::any_of(
            documented.begin(), documented.end(),
            [&](const Pattern& pattern) { return std::regex_match(path, pattern.regex); }))
            << "the node " << path << " is not in docs/scene.md";
    }
}

TEST(SceneDocTest, ThePathsTheCodeUsesNameNodes) {
    const std::set<std::string> nodes = ScenePaths();
    std::vector<std::string> used = {std::string(paths::kManagers),
                                     std::string(paths::kBackground),
                                     std::string(paths::kStartTitle),
                                     std::string(paths::kStartTagline),
                                     std::string(paths::kModeButton),
                                     std::string(paths::kStartButton),
                                     std::string(paths::kBestScoreLabel),
                                     std::string(paths::kSoundIcon),
                                     std::string(paths::kRateButton),
                                     std::string(paths::kLevelSelectTitle),
                                     std::string(paths::kBackButton),
                                     std::string(paths::kScore),
                                     std::string(paths::kTimer),
                                     std::string(paths::kQuestionCard),
                                     std::string(paths::kEndTitle),
                                     std::string(paths::kEndScore),
                                     std::string(paths::kEndBest),
                                     std::string(paths::kHomeButton),
                                     std::string(paths::kPlayAgainButton),
                                     std::string(paths::kAds),
                                     std::string(paths::kBadge),
                                     std::string(paths::kBanner),
                                     std::string(paths::kInterstitialClose)};
    // Over the four layouts this adds 2 + 3 + 4 + 5 = 14 number labels and 1 + 2 + 3 + 4 = 10
    // operator pictures.
    for (int i = 0; i < 4; ++i) {
        used.push_back(paths::AnswerLabel(i));
        used.push_back(paths::Layout(i));
        // Layout i holds i + 2 numbers and the i + 1 operators between them.
        for (int slot = 0; slot < i + 2; ++slot) {
            used.push_back(paths::NumberLabel(i, slot));
        }
        for (int slot = 0; slot < i + 1; ++slot) {
            used.push_back(paths::OperatorPicture(i, slot));
        }
    }
    for (int i = 0; i < 3; ++i) {
        used.push_back(paths::LevelButton(i));
        used.push_back(paths::LevelButtonLabel(i));
        used.push_back(paths::Indicator(i));
        used.push_back(paths::PageName(i));
        used.push_back(paths::PageHint(i));
    }
    // Outside the loop because the rule is looked up for index 2 alone.
    used.push_back(paths::PageRule(2));
    for (const std::string& path : used) {
        // An exact lookup, with no patterns; EXPECT lets one run report every missing path.
        EXPECT_TRUE(nodes.contains(path)) << path;
    }
}

}  // namespace
}  // namespace snapsum
