/*
 * Writes a snapshot of the running game as a single JSON object on one line. StateText collects
 * the game's managers through their Instance() calls and the scene from the session, then drives
 * one JsonWriter through the members in a fixed order. Each Write helper adds exactly one value,
 * so its caller must have written the key, or opened the array, that the value belongs to. A
 * manager or node that is absent gives a default and its key is still written, so the top-level
 * keys stay the same from one state to the next.
 */
#include "app/scripted/state_json.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/content/answer_feedback.h"
#include "app/content/node_paths.h"
#include "app/reader/spoken.h"
#include "app/scripted/json_writer.h"
#include "app/session/game_session.h"
#include "engine/question.h"
#include "game/ads/ads_mng.h"
#include "game/play/question_and_answer_script.h"
#include "game/play/score_mng.h"
#include "game/play/time_count_script.h"
#include "game/screens/game_mng.h"
#include "game/screens/level_canvas_script.h"
#include "game/screens/ui_mng.h"

namespace snapsum {

namespace {

void WriteColour(JsonWriter& json, const snapsum::Colour& c) {
    // Clamping comes first, so a channel outside 0 to 1 still gives a byte: 1.2 becomes 255, and
    // 0.5 is 127.5, which lround takes to 128.
    const auto byte = [](float channel) {
        return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    };
    json.BeginArray().Int(byte(c.r)).Int(byte(c.g)).Int(byte(c.b)).Int(byte(c.a)).EndArray();
}

void WriteStrings(JsonWriter& json, const auto& texts) {
    json.BeginArray();
    for (const std::string& text : texts) {
        json.String(text);
    }
    json.EndArray();
}

// Only path, active, position and rect are written for every node. The other members depend on the
// components the node has, so a reader must test for the key before using it.
void WriteNode(JsonWriter& json, const Node& node) {
    json.BeginObject();
    json.Key("path").String(node.path()).Key("active").Bool(node.activeInHierarchy());
    if (node.text() != nullptr) {
        json.Key("text").String(node.text()->text());
    }
    if (node.image() != nullptr) {
        json.Key("picture").String(node.image()->picture());
        // Key returns the writer, and it runs before WriteColour is entered, so the name is
        // already in the text when the array follows. The other nested helpers are called the same
        // way.
        WriteColour(json.Key("colour"), node.image()->colour());
        // A fully transparent outline is left out, so a missing key means that none is visible.
        if (node.image()->outline.a > 0.0f) {
            WriteColour(json.Key("outline"), node.image()->outline);
        }
    }
    if (node.button() != nullptr) {
        json.Key("held").Bool(node.button()->held()).Key("name").String(ButtonName(node));
    }
    if (node.slider() != nullptr) {
        json.Key("value").Float(node.slider()->value());
    }
    if (node.animator() != nullptr) {
        json.Key("on").Bool(node.animator()->on());
        json.Key("animating").Bool(node.animator()->running());
    }
    // This is the node's own rect position as stored; the canvas rectangle is written separately
    // below.
    json.Key("position").BeginArray();
    json.Float(node.rect.position.x).Float(node.rect.position.y).EndArray();
    // Where it is drawn on the canvas, animations included: [x, y, width, height].
    const Rect drawn = node.CanvasRect();
    json.Key("rect").BeginArray().Float(drawn.min.x).Float(drawn.min.y);
    json.Float(drawn.size.x).Float(drawn.size.y).EndArray();
    json.EndObject();
}

void WritePanels(JsonWriter& json, const UIMng* ui) {
    json.BeginArray();
    if (ui != nullptr) {
        // The order is fixed by this list and not by the scene. More than one name can appear, and
        // a panel that is null or inactive is passed over.
        for (const Node* panel : {ui->m_Canvas_Start, ui->m_Canvas_SelectLevel,
                                  ui->m_Canvas_Question, ui->m_Canvas_EndGame}) {
            if (panel != nullptr && panel->activeInHierarchy()) {
                json.String(panel->name());
            }
        }
    }
    json.EndArray();
}

// Without a play script the shape is kept: empty arrays, value 0 and layout -1.
void WriteQuestion(JsonWriter& json, const QuestionAndAnswerScript* play) {
    json.BeginObject().Key("numbers").BeginArray();
    if (play != nullptr) {
        for (const std::int32_t number : play->numbers()) {
            json.Int(number);
        }
    }
    json.EndArray().Key("operators").BeginArray();
    if (play != nullptr) {
        for (const PhepTinh op : play->operators()) {
            // Operators are written as the enum's numbers, so changing the values of PhepTinh
            // changes the output.
            json.Int(static_cast<std::int32_t>(op));
        }
    }
    json.EndArray();
    json.Key("value").Int(play != nullptr ? play->value() : 0);
    json.Key("layout").Int(play != nullptr ? play->layoutShown() : -1);
    json.EndObject();
}

void WriteAnswers(JsonWriter& json, const Scene& scene) {
    json.BeginArray();
    // There are always four strings, so a position in the array is the answer's slot; a label that
    // is missing or has no text gives "".
    for (int i = 0; i < 4; ++i) {
        const Node* label = scene.Find(paths::AnswerLabel(i));
        json.String(label != nullptr && label->text() != nullptr ? label->text()->text()
                                                                 : std::string_view{});
    }
    json.EndArray();
}

void WriteLevelSelect(JsonWriter& json, const Scene& scene) {
    const Node* panel = scene.Find(paths::kLevelSelect);
    const LevelCanvasScript* screen =
        panel != nullptr ? panel->GetComponent<LevelCanvasScript>() : nullptr;
    const Node* strip = scene.Find(paths::kStrip);
    const Node* indicators = scene.Find(paths::kIndicators);
    json.BeginObject().Key("strip").BeginArray();
    // A missing strip gives an empty array, which a reader can tell from a strip at 0, 0.
    if (strip != nullptr) {
        json.Float(strip->rect.position.x).Float(strip->rect.position.y);
    }
    json.EndArray();
    json.Key("nowLevel").Int(screen != nullptr ? screen->level() : 0);
    json.Key("isBack").Bool(screen != nullptr && screen->isBack());
    json.Key("changing").Bool(screen != nullptr && screen->isChangingLevel());
    json.Key("indicators").BeginArray();
    if (indicators != nullptr) {
        for (const Node* dot : indicators->children()) {
            // A child without an image is skipped, so the colours can be fewer than the children
            // and their positions can shift.
            if (dot->image() != nullptr) {
                WriteColour(json, dot->image()->colour());
            }
        }
    }
    json.EndArray().EndObject();
}

// What the play screen shows of the last answer.
void WriteFeedback(JsonWriter& json, const Scene& scene) {
    const Node* play = scene.Find(paths::kPlay);
    const AnswerFeedback* feedback =
        play != nullptr ? play->GetComponent<AnswerFeedback>() : nullptr;
    json.BeginObject().Key("marks").BeginArray();
    for (int i = 0; i < 4; ++i) {
        // No feedback component reads the same as no mark: four empty strings in the array.
        const auto mark = feedback != nullptr ? feedback->marks()[static_cast<std::size_t>(i)]
                                              : AnswerFeedback::Mark::none;
        json.String(mark == AnswerFeedback::Mark::right   ? "right"
                    : mark == AnswerFeedback::Mark::wrong ? "wrong"
                                                          : "");
    }
    json.EndArray();
    json.Key("timeUp").Bool(feedback != nullptr && feedback->timeUp());
    json.Key("barWarning").Bool(feedback != nullptr && feedback->barWarns());
    json.EndObject();
}

// `value` in decimal, padded with zeros to `width` characters with its sign, as %0*d pads it.
std::string Padded(int value, std::size_t width) {
    // The sign counts towards the width: -5 at width 4 leaves room for 3 digits and gives "-005".
    // A number already too long is kept whole, so 12345 at width 4 stays "12345". The width must
    // be at least 1, or a negative value would wrap `room` round.
    const bool negative = value < 0;
    // Widened before it is negated, because the lowest int has no positive counterpart in int.
    std::string digits = std::to_string(negative ? -static_cast<long long>(value) : value);
    const std::size_t room = width - (negative ? 1 : 0);
    if (digits.size() < room) {
        digits.insert(0, room - digits.size(), '0');
    }
    return negative ? "-" + digits : digits;
}

void WriteRequest(JsonWriter& json, const AdRequest& request) {
    json.BeginObject();
    WriteStrings(json.Key("testDevices"), request.testDevices);
    WriteStrings(json.Key("keywords"), request.keywords);
    json.Key("gender").String(request.gender == AdGender::male     ? "male"
                              : request.gender == AdGender::female ? "female"
                                                                   : "unknown");
    json.Key("birthday");
    if (request.birthday) {
        // Year 1990, month 3 and day 7 give "1990-03-07".
        json.String(Padded(request.birthday->year, 4) + "-" + Padded(request.birthday->month, 2) +
                    "-" + Padded(request.birthday->day, 2));
    } else {
        json.Null();
    }
    json.Key("tagForChildDirectedTreatment");
    // Three outcomes are kept apart: true, false, and null for a tag that was not set.
    if (request.tagForChildDirectedTreatment) {
        json.Bool(*request.tagForChildDirectedTreatment);
    } else {
        json.Null();
    }
    json.Key("extras").BeginObject();
    for (const auto& [name, value] : request.extras) {
        json.Key(name).String(value);
    }
    json.EndObject().EndObject();
}

void WriteAds(JsonWriter& json, const SimulatedAdClient* client) {
    // The ad manager comes from its own instance and the client from the caller, so either can be
    // null without the other; each member tests the one it reads.
    const AdsMng* ads = AdsMng::Instance();
    // Takes the getter as a member pointer, so that the banner and the interstitial share one null
    // test and the same "none".
    const auto state = [client](SimulatedAdClient::State (SimulatedAdClient::*of)() const) {
        return client != nullptr ? SimulatedAdClient::StateName((client->*of)()) : "none";
    };
    json.BeginObject();
    json.Key("banner").String(state(&SimulatedAdClient::bannerState));
    json.Key("bannerShown").Bool(client != nullptr && client->bannerShown());
    json.Key("interstitial").String(state(&SimulatedAdClient::interstitialState));
    json.Key("m_timeShowInter").Float(ads != nullptr ? ads->m_timeShowInter : 0.0f);
    json.Key("count").Int(ads != nullptr ? ads->count : 0);
    json.Key("requests").Uint(client != nullptr ? client->requests().size() : 0);
    json.Key("lastRequest");
    // The null test has to come first, and the empty test guards back(), which is undefined on an
    // empty container.
    if (client == nullptr || client->requests().empty()) {
        json.Null();
    } else {
        WriteRequest(json, client->requests().back());
    }
    json.EndObject();
}

}  // namespace

std::string StateText(GameSession& session) {
    Scene& scene = session.scene();
    const GameMng* game = GameMng::Instance();
    const ScoreMng* score = ScoreMng::Instance();
    const TimeCountScript* timer = TimeCountScript::Instance();
    const QuestionAndAnswerScript* play = QuestionAndAnswerScript::Instance();
    const UIMng* ui = UIMng::Instance();

    JsonWriter json;
    json.BeginObject();
    json.Key("time").Double(scene.clock());
    json.Key("seed");
    if (session.seed()) {
        // Written unsigned because a seed can be as large as 2^64-1, beyond what Int can hold.
        json.Uint(*session.seed());
    } else {
        json.Null();
    }
    WritePanels(json.Key("panels"), ui);
    // With no game manager the level reads "medium", the same as a real medium level.
    json.Key("level").String(game != nullptr ? LevelName(game->m_levelNow) : "medium");
    json.Key("lose").Bool(game != nullptr && game->m_lose);
    json.Key("night").Bool(game != nullptr && game->m_isNightMode);
    json.Key("volume").Float(session.audio().MasterVolume());
    json.Key("moreTime").Bool(session.moreTime());
    json.Key("score").Int(score != nullptr ? score->m_nowScore : 0);
    json.Key("best").Int(score != nullptr ? score->m_bestScore : 0);
    WriteQuestion(json.Key("question"), play);
    WriteAnswers(json.Key("answers"), scene);
    json.Key("right").String(play != nullptr ? play->nowAnswer() : std::string_view{});
    json.Key("timer").BeginObject();
    json.Key("counting").Bool(timer != nullptr && timer->m_canCountTime);
    json.Key("left").Float(timer != nullptr ? timer->timeLeft() : 0.0f);
    // The bar falls back to 1 while the time left falls back to 0, so without a timer and a slider
    // the two do not agree.
    json.Key("bar").Float(ui != nullptr && ui->m_SliderTime != nullptr ? ui->m_SliderTime->value()
                                                                       : 1.0f);
    json.EndObject();
    WriteFeedback(json.Key("feedback"), scene);
    json.Key("announce").String(session.announcer().last());
    WriteLevelSelect(json.Key("levelSelect"), scene);
    json.Key("url").String(session.lastUrl());
    WriteAds(json.Key("ads"), session.ads());
    json.Key("store").BeginObject();
    // The members here are whatever the store holds at this moment, so unlike the rest of the top
    // level their names are not fixed.
    for (const auto& [key, value] : session.store().Contents()) {
        json.Key(key).Int(value);
    }
    json.EndObject();
    json.Key("nodes").BeginArray();
    for (const Node* node : SceneOrder(scene.root())) {
        // The root is recognised by its address and left out; the other nodes follow in the order
        // SceneOrder gives.
        if (node != &scene.root()) {
            WriteNode(json, *node);
        }
    }
    json.EndArray().EndObject();
    // Moves the text out of the writer, so nothing may be written to it or read from it
    // afterwards.
    return json.Take();
}

}  // namespace snapsum
