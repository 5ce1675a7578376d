// The desktop's input mapping: each tap counted once, a phase per frame for every pointer,
// quick flicks and key-made swipes held until a fixed-rate step has seen them.
#include "scene/input_mapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snapsum {
namespace {

using Action = PointerInput::Action;
using Kind = PointerEvent::Kind;

// The mouse has a single pointer, so its device id is fixed at 0. Set synthesised for an input
// that was made from another device's.
PointerInput Mouse(Action action, Vec2 at, bool synthesised = false) {
    return {action, PointerDevice::mouse, 0, at, synthesised};
}
// The id is the device's own; the mapper hands out its own small ids in its place.
PointerInput Finger(Action action, std::int64_t id, Vec2 at, bool synthesised = false) {
    return {action, PointerDevice::finger, id, at, synthesised};
}

// What a frame hands to the scene, flattened for comparison.
struct Seen {
    int id;
    TouchPhase phase;
    Vec2 position;
    Vec2 delta;
    // Compares floats exactly, which works here because the tests use whole coordinates.
    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& s) {
        return out << "touch " << s.id << " phase " << static_cast<int>(s.phase) << " at ("
                   << s.position.x << ", " << s.position.y << ") moved (" << s.delta.x << ", "
                   << s.delta.y << ")";
    }
};

struct Event {
    Kind kind;
    int pointer;
    Vec2 position;
    // Empty for real pointers, which are placed by position; key taps carry a path and a zero
    // position instead.
    std::string path;
    friend bool operator==(const Event&, const Event&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Event& e) {
        return out << (e.kind == Kind::press ? "press " : "release ") << e.pointer << " at ("
                   << e.position.x << ", " << e.position.y << ") '" << e.path << "'";
    }
};

class InputMapperTest : public ::testing::Test {
protected:
    // One frame: what it was given; it then runs `fixedSteps` fixed-rate steps.
    std::vector<Seen> Frame(int fixedSteps = 1) {
        // Follows the loop's order: take the input first, then report how many fixed-rate steps
        // ran with it. That report can therefore only change what the next call returns. The
        // touches are returned, while the press and release events go to the events member,
        // replacing those of the frame before.
        FrameInput input = mapper.TakeFrame();
        events.clear();
        for (const PointerEvent& e : input.events) {
            events.push_back({e.kind, e.pointer, e.position, e.path});
        }
        mapper.FrameRan(fixedSteps);
        std::vector<Seen> seen;
        for (const Touch& t : input.touches) {
            seen.push_back({t.id, t.phase, t.position, t.delta});
        }
        return seen;
    }

    InputMapper mapper;
    std::vector<Event> events;
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(InputMapperTest, ATapMadeBothAsTouchAndAsMouseCountsOnce) {
    // SDL reports a finger and makes a mouse click of it, or the other way round.
    mapper.Feed(Finger(Action::down, 7, {100, 200}));
    // A synthesised input is ignored in either direction, so each tap gives one press and one
    // release. The finger appears as pointer 1, not as the device's 7, and the mouse as 0.
    mapper.Feed(Mouse(Action::down, {100, 200}, true));
    mapper.Feed(Finger(Action::up, 7, {100, 200}));
    mapper.Feed(Mouse(Action::up, {100, 200}, true));
    mapper.Feed(Mouse(Action::down, {300, 400}));
    mapper.Feed(Finger(Action::down, 1, {300, 400}, true));
    mapper.Feed(Mouse(Action::up, {300, 400}));
    mapper.Feed(Finger(Action::up, 1, {300, 400}, true));

    Frame();
    EXPECT_THAT(events, ElementsAre(Event{Kind::press, 1, {100, 200}, ""},
                                    Event{Kind::release, 1, {100, 200}, ""},
                                    Event{Kind::press, 0, {300, 400}, ""},
                                    Event{Kind::release, 0, {300, 400}, ""}));
}

TEST_F(InputMapperTest, APointerGoesThroughEachPhaseInAFrameOfItsOwn) {
    mapper.Feed(Mouse(Action::down, {10, 20}));
    // Comes before the first frame but is not lost: that frame reports began at the down position,
    // and the next reports the move of 5.
    mapper.Feed(Mouse(Action::move, {15, 20}));
    EXPECT_THAT(Frame(), ElementsAre(Seen{0, TouchPhase::began, {10, 20}, {}}));
    EXPECT_THAT(events, ElementsAre(Event{Kind::press, 0, {10, 20}, ""}));
    EXPECT_THAT(Frame(), ElementsAre(Seen{0, TouchPhase::moved, {15, 20}, {5, 0}}));
    EXPECT_THAT(Frame(), ElementsAre(Seen{0, TouchPhase::stationary, {15, 20}, {}}));
    mapper.Feed(Mouse(Action::move, {18, 24}));
    mapper.Feed(Mouse(Action::move, {25, 30}));
    // Several moves in one frame merge into one, measured from the last reported position: (25,
    // 30) - (15, 20) = (10, 10).
    EXPECT_THAT(Frame(), ElementsAre(Seen{0, TouchPhase::moved, {25, 30}, {10, 10}}));
    EXPECT_TRUE(events.empty());
    mapper.Feed(Mouse(Action::up, {25, 30}));
    EXPECT_THAT(Frame(), ElementsAre(Seen{0, TouchPhase::ended, {25, 30}, {}}));
    EXPECT_THAT(events, ElementsAre(Event{Kind::release, 0, {25, 30}, ""}));
    // The ended phase lasts one frame; after it the pointer is gone and nothing is pending.
    EXPECT_THAT(Frame(), IsEmpty());
    EXPECT_FALSE(mapper.HasPendingWork());
}

TEST_F(InputMapperTest, AFlickBetweenTwoFramesIsHeldUntilAFixedStepHasSeenIt) {
    mapper.Feed(Finger(Action::down, 5, {800, 900}));
    mapper.Feed(Finger(Action::move, 5, {650, 900}));
    mapper.Feed(Finger(Action::move, 5, {500, 900}));
    mapper.Feed(Finger(Action::up, 5, {500, 900}));
    // The release event goes out at once, in the same frame as the press, while the touch lags
    // behind and still has to pass through moved and ended.
    EXPECT_THAT(Frame(0), ElementsAre(Seen{1, TouchPhase::began, {800, 900}, {}}));
    EXPECT_THAT(events, ElementsAre(Event{Kind::press, 1, {800, 900}, ""},
                                    Event{Kind::release, 1, {500, 900}, ""}));
    // Both moves are summed: 500 - 800 = -300. The same delta is repeated in each frame until one
    // with a fixed-rate step has run, so a reader in that step gets the whole flick.
    const Seen flick{1, TouchPhase::moved, {500, 900}, {-300, 0}};
    EXPECT_THAT(Frame(0), ElementsAre(flick));  // a frame without a fixed-rate step
    EXPECT_THAT(Frame(2), ElementsAre(flick));
    // The frame before ran two steps, so the finger may lift now, even though this frame has none.
    EXPECT_THAT(Frame(0), ElementsAre(Seen{1, TouchPhase::ended, {500, 900}, {}}));
    EXPECT_THAT(Frame(), IsEmpty());
}

TEST_F(InputMapperTest, KeySwipesMoveAtTheRightOfTheScreenUntilAFixedStepHasSeenThem) {
    const Vec2 at{700.0f, 960.0f};
    const int id = InputMapper::kSwipeTouchId;
    mapper.Swipe(at, -300.0f);
    // Dropped, not queued: nothing is pending once the first swipe has ended.
    mapper.Swipe(at, 300.0f);  // ignored: one swipe at a time
    // A swipe starts in the moved phase, with no began before it. Its position stays put and only
    // the delta carries the movement.
    EXPECT_THAT(Frame(0), ElementsAre(Seen{id, TouchPhase::moved, at, {-300, 0}}));
    EXPECT_THAT(Frame(1), ElementsAre(Seen{id, TouchPhase::moved, at, {-300, 0}}));
    EXPECT_THAT(Frame(0), ElementsAre(Seen{id, TouchPhase::ended, at, {}}));
    EXPECT_FALSE(mapper.HasPendingWork());

    // With no fixed-rate step at all (a paused loop) it still ends.
    mapper.Swipe(at, 300.0f);
    // The cap keeps a swipe from hanging on for ever when no fixed-rate step comes: after
    // kSwipeMaxFrames frames of moved, the next one reports ended.
    for (int i = 0; i < InputMapper::kSwipeMaxFrames; ++i) {
        ASSERT_THAT(Frame(0), ElementsAre(Seen{id, TouchPhase::moved, at, {300, 0}}));
    }
    EXPECT_THAT(Frame(0), ElementsAre(Seen{id, TouchPhase::ended, at, {}}));
}

TEST_F(InputMapperTest, FingersTakeTheLowestFreeIdsAndTheMouseIsZero) {
    mapper.Feed(Finger(Action::down, 1000, {1, 1}));
    mapper.Feed(Finger(Action::down, 2000, {2, 2}));
    mapper.Feed(Mouse(Action::down, {3, 3}));
    Frame();
    // The next frame reports finger 1 as ended and the one after runs without it, which frees id 1
    // for the finger that comes down next. Id 2 stays with its finger throughout.
    mapper.Feed(Finger(Action::up, 1000, {1, 1}));
    Frame();
    Frame();
    mapper.Feed(Finger(Action::down, 3000, {4, 4}));
    // Touches are listed in the order they went down, not by id.
    EXPECT_THAT(Frame(), ElementsAre(Seen{2, TouchPhase::stationary, {2, 2}, {}},
                                     Seen{0, TouchPhase::stationary, {3, 3}, {}},
                                     Seen{1, TouchPhase::began, {4, 4}, {}}));
}

// Each held pointer ends as cancelled and still sends a release, so that a pressed button is let
// go. The release lies far outside the canvas, where it cannot be over the button that took the
// press, and so makes no click.
TEST_F(InputMapperTest, CancellingLetsGoOfEveryPointerWithoutAClick) {
    mapper.Feed(Mouse(Action::down, {100, 100}));
    mapper.Feed(Finger(Action::down, 9, {200, 200}));
    Frame();
    mapper.CancelAll();
    const std::vector<Seen> seen = Frame();
    // Stops the test here if the count is wrong, before the elements are indexed.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, TouchPhase::cancelled);
    EXPECT_EQ(seen[1].phase, TouchPhase::cancelled);
    ASSERT_EQ(events.size(), 2u);
    for (const Event& e : events) {
        EXPECT_EQ(e.kind, Kind::release);
        EXPECT_LT(e.position.x, -1000.0f) << "released over the canvas";
    }
    // Their late ups are nobody's.
    mapper.Feed(Mouse(Action::up, {100, 100}));
    // The pointers were forgotten when cancelled, so an up that arrives later gives neither a
    // touch nor a second release.
    EXPECT_THAT(Frame(), IsEmpty());
    EXPECT_TRUE(events.empty());
}

// A key tap adds its press and release together at the point where Tap is called, here between the
// mouse's down and up. It has a pointer id of its own, so its release does not end the mouse's
// press.
TEST_F(InputMapperTest, KeyTapsGoInOrderWithThePointersOwnEvents) {
    mapper.Feed(Mouse(Action::down, {1, 2}));
    mapper.Tap("Play/Answers/2");
    mapper.Feed(Mouse(Action::up, {1, 2}));
    EXPECT_TRUE(mapper.HasPendingWork());
    Frame();
    const int key = InputMapper::kKeyPointerId;
    EXPECT_THAT(events, ElementsAre(Event{Kind::press, 0, {1, 2}, ""},
                                    Event{Kind::press, key, {}, "Play/Answers/2"},
                                    Event{Kind::release, key, {}, "Play/Answers/2"},
                                    Event{Kind::release, 0, {1, 2}, ""}));
}

}  // namespace
}  // namespace snapsum
