// The scene drawer: what it paints of the node tree, in which order, and under which transform
// and alpha.
#include "draw/scene_drawer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/recording_painter.h"
#include "fixtures/scene_fixture.h"

namespace snapsum {
namespace {

using fixtures::PaintCall;
using fixtures::RecordingPainter;
using ::testing::ElementsAre;

::testing::AssertionResult Same(Rect a, Rect b) {
    // Compares exactly, without a tolerance, so the drawer has to arrive at the same floats as the
    // node's own rectangle. On a mismatch both rectangles are printed, which a plain bool could
    // not do.
    if (a.min == b.min && a.size == b.size) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << a.min.x << ", " << a.min.y << ") " << a.size.x << " x " << a.size.y
           << " is not (" << b.min.x << ", " << b.min.y << ") " << b.size.x << " x " << b.size.y;
}

class SceneDrawerTest : public fixtures::SceneTest {
protected:
    // Builds a node with a fixed place and size. The reference returned stays in use while later
    // nodes are added.
    Node& Child(Node& parent, const std::string& name, Vec2 position, Vec2 size,
                bool active = true) {
        Node& node = parent.AddChild(name, active);
        node.rect.position = position;
        node.rect.size = size;
        return node;
    }
    // The text serves as node name and as content, so painter.Texts() shows which nodes were drawn
    // and in what order.
    Node& Label(Node& parent, const std::string& text, bool active = true) {
        Node& node = Child(parent, text, {}, {200.0f, 100.0f}, active);
        node.AddText(text);
        return node;
    }
    // Earlier calls are dropped first, so the indices into painter.calls refer to the latest
    // drawing alone.
    void Draw(const PictureLibrary& pictures = {}) {
        painter.calls.clear();
        DrawScene(scene.root(), painter, pictures);
    }

    // Keeps what was painted in canvas coordinates, with transform and alpha already applied. The
    // `size` of a call depends on its kind: corner radius for an image, font size for a text,
    // radius for a circle.
    RecordingPainter painter;
};

TEST_F(SceneDrawerTest, DrawsTheActiveNodesInSceneOrderAndSkipsHiddenSubtrees) {
    Node& a = Label(scene.root(), "A");
    Label(a, "A1");
    Node& hidden = Label(scene.root(), "B", false);
    Label(hidden, "B1");
    Label(Label(scene.root(), "C"), "C1");
    // Added last but drawn before C: the order follows the tree, a parent first and then its whole
    // subtree, and not the order of creation.
    Label(a, "A2");

    Draw();
    EXPECT_THAT(painter.Texts(), ElementsAre("A", "A1", "A2", "C", "C1"));

    // Showing B brings back B1 and hiding A removes A1 and A2, although the children's own flags
    // are never touched.
    hidden.SetActive(true);
    a.SetActive(false);
    Draw();
    EXPECT_THAT(painter.Texts(), ElementsAre("B", "B1", "C", "C1"));
}

TEST_F(SceneDrawerTest, DrawsANodesImageThenItsSliderThenItsText) {
    Node& node = Child(scene.root(), "All", {100.0f, 50.0f}, {400.0f, 40.0f});
    Image& image = node.AddImage({}, Colour::Bytes(10, 20, 30));
    image.cornerRadius = 12.0f;
    node.AddSlider(0.5f);
    node.AddText("label");

    Draw();
    // The node has no animation and lies directly under the root, so its layout rectangle is also
    // where it is painted. The four calls are image, slider track, slider fill and text.
    const Rect box = node.LayoutRect();
    ASSERT_EQ(painter.calls.size(), 4u);
    EXPECT_EQ(painter.calls[0].colour, Colour::Bytes(10, 20, 30));
    EXPECT_TRUE(Same(painter.calls[0].rect, box));
    EXPECT_FLOAT_EQ(painter.calls[0].size, 12.0f);
    EXPECT_EQ(painter.calls[1].colour, node.slider()->track);
    EXPECT_EQ(painter.calls[2].colour, node.slider()->fill);
    EXPECT_EQ(painter.calls[3].kind, PaintCall::Kind::text);
    EXPECT_TRUE(Same(painter.calls[3].rect, box));
}

TEST_F(SceneDrawerTest, DrawsUnderTheAnimationsOfTheNodeAndItsAncestors) {
    // Two nested animations: the panel shifts its contents, and the slot inside it also shrinks
    // and fades. The slot must be drawn under both together.
    Node& panel = Child(scene.root(), "Panel", {0.0f, 0.0f}, {1080.0f, 1920.0f});
    panel.AddAnimator(AnimationLook::slideDown, 0.5f);
    Node& slot = Child(panel, "Slot", {-200.0f, 300.0f}, {240.0f, 240.0f});
    slot.AddAnimator(AnimationLook::pop, 0.5f);
    Text& text = slot.AddText("7");
    text.fontSize = 100.0f;
    text.colour = Colour::Bytes(0, 0, 0, 200);
    Label(slot, "inside");

    panel.animator()->SetBool(Animator::kOn, false);
    slot.animator()->SetBool(Animator::kOn, false);
    Frames(9);  // part of the way out: shifted, shrunk and faded
    // Guards for the test itself. At scale or alpha 0 nothing would be painted, and at 1 the
    // checks below would pass even if the drawer ignored the pop.
    const Similarity toCanvas = slot.ToCanvas();
    ASSERT_GT(toCanvas.scale, 0.0f);
    ASSERT_LT(toCanvas.scale, 1.0f);
    ASSERT_GT(slot.Alpha(), 0.0f);
    ASSERT_LT(slot.Alpha(), 1.0f);

    Draw();
    // The panel has neither image nor text and so paints nothing; the calls are the slot's text
    // and its child's.
    ASSERT_EQ(painter.calls.size(), 2u);
    const PaintCall& seven = painter.calls[0];
    EXPECT_EQ(seven.text, "7");
    EXPECT_TRUE(Same(seven.rect, slot.CanvasRect()));
    EXPECT_FLOAT_EQ(seven.size, 100.0f * toCanvas.scale);
    // The text's own alpha is multiplied by the node's and not replaced by it: at a node alpha of
    // 0.5, 200/255 would come out near 0.39.
    EXPECT_FLOAT_EQ(seven.colour.a, (200.0f / 255.0f) * slot.Alpha());
    // A child without an animator of its own moves with its parents.
    const Node& inside = *slot.child(0);
    EXPECT_TRUE(Same(painter.calls[1].rect, inside.CanvasRect()));
    EXPECT_FLOAT_EQ(painter.calls[1].colour.a, inside.Alpha());
}

TEST_F(SceneDrawerTest, DrawsNothingOfANodeShrunkToNothingOrFullyFaded) {
    Node& popped = Label(scene.root(), "popped");
    // Rest(false) puts the animator straight into its finished off state, so no frames have to
    // run. The pop then has scale 0 and the fade has alpha 0; each must also suppress the label
    // below it.
    popped.AddAnimator(AnimationLook::pop).Rest(false);
    Label(popped, "under popped");
    Node& faded = Label(scene.root(), "faded");
    faded.AddAnimator(AnimationLook::fade).Rest(false);
    Label(faded, "under faded");
    Label(scene.root(), "shown");

    Draw();
    EXPECT_THAT(painter.Texts(), ElementsAre("shown"));
}

TEST_F(SceneDrawerTest, FillsTheSliderInProportionToItsValueWithinZeroToOne) {
    struct Case {
        float value;
        float filled;  // share of the track's width
    };
    // Values outside the range are drawn as the nearest end: -0.05 like 0 and 1.7 like 1. At 0.25
    // the fill is 200 of the 800 units.
    const Case cases[] = {{-0.05f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {1.7f, 1.0f}};
    Node& bar = Child(scene.root(), "Bar", {0.0f, 0.0f}, {800.0f, 40.0f});
    Slider& slider = bar.AddSlider();
    for (const Case& c : cases) {
        slider.SetValue(c.value);
        Draw();
        const Rect track = bar.LayoutRect();
        ASSERT_FALSE(painter.calls.empty());
        EXPECT_TRUE(Same(painter.calls[0].rect, track)) << c.value;
        // An empty fill is left out altogether and not painted with zero width, so only the track
        // is recorded.
        if (c.filled == 0.0f) {
            EXPECT_EQ(painter.calls.size(), 1u) << c.value;
            continue;
        }
        ASSERT_EQ(painter.calls.size(), 2u) << c.value;
        const Rect fill = painter.calls[1].rect;
        // The fill starts at the track's own corner and keeps its full height; only the width
        // follows the value.
        EXPECT_EQ(fill.min, track.min) << c.value;
        EXPECT_FLOAT_EQ(fill.size.x, track.size.x * c.filled) << c.value;
        EXPECT_FLOAT_EQ(fill.size.y, track.size.y) << c.value;
    }
}

TEST_F(SceneDrawerTest, HandsPicturesToTheLibraryOnTheImageUnderItsTransform) {
    Node& button = Child(scene.root(), "Button", {50.0f, -80.0f}, {180.0f, 180.0f});
    button.AddAnimator(AnimationLook::pop, 0.5f);
    button.AddImage("icon_sun", Colour::Bytes(92, 124, 250));
    Child(scene.root(), "Unknown", {}, {100.0f, 100.0f}).AddImage("no_such_picture");
    button.animator()->SetBool(Animator::kOn, false);
    Frames(5);

    // What the library callback was given, along with the painter's transform at that moment. The
    // name is copied into a string because the view is only relied on during the call.
    struct Seen {
        std::string picture;
        Rect box;
        Colour colour;
        Similarity transform;
    };
    std::vector<Seen> seen;
    Draw([&seen](std::string_view picture, Painter& p, Rect box, Colour colour) {
        seen.push_back({std::string(picture), box, colour, p.transform()});
        return picture == "icon_sun";
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].picture, "icon_sun");
    // The box is the plain layout rectangle, before animation. The shrinking reaches the picture
    // through the painter's transform alone; a box already scaled would be shrunk twice.
    EXPECT_TRUE(Same(seen[0].box, button.LayoutRect()));
    EXPECT_EQ(seen[0].colour, Colour::Bytes(92, 124, 250));
    EXPECT_EQ(seen[0].transform.scale, button.ToCanvas().scale);
    EXPECT_EQ(seen[0].transform.offset, button.ToCanvas().offset);
    // A name the library declines by returning false is still offered to it once.
    EXPECT_EQ(seen[1].picture, "no_such_picture");
}

TEST_F(SceneDrawerTest, TheBackdropIsTheTopmostOpaqueImageCoveringTheCanvas) {
    const Colour fallback = Colour::Bytes(1, 2, 3);
    // With no image in the scene there is nothing to choose from, so the caller's fallback comes
    // back unchanged.
    EXPECT_EQ(BackdropColour(scene.root(), fallback), fallback);

    const Vec2 canvas{fixtures::kCanvas.x, fixtures::kCanvas.y};
    Child(scene.root(), "Day", {}, canvas).AddImage({}, Colour::Bytes(255, 255, 255));
    Node& night = Child(scene.root(), "Night", {}, canvas);
    night.AddImage({}, Colour::Bytes(35, 40, 51));
    // Glass and Card both lie above Night and are passed over for different reasons: Glass has
    // alpha 128 and lets the layers below show through, while Card is opaque but does not reach
    // the canvas edges.
    Child(scene.root(), "Glass", {}, canvas).AddImage({}, Colour::Bytes(0, 0, 0, 128));
    Child(scene.root(), "Card", {}, {900.0f, 1600.0f}).AddImage({}, Colour::Bytes(9, 9, 9));
    EXPECT_EQ(BackdropColour(scene.root(), fallback), Colour::Bytes(35, 40, 51));

    // A hidden image no longer counts, so the choice falls back to the next one down, the white
    // Day.
    night.SetActive(false);
    EXPECT_EQ(BackdropColour(scene.root(), fallback), Colour::Bytes(255, 255, 255));
}

TEST_F(SceneDrawerTest, PushedTransformsAndAlphasCompose) {
    painter.PushTransform({2.0f, {100.0f, 0.0f}});
    painter.PushAlpha(0.5f);
    {
        // The scope pushes its transform and alpha when it is made and takes both back at the
        // closing brace. The two pushes above it stay in force for the rest of the test.
        const PaintScope inner(painter, {0.5f, {10.0f, 20.0f}}, 0.5f);
        painter.FillCircle({4.0f, 6.0f}, 8.0f, Colour::Bytes(255, 0, 0));
    }
    // The same circle under the outer pair alone: (4, 6) * 2 + (100, 0) = (108, 12), radius 16,
    // alpha 0.5. Anything left over from the inner scope would change these numbers.
    painter.FillCircle({4.0f, 6.0f}, 8.0f, Colour::Bytes(255, 0, 0));
    ASSERT_EQ(painter.calls.size(), 2u);
    // Inner first: (4, 6) -> (12, 23) -> (124, 46); radius 8 * 0.5 * 2.
    EXPECT_EQ(painter.calls[0].rect.centre(), (Vec2{124.0f, 46.0f}));
    EXPECT_FLOAT_EQ(painter.calls[0].size, 8.0f);
    EXPECT_FLOAT_EQ(painter.calls[0].colour.a, 0.25f);
    EXPECT_EQ(painter.calls[1].rect.centre(), (Vec2{108.0f, 12.0f}));
    EXPECT_FLOAT_EQ(painter.calls[1].size, 16.0f);
    EXPECT_FLOAT_EQ(painter.calls[1].colour.a, 0.5f);
}

}  // namespace
}  // namespace snapsum
