/*
 * Gathers the state from three places: the managers' Instance() pointers, nodes looked up by path
 * in the scene, and the session itself. StateJson is the way in; it asks one helper for each
 * larger part and joins the results under fixed keys. A missing manager, node or component gives a
 * default instead of a missing key, so a reader can rely on the same top-level keys whichever
 * screen is up. Only the entries for single nodes vary in their keys, by the components each node
 * has.
 */
#include "app/state_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/accessible.h"
#include "app/answer_feedback.h"
#include "app/float_text.h"
#include "app/game_session.h"
#include "app/node_paths.h"
#include "engine/question.h"
#include "game/ads/ads_mng.h"
#include "game/play/question_and_answer_script.h"
#include "game/play/score_mng.h"
#include "game/play/time_count_script.h"
#include "game/screens/game_mng.h"
#include "game/screens/level_canvas_script.h"
#include "game/screens/ui_mng.h"

namespace snapsum {

using Json = nlohmann::ordered_json;

Json FloatJson(float value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    // The shortest float text, read as a double, prints back as that same text.
    return Json(std::strtod(FloatText(value).c_str(), nullptr));
}

namespace {

Json ColourJson(const Colour& c) {
    const auto byte = [](float channel) {
        // Clamped before scaling, so a channel of 1.2 gives 255 and not 306. Halves round away
        // from zero: 0.5 becomes 127.5 and then 128.
        return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    };
    return Json::array({byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
}

// The keys after path and active tell which components the node has: text, picture, held, value
// and on each appear only with their own component, so a missing key means no such component and
// not an empty value.
Json NodeJson(const Node& node) {
    Json entry{{"path", node.path()}, {"active", node.activeInHierarchy()}};
    if (node.text() != nullptr) {
        entry["text"] = node.text()->text();
    }
    if (node.image() != nullptr) {
        entry["picture"] = node.image()->picture();
        entry["colour"] = ColourJson(node.image()->colour());
        // An outline with zero alpha would not be seen, so its key is left out.
        if (node.image()->outline.a > 0.0f) {
            entry["outline"] = ColourJson(node.image()->outline);
        }
    }
    if (node.button() != nullptr) {
        entry["held"] = node.button()->held();
        entry["name"] = ControlName(node);
    }
    if (node.slider() != nullptr) {
        entry["value"] = FloatJson(node.slider()->value());
    }
    if (node.animator() != nullptr) {
        entry["on"] = node.animator()->on();
        entry["animating"] = node.animator()->running();
    }
    // The node's own stored position, which can differ from the drawn rectangle below while an
    // animation moves it.
    entry["position"] =
        Json::array({FloatJson(node.rect.position.x), FloatJson(node.rect.position.y)});
    // Where it is drawn on the canvas, animations included: [x, y, width, height].
    const Rect drawn = node.CanvasRect();
    entry["rect"] = Json::array({FloatJson(drawn.min.x), FloatJson(drawn.min.y),
                                 FloatJson(drawn.size.x), FloatJson(drawn.size.y)});
    return entry;
}

Json PanelsJson(const UIMng* ui) {
    Json panels = Json::array();
    if (ui == nullptr) {
        return panels;
    }
    // Tested in this fixed order, and without stopping at the first match, so two panels active at
    // once are both listed and in a stable order.
    for (const Node* panel : {ui->m_Canvas_Start, ui->m_Canvas_SelectLevel, ui->m_Canvas_Question,
                              ui->m_Canvas_EndGame}) {
        if (panel != nullptr && panel->activeInHierarchy()) {
            panels.push_back(panel->name());
        }
    }
    return panels;
}

Json QuestionJson(const QuestionAndAnswerScript* play) {
    // These defaults are what a reader gets when there is no question script: empty lists, value 0
    // and layout -1.
    Json question{
        {"numbers", Json::array()}, {"operators", Json::array()}, {"value", 0}, {"layout", -1}};
    if (play == nullptr) {
        return question;
    }
    question["numbers"] = play->numbers();
    Json operators = Json::array();
    for (const PhepTinh op : play->operators()) {
        // Written as the enum's number, so changing the order of PhepTinh's values changes this
        // output.
        operators.push_back(static_cast<std::int32_t>(op));
    }
    question["operators"] = operators;
    question["value"] = play->value();
    question["layout"] = play->layoutShown();
    return question;
}

Json AnswersJson(const Scene& scene) {
    Json answers = Json::array();
    // Four entries come out in every case, with an empty string for a label that is missing, so an
    // index here matches the index given to AnswerLabel.
    for (int i = 0; i < 4; ++i) {
        const Node* label = scene.Find(paths::AnswerLabel(i));
        answers.push_back(label != nullptr && label->text() != nullptr ? label->text()->text()
                                                                       : std::string{});
    }
    return answers;
}

Json LevelSelectJson(const Scene& scene) {
    const Node* panel = scene.Find(paths::kLevelSelect);
    const LevelCanvasScript* screen =
        panel != nullptr ? panel->GetComponent<LevelCanvasScript>() : nullptr;
    const Node* strip = scene.Find(paths::kStrip);
    const Node* indicators = scene.Find(paths::kIndicators);
    Json level;
    // An empty array stands for a missing strip, which keeps it apart from a strip at 0, 0.
    level["strip"] =
        strip != nullptr
            ? Json::array({FloatJson(strip->rect.position.x), FloatJson(strip->rect.position.y)})
            : Json::array();
    level["nowLevel"] = screen != nullptr ? screen->level() : 0;
    level["isBack"] = screen != nullptr && screen->isBack();
    level["changing"] = screen != nullptr && screen->isChangingLevel();
    Json colours = Json::array();
    if (indicators != nullptr) {
        for (const Node* dot : indicators->children()) {
            // Children without an image are passed over, so an index in this list counts coloured
            // dots and not child nodes.
            if (dot->image() != nullptr) {
                colours.push_back(ColourJson(dot->image()->colour()));
            }
        }
    }
    level["indicators"] = colours;
    return level;
}

// What the play screen shows of the last answer.
Json FeedbackJson(const Scene& scene) {
    const Node* play = scene.Find(paths::kPlay);
    const AnswerFeedback* feedback =
        play != nullptr ? play->GetComponent<AnswerFeedback>() : nullptr;
    Json marks = Json::array();
    for (int i = 0; i < 4; ++i) {
        // Without the feedback component each of the four marks reads as none, which is written as
        // an empty string.
        const auto mark = feedback != nullptr ? feedback->marks()[static_cast<std::size_t>(i)]
                                              : AnswerFeedback::Mark::none;
        marks.push_back(mark == AnswerFeedback::Mark::right   ? "right"
                        : mark == AnswerFeedback::Mark::wrong ? "wrong"
                                                              : "");
    }
    return {{"marks", marks},
            {"timeUp", feedback != nullptr && feedback->timeUp()},
            {"barWarning", feedback != nullptr && feedback->barWarns()}};
}

Json RequestJson(const AdRequest& request) {
    Json json;
    json["testDevices"] = request.testDevices;
    json["keywords"] = request.keywords;
    json["gender"] = request.gender == AdGender::male     ? "male"
                     : request.gender == AdGender::female ? "female"
                                                          : "unknown";
    if (request.birthday) {
        // Room for the ten characters of a date such as 2001-02-03 and the closing null; snprintf
        // cuts off anything longer and does not write past the end.
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", request.birthday->year,
                      request.birthday->month, request.birthday->day);
        json["birthday"] = date;
    } else {
        json["birthday"] = nullptr;
    }
    // Three outcomes: true, false, or null when the request does not set the tag. Both branches
    // are wrapped in Json so that the conditional has one type.
    json["tagForChildDirectedTreatment"] = request.tagForChildDirectedTreatment
                                               ? Json(*request.tagForChildDirectedTreatment)
                                               : Json(nullptr);
    json["extras"] = request.extras;
    return json;
}

Json AdsJson(const SimulatedAdClient* client) {
    const AdsMng* ads = AdsMng::Instance();
    // Takes a pointer to the state getter, so the banner and the interstitial share one null
    // check; without a simulated client both read "none".
    const auto state = [client](SimulatedAdClient::State (SimulatedAdClient::*of)() const) {
        return client != nullptr ? SimulatedAdClient::StateName((client->*of)()) : "none";
    };
    Json json;
    json["banner"] = state(&SimulatedAdClient::bannerState);
    json["bannerShown"] = client != nullptr && client->bannerShown();
    json["interstitial"] = state(&SimulatedAdClient::interstitialState);
    json["m_timeShowInter"] = FloatJson(ads != nullptr ? ads->m_timeShowInter : 0.0f);
    json["count"] = ads != nullptr ? ads->count : 0;
    json["requests"] = client != nullptr ? client->requests().size() : 0;
    // The null client is tested first, and the empty list before back(), which must not be called
    // on an empty container.
    json["lastRequest"] = client == nullptr || client->requests().empty()
                              ? Json(nullptr)
                              : RequestJson(client->requests().back());
    return json;
}

}  // namespace

Json StateJson(GameSession& session) {
    Scene& scene = session.scene();
    const GameMng* game = GameMng::Instance();
    const ScoreMng* score = ScoreMng::Instance();
    const TimeCountScript* timer = TimeCountScript::Instance();
    const QuestionAndAnswerScript* play = QuestionAndAnswerScript::Instance();
    const UIMng* ui = UIMng::Instance();

    // Starts as null and turns into an object at the first key. The ordered type keeps keys as
    // they were inserted, so the order of these statements is the order of the output.
    Json state;
    state["time"] = scene.clock();
    state["seed"] = session.seed() ? Json(*session.seed()) : Json(nullptr);
    state["panels"] = PanelsJson(ui);
    // Without a game manager the level reads "medium", so this value alone does not show that a
    // game exists.
    state["level"] = game != nullptr ? std::string(LevelName(game->m_levelNow)) : "medium";
    state["lose"] = game != nullptr && game->m_lose;
    state["night"] = game != nullptr && game->m_isNightMode;
    state["volume"] = FloatJson(session.audio().MasterVolume());
    state["moreTime"] = session.moreTime();
    state["score"] = score != nullptr ? score->m_nowScore : 0;
    state["best"] = score != nullptr ? score->m_bestScore : 0;
    state["question"] = QuestionJson(play);
    state["answers"] = AnswersJson(scene);
    state["right"] = play != nullptr ? play->nowAnswer() : std::string{};
    state["timer"] = {
        {"counting", timer != nullptr && timer->m_canCountTime},
        {"left", FloatJson(timer != nullptr ? timer->timeLeft() : 0.0f)},
        {"bar", FloatJson(ui != nullptr && ui->m_SliderTime != nullptr ? ui->m_SliderTime->value()
                                                                       : 1.0f)}};
    state["feedback"] = FeedbackJson(scene);
    state["announce"] = session.announcer().last();
    state["levelSelect"] = LevelSelectJson(scene);
    state["url"] = session.lastUrl();
    state["ads"] = AdsJson(session.ads());
    // Made an object at once, because a default Json is null and an empty store would then be
    // written as null and not as {}.
    Json store = Json::object();
    for (const auto& [key, value] : session.store().Contents()) {
        store[key] = value;
    }
    state["store"] = store;
    Json nodes = Json::array();
    for (const Node* node : SceneOrder(scene.root())) {
        // The root is left out by address, so its children and everything below them are still
        // listed.
        if (node != &scene.root()) {
            nodes.push_back(NodeJson(*node));
        }
    }
    state["nodes"] = nodes;
    return state;
}

}  // namespace snapsum
