#include "app/content/scene_builder.h"

#include <functional>
#include <string>

#include "app/content/answer_feedback.h"
#include "app/content/build_settings.h"
#include "app/content/end_details.h"
#include "app/content/fade_out_at_start.h"
#include "app/content/indicator_ring.h"
#include "app/content/look.h"
#include "app/content/night_look.h"
#include "app/content/node_paths.h"
#include "app/content/operator_signs.h"
#include "game/ads/ads_mng.h"
#include "game/ads/show_ads_if_load_complete.h"
#include "game/play/question_and_answer_script.h"
#include "game/play/score_mng.h"
#include "game/play/time_count_script.h"
#include "game/screens/button_customer.h"
#include "game/screens/end_canvas_script.h"
#include "game/screens/game_mng.h"
#include "game/screens/level_canvas_script.h"
#include "game/screens/start_canvas_script.h"
#include "game/screens/ui_mng.h"

namespace snapsum {

namespace {

using paths::Leaf;

struct Place {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 position;
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};
};

Node& Add(Node& parent, std::string_view name, const Place& place, bool active = true) {
    Node& node = parent.AddChild(std::string(name), active);
    node.rect = {place.anchor, place.pivot, place.position, place.size};
    return node;
}

Text& AddLabel(Node& parent, std::string_view name, const Place& place, std::string text,
               float fontSize, Colour colour, bool bold = false) {
    Text& label = Add(parent, name, place).AddText(std::move(text));
    label.fontSize = fontSize;
    label.colour = colour;
    label.bold = bold;
    return label;
}

// A filled card, optionally with a picture drawn on it.
Image& AddCard(Node& node, Colour colour, float radius, std::string picture = {}) {
    Image& image = node.AddImage(std::move(picture), colour);
    image.cornerRadius = radius;
    return image;
}

// The pale card that texts sit on, outlined so that it stands out from the white day
// background as well as from the night one.
Image& AddOutlinedCard(Node& node, float radius) {
    Image& image = AddCard(node, look::kCard, radius);
    image.outline = look::kOutline;
    image.outlineWidth = look::kOutlineWidth;
    return image;
}

// A name for a screen reader that stays as it is.
std::function<std::string()> Named(std::string name) {
    return [name = std::move(name)] { return name; };
}

// A round icon button: a coloured disc with a picture, and `readerName` for a screen reader.
Node& AddRoundButton(Node& parent, std::string_view name, Vec2 anchor, Vec2 position,
                     float diameter, Colour colour, std::string picture,
                     std::function<std::string()> readerName) {
    Node& node = Add(parent, name, {anchor, position, {diameter, diameter}});
    AddCard(node, colour, diameter * 0.5f, std::move(picture));
    node.AddButton().name = std::move(readerName);
    return node;
}

// A menu screen panel: a full-canvas node that is shown at rest and whose "On" false fades it
// out, ending in its screen's end-of-exit handler.
Node& AddPanel(Node& root, std::string_view name, bool shown) {
    Node& panel = Add(root, name, {{0.5f, 0.5f}, {}, {kCanvasWidth, kCanvasHeight}}, shown);
    panel.AddAnimator(AnimationLook::fade, kPanelFadeSeconds).restsShownWhileHidden = true;
    return panel;
}

Node& BuildManagers(Node& root) {
    Node& managers = Add(root, Leaf(paths::kManagers), {});
    managers.AddComponent<GameMng>();
    managers.AddComponent<UIMng>();
    managers.AddComponent<ScoreMng>();
    managers.AddComponent<TimeCountScript>();
    // After the game manager, which restores the colour mode at start-up.
    managers.AddComponent<NightLook>();
    return managers;
}

Node& BuildStart(Node& root, UIMng& ui, Image& background) {
    Node& panel = AddPanel(root, Leaf(paths::kStart), true);
    AddLabel(panel, Leaf(paths::kStartTitle), {{0.5f, 0.0f}, {0.0f, 380.0f}, {1000.0f, 200.0f}},
             "Snapsum", 150.0f, look::kTitle, true);
    AddLabel(panel, Leaf(paths::kStartTagline), {{0.5f, 0.0f}, {0.0f, 520.0f}, {1000.0f, 80.0f}},
             "Quick sums, quicker fingers", 50.0f, look::kMutedInk);

    constexpr float kRow = 560.0f;
    Node& mode = AddRoundButton(panel, Leaf(paths::kModeButton), {0.5f, 0.5f}, {-260.0f, kRow},
                                180.0f, look::kRound, look::kSun, {});
    // The icon shows the mode that is on.
    mode.button()->name = [&icon = *mode.image()] {
        return icon.picture() == look::kMoon ? "Night mode" : "Day mode";
    };
    auto& screen =
        panel.AddComponent<StartCanvasScript>(background, *mode.image(), settings::kStorePackage);
    screen.m_SoundOn = look::kSoundOn;
    screen.m_SoundOff = look::kSoundOff;
    screen.m_modeSun = look::kSun;
    screen.m_modeNight = look::kMoon;
    panel.animator()->SetEndOfOut(screen, "EventClickPlayAnimator");
    mode.button()->onClick = BindTo(screen, [](StartCanvasScript& s) { s.Click_Button_Mode(); });

    Node& start =
        Add(panel, Leaf(paths::kStartButton), {{0.5f, 0.5f}, {0.0f, -40.0f}, {360.0f, 360.0f}});
    AddCard(start, look::kGo, 180.0f, look::kPlay);
    start.AddButton().onClick =
        BindTo(screen, [](StartCanvasScript& s) { s.Click_Button_Start(); });
    start.button()->name = Named("Play");

    Node& best =
        Add(panel, Leaf(paths::kBestScoreButton), {{0.5f, 0.5f}, {0.0f, 300.0f}, {640.0f, 140.0f}});
    AddOutlinedCard(best, 70.0f);
    best.AddButton().onClick =
        BindTo(screen, [](StartCanvasScript& s) { s.Click_Button_BestScore(); });
    ui.m_bestScoreText =
        &AddLabel(best, Leaf(paths::kBestScoreLabel), {{0.5f, 0.5f}, {}, {600.0f, 120.0f}},
                  "Best Score : 0", 56.0f, look::kInk, true);
    best.button()->name = [&label = *ui.m_bestScoreText] { return label.text(); };

    Node& sound =
        Add(panel, Leaf(paths::kSoundButton), {{0.5f, 0.5f}, {0.0f, kRow}, {180.0f, 180.0f}});
    AddCard(sound, look::kRound, 90.0f);
    // The icon sits on its own image, which the binding hands to the handler.
    Image& icon = AddCard(Add(sound, Leaf(paths::kSoundIcon), {{0.5f, 0.5f}, {}, {180.0f, 180.0f}}),
                          {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, look::kSoundOn);
    sound.AddButton().onClick =
        BindTo(screen, [&icon](StartCanvasScript& s) { s.Click_Button_ChangeSound(icon); });
    sound.button()->name = [&icon] {
        return icon.picture() == look::kSoundOff ? "Sound off" : "Sound on";
    };
    Node& rate = AddRoundButton(panel, Leaf(paths::kRateButton), {0.5f, 0.5f}, {260.0f, kRow},
                                180.0f, look::kRound, look::kRate, Named("Rate the game"));
    rate.button()->onClick = BindTo(screen, [](StartCanvasScript& s) { s.Click_Button_Rate(); });
    return panel;
}

// The signs of the first `count` operators, which a level plays, the last after "and":
// "+  −  and  ×".
std::string SignsOfLevel(std::size_t count) {
    std::string signs;
    for (std::size_t i = 0; i < count; ++i) {
        signs += i == 0 ? "" : i + 1 == count ? "  and  " : "  ";
        signs += kOperatorForms[i].sign;
    }
    return signs;
}

Node& BuildLevelSelect(Node& root) {
    Node& panel = AddPanel(root, Leaf(paths::kLevelSelect), false);
    AddLabel(panel, Leaf(paths::kLevelSelectTitle),
             {{0.5f, 0.0f}, {0.0f, 330.0f}, {1000.0f, 160.0f}}, "Choose a level", 100.0f,
             look::kTitle, true);

    // Pages lie side by side, 1080 apart; with the strip anchored at the canvas's left edge and
    // pivoted at its centre, x = 1620 shows page 0, 540 page 1 and -540 page 2.
    Node& strip = Add(panel, Leaf(paths::kStrip),
                      {{0.0f, 0.5f}, {1620.0f, 0.0f}, {3 * kCanvasWidth, 1000.0f}, {0.5f, 0.5f}});
    struct PageLook {
        const char* name;
        std::string hint;
        Colour colour;
    };
    // The signs are the play screen's: easy plays + and −, medium adds ×, hard ÷.
    const PageLook pages[] = {{"Easy", "two or three numbers\n" + SignsOfLevel(2), look::kEasy},
                              {"Medium", "up to four numbers\n" + SignsOfLevel(3), look::kMedium},
                              {"Hard", "up to five numbers\n" + SignsOfLevel(4), look::kHard}};
    Node& indicators =
        Add(panel, Leaf(paths::kIndicators), {{0.5f, 1.0f}, {0.0f, -330.0f}, {300.0f, 60.0f}});
    for (int i = 0; i < 3; ++i) {
        constexpr float kSide = look::kIndicatorSide;
        Node& dot = Add(indicators, Leaf(paths::Indicator(i)),
                        {{0.5f, 0.5f}, {static_cast<float>(i - 1) * 100.0f, 0.0f}, {kSide, kSide}});
        // The indicators' colours are fixed; a ring lets both stand out from either background,
        // and a wide one marks the page in view.
        Image& image =
            AddCard(dot, i == 0 ? look::kIndicatorInView : look::kIndicatorOther, kSide * 0.5f);
        image.outline = look::kOutline;
        image.outlineWidth = look::kOutlineWidth;
    }
    indicators.AddComponent<IndicatorRing>(indicators);
    auto& screen = panel.AddComponent<LevelCanvasScript>(strip, indicators);
    panel.animator()->SetEndOfOut(screen, "EventWhenChooseLevelPlay");

    for (int i = 0; i < 3; ++i) {
        Node& page = Add(strip, Leaf(paths::Page(i)),
                         {{0.0f, 0.5f},
                          {static_cast<float>(i) * kCanvasWidth, 0.0f},
                          {kCanvasWidth, 1000.0f},
                          {0.0f, 0.5f}});
        Node& card = Add(page, Leaf(paths::PageCard(i)), {{0.5f, 0.5f}, {}, {820.0f, 940.0f}});
        AddOutlinedCard(card, 60.0f);
        const Text& name = AddLabel(card, Leaf(paths::PageName(i)),
                                    {{0.5f, 0.0f}, {0.0f, 170.0f}, {760.0f, 160.0f}}, pages[i].name,
                                    120.0f, pages[i].colour, true);
        const Text& hint = AddLabel(card, Leaf(paths::PageHint(i)),
                                    {{0.5f, 0.0f}, {0.0f, 400.0f}, {760.0f, 200.0f}}, pages[i].hint,
                                    54.0f, look::kMutedInk);
        if (i == 2) {
            // How division works here, before a player meets 9 + 0 ÷ 0 ÷ 3 − 5 = 4.
            const std::string divide(OperatorSign(PhepTinh::chia));
            AddLabel(card, Leaf(paths::PageRule(i)),
                     {{0.5f, 0.0f}, {0.0f, 530.0f}, {760.0f, 70.0f}},
                     divide + " keeps the whole part; " + divide + " 0 gives 0", 40.0f, look::kInk);
        }
        Node& button = Add(card, Leaf(paths::LevelButton(i)),
                           {{0.5f, 1.0f}, {0.0f, -190.0f}, {520.0f, 200.0f}});
        AddCard(button, pages[i].colour, 100.0f);
        // Page i plays level i + 1 (1 easy, 2 medium, 3 hard), timed by its press timer.
        auto& timer = button.AddComponent<ButtonCustomer>(screen);
        Button& press = button.AddButton();
        press.onPointerDown = BindTo(timer, [](ButtonCustomer& b) { b.PointerDown(); });
        press.onPointerUp = BindTo(timer, [i](ButtonCustomer& b) { b.PointerUp(i + 1); });
        press.onPointerCancel = BindTo(timer, [](ButtonCustomer& b) { b.PointerCancel(); });
        // Called by its card's name and hint, since all its label says is Play.
        press.name = [&name, &hint] { return name.text() + ": " + hint.text(); };
        AddLabel(button, Leaf(paths::LevelButtonLabel(i)), {{0.5f, 0.5f}, {}, {500.0f, 180.0f}},
                 "Play", 80.0f, look::kWhite, true);
    }

    Node& back = AddRoundButton(panel, Leaf(paths::kBackButton), {0.0f, 0.0f}, {130.0f, 130.0f},
                                150.0f, look::kRound, look::kBack, Named("Back"));
    back.button()->onClick = BindTo(screen, [](LevelCanvasScript& s) { s.Click_Button_Back(); });
    return panel;
}

// A question slot pops in, and on its way out stays as it is for as long as the answer buttons
// play out, so the question is in view as long as the marks of its answer; then it is gone.
void AddSlotAnimator(Node& slot) {
    Animator& animator = slot.AddAnimator(AnimationLook::pop, kPopSeconds);
    animator.outSeconds = kAnswerOutSeconds;
    animator.holdShare = 1.0f;
    animator.Rest(false);
}

// Slots of a layout alternate number, operator, number ... across the question area, keeping a
// margin from the card's edges however many numbers there are.
void BuildLayout(Node& question, int index) {
    constexpr float kInnerWidth = 880.0f;
    const int operands = index + 2;
    const int items = 2 * operands - 1;
    const float pitch = std::min(230.0f, kInnerWidth / static_cast<float>(items));
    const float fontSize = std::min(150.0f, pitch * 1.05f);
    const auto slotX = [&](int item) {
        return (static_cast<float>(item) - static_cast<float>(items - 1) * 0.5f) * pitch;
    };
    Node& layout =
        Add(question, Leaf(paths::Layout(index)), {{0.5f, 0.5f}, {}, {1000.0f, 300.0f}}, false);
    Node& numbers =
        Add(layout, Leaf(paths::LayoutNumbers(index)), {{0.5f, 0.5f}, {}, {1000.0f, 300.0f}});
    Node& operators =
        Add(layout, Leaf(paths::LayoutOperators(index)), {{0.5f, 0.5f}, {}, {1000.0f, 300.0f}});
    for (int i = 0; i < operands; ++i) {
        Node& slot = Add(numbers, Leaf(paths::NumberSlot(index, i)),
                         {{0.5f, 0.5f}, {slotX(2 * i), 0.0f}, {pitch * 0.95f, 240.0f}});
        AddSlotAnimator(slot);
        AddLabel(slot, Leaf(paths::NumberLabel(index, i)), {{0.5f, 0.5f}, {}, {pitch, 240.0f}}, "",
                 fontSize, look::kInk, true);
    }
    for (int i = 0; i + 1 < operands; ++i) {
        Node& slot = Add(operators, Leaf(paths::OperatorSlot(index, i)),
                         {{0.5f, 0.5f}, {slotX(2 * i + 1), 0.0f}, {pitch * 0.8f, pitch * 0.8f}});
        AddSlotAnimator(slot);
        AddCard(Add(slot, Leaf(paths::OperatorPicture(index, i)),
                    {{0.5f, 0.5f}, {}, {pitch * 0.8f, pitch * 0.8f}}),
                look::kOperator, pitch * 0.4f);
    }
}

Node& BuildPlay(Node& root, UIMng& ui) {
    Node& panel =
        Add(root, Leaf(paths::kPlay), {{0.5f, 0.5f}, {}, {kCanvasWidth, kCanvasHeight}}, false);

    Node& timeAndScore = Add(panel, Leaf(paths::kTimeAndScore),
                             {{0.5f, 0.0f}, {0.0f, 100.0f}, {900.0f, 300.0f}, {0.5f, 0.0f}});
    // Its play-out holds a moment, so that "Time!" can be read.
    Animator& slide = timeAndScore.AddAnimator(AnimationLook::slideDown, kPanelSlideSeconds);
    slide.outSeconds = kPanelOutSeconds;
    slide.holdShare = 0.5f;
    slide.Rest(false);
    AddOutlinedCard(timeAndScore, 50.0f);
    ui.m_textScoreOfPlayScene =
        &AddLabel(timeAndScore, Leaf(paths::kScore),
                  {{0.5f, 0.0f}, {0.0f, 40.0f}, {800.0f, 160.0f}, {0.5f, 0.0f}}, "0", 130.0f,
                  look::kInk, true);
    Slider& timer =
        Add(timeAndScore, Leaf(paths::kTimer), {{0.5f, 1.0f}, {0.0f, -60.0f}, {760.0f, 36.0f}})
            .AddSlider(1.0f);
    timer.fill = look::kTimerFill;
    timer.track = look::kTimerTrack;
    ui.m_SliderTime = &timer;
    // Said as the panel plays out after the time ran out.
    AddLabel(timeAndScore, Leaf(paths::kTimeUp),
             {{1.0f, 0.0f}, {-50.0f, 40.0f}, {260.0f, 160.0f}, {1.0f, 0.0f}}, "Time!", 84.0f,
             look::kTimeUp, true)
        .owner()
        .SetActive(false);

    // The question sits on a card of its own, so its numbers read on either background.
    AddOutlinedCard(
        Add(panel, Leaf(paths::kQuestionCard), {{0.5f, 0.0f}, {0.0f, 720.0f}, {1000.0f, 360.0f}}),
        56.0f);
    Node& question =
        Add(panel, Leaf(paths::kQuestion), {{0.5f, 0.0f}, {0.0f, 720.0f}, {1000.0f, 300.0f}});
    for (int i = 0; i < 4; ++i) {
        BuildLayout(question, i);
    }

    Node& answers =
        Add(panel, Leaf(paths::kAnswers), {{0.5f, 1.0f}, {0.0f, -560.0f}, {960.0f, 600.0f}});
    auto& play = panel.AddComponent<QuestionAndAnswerScript>(answers, question, timeAndScore);
    play.m_sprite_PhepCong = FormOf(PhepTinh::cong).picture;
    play.m_sprite_PhepTru = FormOf(PhepTinh::tru).picture;
    play.m_sprite_PhepNhan = FormOf(PhepTinh::nhan).picture;
    play.m_sprite_PhepChia = FormOf(PhepTinh::chia).picture;
    Node& timeUp = *timeAndScore.Find(Leaf(paths::kTimeUp));
    auto& feedback = panel.AddComponent<AnswerFeedback>(answers, timeAndScore, timeUp, timer);
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0) ? -245.0f : 245.0f;
        const float y = (i < 2) ? -150.0f : 150.0f;
        Node& button =
            Add(answers, Leaf(paths::Answer(i)), {{0.5f, 0.5f}, {x, y}, {450.0f, 270.0f}});
        AddCard(button, look::kAnswer, 48.0f);
        // The play-out is long enough to read the marks the feedback puts on the buttons.
        Animator& animator = button.AddAnimator(AnimationLook::pop, kPopSeconds);
        animator.outSeconds = kAnswerOutSeconds;
        animator.holdShare = kAnswerHoldShare;
        animator.Rest(false);
        animator.SetEndOfOut(feedback, "ClearMarks");
        // Button i answers with the text of its own index, never the number it shows; the view
        // marks it first.
        const auto answer = BindTo(
            play, [i](QuestionAndAnswerScript& script) { script.Click_Answer(std::to_string(i)); });
        button.AddButton().onClick =
            [mark = BindTo(feedback, [i](AnswerFeedback& f) { f.Answered(i); }), answer] {
                mark();
                answer();
            };
        const Text& value =
            AddLabel(button, Leaf(paths::AnswerLabel(i)), {{0.5f, 0.5f}, {}, {430.0f, 250.0f}}, "",
                     120.0f, look::kWhite, true);
        // Before the first question the buttons show nothing.
        button.button()->name = [&value, title = "Answer " + std::to_string(i + 1)] {
            return value.text().empty() ? title : title + ": " + value.text();
        };
        AddLabel(button, Leaf(paths::AnswerKey(i)),
                 {{0.0f, 0.0f}, {28.0f, 18.0f}, {80.0f, 80.0f}, {0.0f, 0.0f}},
                 std::to_string(i + 1), 50.0f, look::kKeyInk, true)
            .owner()
            .SetActive(false);
        // The sign of the mark, in the corner across from the key's hint.
        AddLabel(button, Leaf(paths::AnswerMark(i)),
                 {{1.0f, 0.0f}, {-24.0f, 14.0f}, {90.0f, 90.0f}, {1.0f, 0.0f}}, "", 80.0f,
                 look::kMarkInk, true)
            .owner()
            .SetActive(false);
    }
    return panel;
}

Node& BuildEnd(Node& root) {
    Node& panel = AddPanel(root, Leaf(paths::kEnd), false);
    AddLabel(panel, Leaf(paths::kEndTitle), {{0.5f, 0.0f}, {0.0f, 360.0f}, {1000.0f, 180.0f}},
             "Game over", 130.0f, look::kTitle, true);
    Node& card =
        Add(panel, Leaf(paths::kEndCard), {{0.5f, 0.5f}, {0.0f, -60.0f}, {860.0f, 820.0f}});
    AddOutlinedCard(card, 60.0f);
    // The question that ended the game, with its value.
    Text& question =
        AddLabel(card, Leaf(paths::kEndQuestion), {{0.5f, 0.0f}, {0.0f, 90.0f}, {780.0f, 110.0f}},
                 "", 72.0f, look::kInk, true);
    AddLabel(card, "ScoreCaption", {{0.5f, 0.0f}, {0.0f, 200.0f}, {700.0f, 80.0f}}, "Score", 56.0f,
             look::kMutedInk);
    Text& score =
        AddLabel(card, Leaf(paths::kEndScore), {{0.5f, 0.0f}, {0.0f, 320.0f}, {700.0f, 170.0f}},
                 "0", 160.0f, look::kInk, true);
    AddLabel(card, "BestCaption", {{0.5f, 0.0f}, {0.0f, 480.0f}, {700.0f, 80.0f}}, "Best", 56.0f,
             look::kMutedInk);
    Text& best =
        AddLabel(card, Leaf(paths::kEndBest), {{0.5f, 0.0f}, {0.0f, 590.0f}, {700.0f, 130.0f}}, "0",
                 110.0f, look::kInk, true);
    Node& newBest =
        AddLabel(card, Leaf(paths::kEndNewBest), {{0.5f, 0.0f}, {0.0f, 715.0f}, {700.0f, 90.0f}},
                 "New best!", 64.0f, look::kNewBest, true)
            .owner();
    newBest.SetActive(false);
    // In the place of "New best!", which a game played with more time never shows.
    Node& moreTime =
        AddLabel(card, Leaf(paths::kEndMoreTime), {{0.5f, 0.0f}, {0.0f, 715.0f}, {700.0f, 90.0f}},
                 "More time", 60.0f, look::kMutedInk, true)
            .owner();
    moreTime.SetActive(false);
    auto& end = panel.AddComponent<EndCanvasScript>(score, best);
    end.newBest = &newBest;
    end.moreTime = &moreTime;
    panel.AddComponent<EndDetails>(question);
    panel.animator()->SetEndOfOut(end, "EndCanvasEvent");

    Node& home = AddRoundButton(panel, Leaf(paths::kHomeButton), {0.5f, 0.5f}, {-190.0f, 480.0f},
                                220.0f, look::kRound, look::kHome, Named("Home"));
    home.button()->onClick = BindTo(end, [](EndCanvasScript& e) { e.Click_Button_Home(); });
    Node& again =
        AddRoundButton(panel, Leaf(paths::kPlayAgainButton), {0.5f, 0.5f}, {190.0f, 480.0f}, 220.0f,
                       look::kGo, look::kReplay, Named("Play again"));
    again.button()->onClick = BindTo(end, [](EndCanvasScript& e) { e.Click_Button_Play(); });
    return panel;
}

void BuildAds(Node& root) {
    Add(root, Leaf(paths::kAds), {})
        .AddComponent<AdsMng>(settings::kAdAppId, settings::kAdBannerUnit,
                              settings::kAdInterstitialUnit);
    // The start-up overlay waits up to 4 s for an interstitial but blocks nothing: all it shows
    // is the game's badge, fading out while the start screen is already in play.
    Node& overlay =
        Add(root, Leaf(paths::kStartupOverlay), {{0.5f, 0.5f}, {}, {kCanvasWidth, kCanvasHeight}});
    overlay.AddComponent<ShowAdsIfLoadComplete>();
    Node& badge =
        Add(overlay, Leaf(paths::kBadge), {{0.5f, 0.5f}, {0.0f, -40.0f}, {720.0f, 720.0f}});
    AddCard(badge, look::kRound, 360.0f);
    badge.AddAnimator(AnimationLook::fade, kIntroFadeSeconds);
    badge.AddComponent<FadeOutAtStart>();
}

}  // namespace

void BuildScene(Scene& scene) {
    Node& root = scene.root();
    Node& managers = BuildManagers(root);
    UIMng& ui = *managers.GetComponent<UIMng>();

    Node& background =
        Add(root, Leaf(paths::kBackground), {{0.5f, 0.5f}, {}, {kCanvasWidth, kCanvasHeight}});
    Image& backdrop = background.AddImage({}, look::kDayBackground);

    ui.m_Canvas_Start = &BuildStart(root, ui, backdrop);
    ui.m_Canvas_SelectLevel = &BuildLevelSelect(root);
    ui.m_Canvas_Question = &BuildPlay(root, ui);
    ui.m_Canvas_EndGame = &BuildEnd(root);
    BuildAds(root);
}

}  // namespace snapsum
