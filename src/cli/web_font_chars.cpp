// Prints every character the web page's font must hold, for the subset made at build time: all
// of printable ASCII (what numbers and the game's own texts are written in), every character of
// the texts of the built scene, the operators' signs, the signs of the answers' marks, and every
// text seen while a game is played through the real scene (the start-up ad, right and wrong
// answers, a time-out, the end screen).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "app/content/answer_feedback.h"
#include "app/content/end_details.h"
#include "app/content/node_paths.h"
#include "app/session/game_session.h"
#include "game/play/question_and_answer_script.h"
#include "game/screens/game_mng.h"
#include "scene/printable.h"
#include "scene/utf8.h"

namespace snapsum {
namespace {

class Characters {
public:
    Characters() {
        for (char c = ' '; c <= '~'; ++c) {
            found_.insert(std::string(1, c));
        }
    }
    // Every UTF-8 character of `text`, whole. A text of the game that is not UTF-8 stops the
    // build here, naming it, rather than giving the font subset bytes that are no character.
    void Add(std::string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t start = i;
            if (!DecodeUtf8(text, i)) {
                std::fprintf(stderr, "snapsum_font_chars: the game's text \"%s\" is not UTF-8\n",
                             Printable(text, kShownInput).c_str());
                std::exit(1);
            }
            if (text[start] != '\n') {
                found_.insert(std::string(text.substr(start, i - start)));
            }
        }
    }
    void AddScene(Scene& scene) {
        for (const Node* node : SceneOrder(scene.root())) {
            if (node->text() != nullptr) {
                Add(node->text()->text());
            }
        }
    }
    std::string All() const {
        std::string all;
        for (const std::string& c : found_) {
            all += c;
        }
        return all;
    }

private:
    std::set<std::string> found_;
};

// The answer button that holds the right answer, or a wrong one.
std::string AnswerPath(Scene& scene, bool right) {
    const QuestionAndAnswerScript* play = QuestionAndAnswerScript::Instance();
    for (int i = 0; i < 4; ++i) {
        const Node* label = scene.Find(paths::AnswerLabel(i));
        const bool isRight =
            play != nullptr && label != nullptr && label->text()->text() == play->nowAnswer();
        if (isRight == right) {
            return paths::Answer(i);
        }
    }
    return paths::Answer(0);
}

void PlayThrough(GameSession& game, Characters& characters) {
    Scene& scene = game.scene();
    HeadlessRunner& runner = game.runner();
    const auto step = [&](double seconds) {
        for (double waited = 0.0; waited < seconds; waited += 0.25) {
            runner.Wait(0.25);
            characters.AddScene(scene);
        }
    };
    step(2.0);  // the start-up interstitial
    runner.Tap(std::string(paths::kInterstitialClose));
    step(1.0);
    for (const Level level : {Level::easy, Level::medium, Level::hard}) {
        GameMng::Instance()->m_levelNow = level;
        GameMng::Instance()->PlayGame();
        step(1.0);
        for (int right = 0; right < 3; ++right) {
            runner.Tap(AnswerPath(scene, true));
            step(1.0);
        }
        runner.Tap(AnswerPath(scene, level == Level::hard));
        step(8.0);  // a wrong answer, or a time-out on the hard level
        runner.Tap(std::string(paths::kInterstitialClose));
        runner.Tap(std::string(paths::kHomeButton));
        step(2.0);
    }
}

}  // namespace
}  // namespace snapsum

int main() {
    using namespace snapsum;
    Characters characters;
    for (const PhepTinh op : {PhepTinh::cong, PhepTinh::tru, PhepTinh::nhan, PhepTinh::chia}) {
        characters.Add(OperatorSign(op));
    }
    characters.Add(AnswerFeedback::kRightSign);
    characters.Add(AnswerFeedback::kWrongSign);
    SessionOptions options;
    options.seed = 1;
    options.adNetwork = SessionOptions::AdNetwork{};
    MemoryStore store;
    MemoryAudio audio;
    RecordingUrlOpener urls;
    RecordingLog log;
    RecordingDiagnostics diagnostics;
    const auto game = GameSession::Create(options, {store, audio, urls, log, diagnostics});
    characters.AddScene(game->scene());
    PlayThrough(*game, characters);
    const std::string all = characters.All();
    std::fwrite(all.data(), 1, all.size(), stdout);
    return 0;
}
