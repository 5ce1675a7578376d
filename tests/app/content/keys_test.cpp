// The keyboard's table against the scene it presses buttons of.
#include "app/content/keys.h"

#include <gtest/gtest.h>

#include "app/content/node_paths.h"
#include "app/session/game_session.h"
#include "scene/key_target.h"

namespace snapsum {
namespace {

constexpr KeyCommand kCommands[] = {KeyCommand::answer1, KeyCommand::answer2, KeyCommand::answer3,
                                    KeyCommand::answer4, KeyCommand::forward, KeyCommand::back,
                                    KeyCommand::mode,    KeyCommand::sound};

class KeysTest : public ::testing::Test {
protected:
    MemoryStore store;
    MemoryAudio audio;
    RecordingUrlOpener urls;
    RecordingLog log;
    RecordingDiagnostics diagnostics;
    std::unique_ptr<GameSession> session =
        GameSession::Create({}, {store, audio, urls, log, diagnostics});
};

// The interstitial's close button is there only while the ad is up (see below).
TEST_F(KeysTest, EveryPathNamesAButtonOfTheScene) {
    for (const KeyCommand command : kCommands) {
        const std::vector<std::string> paths = KeyPaths(command);
        EXPECT_FALSE(paths.empty()) << static_cast<int>(command);
        for (const std::string& path : paths) {
            if (path == paths::kInterstitialClose) {
                continue;
            }
            const Node* node = session->scene().Find(path);
            ASSERT_NE(node, nullptr) << path;
            EXPECT_NE(node->button(), nullptr) << path;
        }
    }
}

TEST_F(KeysTest, AtLaunchOnlyTheStartScreensKeysPressAnything) {
    const Scene& scene = session->scene();
    const auto target = [&scene](KeyCommand command) {
        const Node* node = KeyTarget(scene, KeyPaths(command));
        return node == nullptr ? std::string("none") : node->path();
    };
    EXPECT_EQ(target(KeyCommand::forward), "Start/StartButton");
    EXPECT_EQ(target(KeyCommand::mode), "Start/ModeButton");
    EXPECT_EQ(target(KeyCommand::sound), "Start/SoundButton");
    EXPECT_EQ(target(KeyCommand::back), "none");
    EXPECT_EQ(target(KeyCommand::answer1), "none");
    EXPECT_TRUE(AtHome(scene));
}

// The start-up interstitial covers the start screen: Escape, Enter and Space close it, and
// Escape does not leave the game while it is up.
TEST_F(KeysTest, UnderAnAdTheyCloseTheInterstitialFirst) {
    SessionOptions options;
    options.adNetwork = SessionOptions::AdNetwork{0.1, 1.0};
    session.reset();
    session = GameSession::Create(options, {store, audio, urls, log, diagnostics});
    Scene& scene = session->scene();
    const auto target = [&scene](KeyCommand command) {
        const Node* node = KeyTarget(scene, KeyPaths(command));
        return node == nullptr ? std::string("none") : node->path();
    };
    const auto closeShown = [&scene] {
        const Node* close = scene.Find(paths::kInterstitialClose);
        return close != nullptr && scene.TakesPress(*close);
    };
    for (int frame = 0; frame < 600 && !closeShown(); ++frame) {
        session->runner().Frame();
    }
    ASSERT_TRUE(closeShown()) << "no interstitial came up";
    EXPECT_EQ(target(KeyCommand::back), paths::kInterstitialClose);
    EXPECT_EQ(target(KeyCommand::forward), paths::kInterstitialClose);
    EXPECT_FALSE(AtHome(scene));

    session->runner().Tap(target(KeyCommand::forward));
    session->runner().Frame();
    EXPECT_EQ(target(KeyCommand::back), "none");
    EXPECT_EQ(target(KeyCommand::forward), "Start/StartButton");
    EXPECT_TRUE(AtHome(scene));
}

// While the start screen plays out towards the level select it is on its way out, not at
// home: Escape and the page's back leave nothing, there or once the level select is shown.
TEST_F(KeysTest, BackDoesNotLeaveWhileTheStartScreenPlaysOut) {
    Scene& scene = session->scene();
    session->runner().Tap(std::string(paths::kStartButton));
    const Animator& start = *scene.Find(paths::kStart)->animator();
    ASSERT_FALSE(start.on());
    std::vector<std::string> left;  // what leaves, and on which frame of the way out
    int frames = 0;
    for (; start.running() && frames < 60; ++frames) {
        if (AtHome(scene)) {
            left.push_back("at home on frame " + std::to_string(frames));
        }
        for (const char* key : {"Escape", "GoBack"}) {
            InputMapper input;
            if (PressKey(scene, input, key) != KeyOutcome::nothing) {
                left.push_back(std::string(key) + " on frame " + std::to_string(frames));
            }
        }
        session->runner().Frame();
    }
    EXPECT_GT(frames, 1);
    EXPECT_EQ(left, std::vector<std::string>{});
    ASSERT_TRUE(scene.Find(paths::kLevelSelect)->activeInHierarchy());
    EXPECT_FALSE(AtHome(scene));
}

// The one key table, by the names the browser gives keys (the window names its keys the same).
TEST(KeyBindingFor, BindsTheGamesKeys) {
    struct Case {
        const char* key;
        std::optional<KeyCommand> command;
        float swipe;
    };
    const Case cases[] = {
        {"1", KeyCommand::answer1, 0.0f},      {"2", KeyCommand::answer2, 0.0f},
        {"3", KeyCommand::answer3, 0.0f},      {"4", KeyCommand::answer4, 0.0f},
        {"Enter", KeyCommand::forward, 0.0f},  {" ", KeyCommand::forward, 0.0f},
        {"Escape", KeyCommand::back, 0.0f},    {"GoBack", KeyCommand::back, 0.0f},
        {"m", KeyCommand::mode, 0.0f},         {"M", KeyCommand::mode, 0.0f},
        {"s", KeyCommand::sound, 0.0f},        {"S", KeyCommand::sound, 0.0f},
        {"ArrowRight", std::nullopt, -300.0f}, {"ArrowLeft", std::nullopt, 300.0f},
    };
    for (const Case& c : cases) {
        const std::optional<KeyBinding> key = KeyBindingFor(c.key);
        ASSERT_TRUE(key.has_value()) << c.key;
        if (c.command) {
            EXPECT_EQ(key->kind, KeyBinding::Kind::command) << c.key;
            EXPECT_EQ(key->command, *c.command) << c.key;
        } else {
            EXPECT_EQ(key->kind, KeyBinding::Kind::swipe) << c.key;
            EXPECT_EQ(key->swipe, c.swipe) << c.key;
        }
    }
    for (const char* unbound : {"5", "0", "q", "Tab", "ArrowUp", "Shift", ""}) {
        EXPECT_FALSE(KeyBindingFor(unbound).has_value()) << unbound;
    }
}

}  // namespace
}  // namespace snapsum
