// The game's pictures: every picture the scene names is drawn, inside its image, in an ink that
// stands out from the image's colour.
#include "app/content/pictures.h"

#include <gtest/gtest.h>

#include <string>

#include "app/content/look.h"
#include "fixtures/recording_painter.h"

namespace snapsum {
namespace {

using fixtures::RecordingPainter;

bool Within(Rect inner, Rect outer) {
    constexpr float kSlack = 0.01f;
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max().x <= outer.max().x + kSlack && inner.max().y <= outer.max().y + kSlack;
}

TEST(PicturesTest, EveryPictureOfTheSceneIsDrawnInsideItsImage) {
    const char* pictures[] = {look::kPlus, look::kMinus, look::kTimes,   look::kDivide,
                              look::kSun,  look::kMoon,  look::kSoundOn, look::kSoundOff,
                              look::kRate, look::kBest,  look::kHome,    look::kReplay,
                              look::kBack, look::kPlay};
    // A wide image: the picture keeps its shape, centred.
    const Rect box{{100.0f, 300.0f}, {400.0f, 180.0f}};
    for (const char* picture : pictures) {
        RecordingPainter painter;
        ASSERT_TRUE(DrawPicture(picture, painter, box, look::kRound)) << picture;
        ASSERT_FALSE(painter.calls.empty()) << picture;
        for (const auto& call : painter.calls) {
            EXPECT_TRUE(Within(call.rect, box)) << picture;
            EXPECT_EQ(call.colour, look::kWhite) << picture;
        }
    }
}

TEST(PicturesTest, AnUnknownPictureDrawsNothing) {
    RecordingPainter painter;
    EXPECT_FALSE(DrawPicture("icon_unheard_of", painter, {{0, 0}, {100, 100}}, look::kRound));
    EXPECT_FALSE(DrawPicture("", painter, {{0, 0}, {100, 100}}, look::kRound));
    EXPECT_TRUE(painter.calls.empty());
}

TEST(PicturesTest, InkIsWhiteExceptOnALightImage) {
    EXPECT_EQ(PictureInk(look::kRound), look::kWhite);
    EXPECT_EQ(PictureInk(look::kOperator), look::kWhite);
    EXPECT_EQ(PictureInk(look::kHard), look::kWhite);
    EXPECT_EQ(PictureInk(look::kCard), look::kInk);
    EXPECT_EQ(PictureInk(look::kDayBackground), look::kInk);
    // A see-through image lies on a coloured one.
    EXPECT_EQ(PictureInk({1.0f, 1.0f, 1.0f, 0.0f}), look::kWhite);
}

}  // namespace
}  // namespace snapsum
