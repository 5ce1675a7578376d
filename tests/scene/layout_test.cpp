// The node tree and its layout: children in order, lookup by path, anchored rectangles on the
// 1080 x 1920 canvas, and the widgets' values.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fixtures/scene_fixture.h"

namespace snapsum {
namespace {

using ::testing::ElementsAre;

using NodeTreeTest = fixtures::SceneTest;

// Reduces nodes to their names in the given order, so that whole lists can be matched at once.
std::vector<std::string> Names(const std::vector<Node*>& nodes) {
    std::vector<std::string> names;
    for (const Node* node : nodes) {
        names.push_back(node->name());
    }
    return names;
}

// Covers lookup by index and by path before and after a removal. An index is only a position among
// the present children, while a path goes by name.
TEST_F(NodeTreeTest, ChildrenKeepTheirOrderAndPathsFindThem) {
    Node& play = scene.root().AddChild("Play");
    Node& answers = play.AddChild("Answers");
    // The answers are inactive from the start, which shows that neither child() nor Find() passes
    // over hidden nodes.
    for (const char* name : {"0", "1", "2", "3"}) {
        answers.AddChild(name, false);
    }
    play.AddChild("Question");

    EXPECT_THAT(Names(answers.children()), ElementsAre("0", "1", "2", "3"));
    EXPECT_EQ(answers.child(2), scene.Find("Play/Answers/2"));
    EXPECT_EQ(answers.child(4), nullptr);
    EXPECT_EQ(scene.Find("Play/Answers/2")->path(), "Play/Answers/2");
    EXPECT_EQ(play.Find("Answers/3"), answers.child(3)) << "a path relative to a node";
    EXPECT_EQ(scene.Find("Play/Answers/4"), nullptr);
    // A path starts at the children of the node it is asked of and is not searched for deeper
    // down, so "Answers" alone finds nothing from the scene.
    EXPECT_EQ(scene.Find("Answers"), nullptr);
    EXPECT_EQ(scene.Find("Play/Question")->parent(), &play);
    EXPECT_FALSE(scene.Find("Play/Answers/0")->activeInHierarchy());

    answers.child(1)->Destroy();  // gone from the tree at once
    EXPECT_THAT(Names(answers.children()), ElementsAre("0", "2", "3"));
    EXPECT_EQ(answers.childCount(), 3u);
    EXPECT_EQ(scene.Find("Play/Answers/1"), nullptr);
    // Removal closes the gap: index 1 now holds the node named "2".
    EXPECT_EQ(answers.child(1), scene.Find("Play/Answers/2"));
    scene.Frame(1.0 / 60.0);
    // The order is depth first with each parent before its children, beginning with the root,
    // whose name is empty. A frame has run since the removal, and "1" stays away.
    EXPECT_THAT(Names(SceneOrder(scene.root())),
                ElementsAre("", "Play", "Answers", "0", "2", "3", "Question"));
}

// One placement and the layout rectangle it must give. PrintTo makes the test framework show the
// case's name instead of its raw bytes.
struct RectCase {
    const char* name;
    RectTransform rect;
    Rect expected;
    friend void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }
};

class LayoutRectTest : public fixtures::SceneTest,
                       public ::testing::WithParamInterface<RectCase> {};

// The pivot point of the node lies at `position` from the anchor point of its parent; y grows
// downwards. The parent here is (100, 200) to (600, 1000).
TEST_P(LayoutRectTest, PlacesTheNodeByAnchorPivotAndPosition) {
    Node& parent = scene.root().AddChild("Parent");
    // The four pairs are anchor, pivot, position and size. Anchor and pivot at zero make the
    // position the top left corner.
    parent.rect = {{0.0f, 0.0f}, {0.0f, 0.0f}, {100.0f, 200.0f}, {500.0f, 800.0f}};
    Node& node = parent.AddChild("Node");
    node.rect = GetParam().rect;
    // On each axis, min = parent min + anchor * parent size + position - pivot * own size. For
    // BottomRightPivot, x is 100 + 500 - 10 - 100 = 490 and y is 200 + 800 - 20 - 40 = 940.
    const Rect r = node.LayoutRect();
    const Rect& expected = GetParam().expected;
    EXPECT_FLOAT_EQ(r.min.x, expected.min.x);
    EXPECT_FLOAT_EQ(r.min.y, expected.min.y);
    EXPECT_FLOAT_EQ(r.size.x, expected.size.x);
    EXPECT_FLOAT_EQ(r.size.y, expected.size.y);
    EXPECT_EQ(node.CanvasRect().min, r.min) << "no animation: drawn where laid out";
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores. PageOfAStrip begins at 1180, beyond its parent's
// right edge at 600, and is not pulled back.
INSTANTIATE_TEST_SUITE_P(
    Anchors, LayoutRectTest,
    ::testing::Values(RectCase{"Centred",
                               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 40.0f}},
                               {{300.0f, 580.0f}, {100.0f, 40.0f}}},
                      RectCase{"TopLeft",
                               {{0.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 20.0f}, {100.0f, 40.0f}},
                               {{110.0f, 220.0f}, {100.0f, 40.0f}}},
                      RectCase{"BottomRightPivot",
                               {{1.0f, 1.0f}, {1.0f, 1.0f}, {-10.0f, -20.0f}, {100.0f, 40.0f}},
                               {{490.0f, 940.0f}, {100.0f, 40.0f}}},
                      RectCase{"TopCentre",
                               {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}, {200.0f, 50.0f}},
                               {{250.0f, 230.0f}, {200.0f, 50.0f}}},
                      RectCase{"PageOfAStrip",
                               {{0.0f, 0.5f}, {0.0f, 0.5f}, {1080.0f, 0.0f}, {500.0f, 800.0f}},
                               {{1180.0f, 200.0f}, {500.0f, 800.0f}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(NodeTreeTest, WidgetsKeepWhatIsWrittenAndMarkTheSceneChanged) {
    Node& node = scene.root().AddChild("Bar");
    Slider& slider = node.AddSlider();
    Image& image = node.AddImage("PhepCong", Colour::Bytes(140, 158, 197));
    Text& text = node.AddText("0");
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);

    const std::uint64_t before = scene.revision();
    // The slider keeps a value below its range as written; clamping it to 0 would fail the next
    // check.
    slider.SetValue(-0.0033f);  // the countdown's last tick lands a little below 0
    EXPECT_FLOAT_EQ(slider.value(), -0.0033f);
    EXPECT_GT(scene.revision(), before);

    image.SetColour(Colour::Bytes(72, 85, 112));
    // Bytes become fractions of 255, and a colour given without alpha is opaque. Changing the
    // colour leaves the picture's name alone.
    EXPECT_FLOAT_EQ(image.colour().r, 72.0f / 255.0f);
    EXPECT_FLOAT_EQ(image.colour().a, 1.0f);
    EXPECT_EQ(image.picture(), "PhepCong");

    text.SetText("12");
    const std::uint64_t after = scene.revision();
    // The revision is read after the first write of "12", so these two repeated writes are the
    // only ones that could raise it.
    text.SetText("12");
    slider.SetValue(-0.0033f);
    EXPECT_EQ(scene.revision(), after) << "an unchanged value is no change";
}

}  // namespace
}  // namespace snapsum
