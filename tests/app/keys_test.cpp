// The keyboard's table against the scene it presses buttons of.
#include "app/keys.h"

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "scene/key_command.h"

namespace snapsum {
namespace {

// Checks the paths that key commands map to against the scene of a freshly created session. One
// test walks this table and looks each path up directly; the other passes the paths to KeyTarget
// and compares the node it picks at launch. A command missing from the table is not covered by the
// first test.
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
    // Declared last because members are built in order and destroyed in reverse: the five services
    // exist before Create takes them and outlive the session.
    std::unique_ptr<GameSession> session =
        GameSession::Create({}, {store, audio, urls, log, diagnostics});
};

TEST_F(KeysTest, EveryPathNamesAButtonOfTheScene) {
    for (const KeyCommand command : kCommands) {
        const std::vector<std::string> paths = KeyPaths(command);
        EXPECT_FALSE(paths.empty()) << static_cast<int>(command);
        for (const std::string& path : paths) {
            const Node* node = session->scene().Find(path);
            // Ends the test on a null node, which the next line would dereference.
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
    // This command has paths in the scene, as the test above requires, so "none" comes from
    // KeyTarget turning them down at launch.
    EXPECT_EQ(target(KeyCommand::back), "none");
    EXPECT_EQ(target(KeyCommand::answer1), "none");
}

}  // namespace
}  // namespace snapsum
