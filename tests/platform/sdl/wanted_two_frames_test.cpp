// What the window's caches make: only what is wanted in two frames running, so a text or shape
// that changes on every frame is never made.
#include "platform/sdl/wanted_two_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snapsum {
namespace {

TEST(WantedTwoFrames, SaysYesOnlyToWhatTheFrameBeforeWantedToo) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> frames;  // the keys wanted in each frame
        std::vector<std::vector<bool>> answers;        // what Want says to each
    };
    const Case cases[] = {
        {"the first frame is told no", {{"a"}}, {{false}}},
        {"two frames running", {{"a"}, {"a"}, {"a"}}, {{false}, {true}, {true}}},
        {"a frame between without it starts over",
         {{"a"}, {}, {"a"}, {"a"}},
         {{false}, {}, {false}, {true}}},
        {"each size of a growing shape once: never",
         {{"r10"}, {"r11"}, {"r12"}},
         {{false}, {false}, {false}}},
        {"twice in one frame is one frame", {{"a", "a"}, {"a"}}, {{false, false}, {true}}},
        {"keys apart", {{"a", "b"}, {"b"}, {"a", "b"}}, {{false, false}, {true}, {false, true}}},
    };
    for (const Case& c : cases) {
        WantedTwoFrames wanted;
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            for (std::size_t i = 0; i < c.frames[frame].size(); ++i) {
                EXPECT_EQ(wanted.Want(c.frames[frame][i]), c.answers[frame][i])
                    << c.what << ": frame " << frame << ", " << c.frames[frame][i];
            }
            wanted.EndFrame();
        }
    }
}

}  // namespace
}  // namespace snapsum
