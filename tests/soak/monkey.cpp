// The monkey: plays many games headless through the real scene with random input, as scripted
// play commands, and checks after every step what holds whatever the input. A failing run prints
// its seed and a shrunk script that reproduces it.
//
//   monkey --games 500 --seed 1       play until 500 games have started
//   monkey --replay FILE              replay a script it printed, with its flags
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/content/node_paths.h"
#include "app/scripted/script.h"
#include "app/scripted/session_flags.h"
#include "app/session/game_session.h"
#include "game/play/question_and_answer_script.h"
#include "game/play/score_mng.h"
#include "game/screens/game_mng.h"
#include "services/random.h"

namespace snapsum {
namespace {

// --- What the monkey plays with --------------------------------------------------------------

// A run: one session, its flags as `snapsum script` takes them, and its script.
struct Run {
    // A replayed script whose first line lacks one of the flags keeps the default given here.
    std::uint64_t seed = 1;
    double adLatency = 1.0;
    double adFill = 1.0;
    std::vector<std::string> lines;

    // ReadRun parses this text back, so the names and the "name value" spacing must match on both
    // sides. With 17 significant digits a double survives the trip through text unchanged; fewer
    // could give a replay slightly different ad settings.
    std::string Flags() const {
        std::ostringstream flags;
        flags.precision(17);
        flags << "--seed " << seed << " --ad-latency " << adLatency << " --ad-fill " << adFill;
        return flags.str();
    }
};

// Counts each showing of its node: the play panel's (a game starts) and the end panel's (a game
// is over).
class ShowingCounter final : public Component {
public:
    std::string_view TypeName() const override { return "ShowingCounter"; }
    // Only ever grows; Watched compares it with the value it saw at its last check.
    int showings = 0;

private:
    void OnEnable() override { ++showings; }
};

// The question's value by another road than the game's: the leftmost x or / is reduced in the
// lists until none is left, then the leftmost + or -.
std::int64_t ReferenceValue(std::vector<std::int64_t> numbers, std::vector<PhepTinh> operators) {
    // Input that forms no expression gives 0: no operators, more than four, or too few numbers for
    // them. The resize below then drops numbers beyond the last operator's right side.
    if (operators.empty() || operators.size() > 4 || numbers.size() < operators.size() + 1) {
        return 0;
    }
    numbers.resize(operators.size() + 1);
    // Handles one precedence level in a single pass from left to right. After a reduction i stays
    // put, because the next operator has slid into its place. For 8 - 6 / 4 * 2 the first pass
    // makes 6 / 4 = 1, then 1 * 2 = 2, and the second pass makes 8 - 2 = 6.
    const auto reduce = [&](bool products) {
        for (std::size_t i = 0; i < operators.size();) {
            const PhepTinh op = operators[i];
            const bool product = op == PhepTinh::nhan || op == PhepTinh::chia;
            if (product != products) {
                ++i;
                continue;
            }
            const std::int64_t a = numbers[i];
            const std::int64_t b = numbers[i + 1];
            std::int64_t value = 0;
            switch (op) {
                case PhepTinh::cong:
                    value = a + b;
                    break;
                case PhepTinh::tru:
                    value = a - b;
                    break;
                case PhepTinh::nhan:
                    value = a * b;
                    break;
                case PhepTinh::chia:
                    // Integer division drops the remainder (7 / 2 is 3), and a zero divisor gives
                    // 0 instead of undefined behaviour.
                    value = b == 0 ? 0 : a / b;
                    break;
            }
            numbers[i] = value;
            numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            operators.erase(operators.begin() + static_cast<std::ptrdiff_t>(i));
        }
    };
    // Products must go first: 2 + 3 * 4 becomes 2 + 12 = 14, where the other order would give 5 *
    // 4 = 20.
    reduce(true);
    reduce(false);
    return numbers[0];
}

// Matches the whole line exactly, so a reworded message or a new ad error counts as a failure
// until it is listed here.
bool IsGamesOwnLine(const std::string& line) {
    static const std::set<std::string> kLines{
        "thua",
        "Chưa có quảng cáo để hiển thị!",
        "Chưa có quảng cáo banner",
        "HandleAdLoaded event received",
        "HandleAdOpened event received",
        "HandleAdClosed event received",
        "HandleAdLeftApplication event received",
        "HandleInterstitialLoaded event received",
        "HandleInterstitialOpened event received",
        "HandleInterstitialClosed event received",
        "HandleInterstitialLeftApplication event received",
        "HandleFailedToReceiveAd event received with message: No fill",
        "HandleInterstitialFailedToLoad event received with message: No fill",
    };
    return kLines.contains(line);
}

// --- One session under watch -----------------------------------------------------------------

class Watched {
public:
    // Builds a fresh session on in-memory services, so two runs with equal flags and lines share
    // no state. The button handlers set below capture `this`, so a Watched must stay where it was
    // built.
    explicit Watched(const Run& run) {
        SessionOptions options;
        options.seed = run.seed;
        options.adNetwork = SessionOptions::AdNetwork{run.adLatency, run.adFill};
        session_ = GameSession::Create(options, {store_, audio_, urls_, log_, diagnostics_});
        Scene& scene = session_->scene();
        games_ = &scene.Find(paths::kPlay)->AddComponent<ShowingCounter>();
        ends_ = &scene.Find(paths::kEnd)->AddComponent<ShowingCounter>();
        // Every click on an answer button is judged here too, before the game judges it.
        for (int i = 0; i < 4; ++i) {
            Button* button = scene.Find(paths::Answer(i))->button();
            // The capture takes the old handler before the assignment replaces it. The answer is
            // compared before original() runs, since the game's own handler may move on to another
            // question and change nowAnswer().
            button->onClick = [this, i, original = button->onClick] {
                const QuestionAndAnswerScript* play = QuestionAndAnswerScript::Instance();
                if (play != nullptr && play->nowAnswer() == std::to_string(i)) {
                    ++rightInGame_;
                }
                original();
            };
        }
        // The starting point for the largest finished score; from here on Check raises it without
        // asking the game.
        best_ = ScoreMng::Instance()->m_bestScore;
    }

    GameSession& session() { return *session_; }
    int gamesStarted() const { return games_->showings; }

    // Runs one script line; the failure it shows, or "". A line the interpreter refuses is
    // "refused: ...".
    std::string Step(const std::string& line) {
        // One line goes in at a time, so Check runs once after each line, however much scene time
        // that line takes. What the interpreter prints to `out` is dropped.
        std::istringstream in(line + "\n");
        std::ostringstream out;
        std::ostringstream err;
        if (RunScriptLines(*session_, in, out, err) != 0) {
            return std::string(kRefused) + err.str();
        }
        return Check();
    }

    static constexpr std::string_view kRefused = "refused: ";

private:
    // Compares the game's state with the counts kept here and returns the first mismatch. The
    // order matters: log lines are counted first, then a new game resets the counts, then endings
    // are added, and only then are score and best compared.
    std::string Check() {
        Scene& scene = session_->scene();
        const ScoreMng& score = *ScoreMng::Instance();
        // Written as a negated >= so that a NaN clock fails too. An unchanged clock is accepted,
        // since a line need not advance time.
        if (!(scene.clock() >= lastClock_) || !std::isfinite(scene.clock())) {
            return "time went from " + std::to_string(lastClock_) + " to " +
                   std::to_string(scene.clock());
        }
        lastClock_ = scene.clock();
        // checkedLog_ carries over between calls, so a log line is judged and counted once, in the
        // step that wrote it.
        for (; checkedLog_ < log_.lines.size(); ++checkedLog_) {
            const std::string& line = log_.lines[checkedLog_];
            if (!IsGamesOwnLine(line)) {
                return "the log holds a line that is not the game's: \"" + line + "\"";
            }
            thuaInGame_ += line == "thua" ? 1 : 0;
        }
        if (!diagnostics_.lines.empty()) {
            return "a diagnostic: " + diagnostics_.lines.front();
        }
        if (games_->showings != gamesSeen_) {
            // A new game can only start once the last one is over.
            if (gamesSeen_ > 0 && endsInGame_ != 1) {
                return "a game started while the last one had " + std::to_string(endsInGame_) +
                       " game overs";
            }
            // The counts below belong to a single game, so two starts between checks could not be
            // told apart.
            if (games_->showings != gamesSeen_ + 1) {
                return "two games started in one step";
            }
            // The counts restart for the new game. endsSeen_ catches up as well, so that endings
            // shown before this point are not charged to it.
            gamesSeen_ = games_->showings;
            rightInGame_ = 0;
            thuaInGame_ = 0;
            endsInGame_ = 0;
            endsSeen_ = ends_->showings;
        }
        // The end panel's showing is the moment a score becomes final, so best_ rises only here.
        // With a best of 5, a finished 7 makes it 7 and a finished 3 leaves it at 5; a high score
        // in a running game does not count yet.
        if (ends_->showings != endsSeen_) {
            endsInGame_ += ends_->showings - endsSeen_;
            endsSeen_ = ends_->showings;
            best_ = std::max(best_, score.m_nowScore);
        }
        if (endsInGame_ > 1) {
            return "one game ended " + std::to_string(endsInGame_) + " times";
        }
        if (thuaInGame_ > 1) {
            return "one game timed out " + std::to_string(thuaInGame_) + " times";
        }
        // rightInGame_ comes from the wrapped button handlers, so this holds the game's score
        // against a count it did not make itself.
        if (score.m_nowScore != rightInGame_) {
            return "the score is " + std::to_string(score.m_nowScore) + " after " +
                   std::to_string(rightInGame_) + " right answers";
        }
        if (score.m_bestScore != best_) {
            return "the best is " + std::to_string(score.m_bestScore) +
                   " while the largest finished score is " + std::to_string(best_);
        }
        // The default of 0 makes a key that was never written fail here as soon as the best is
        // above 0.
        if (best_ > 0 && session_->store().GetInt(ScoreMng::kBestScoreKey, 0) != best_) {
            return "the store's best is not the best";
        }
        return CheckQuestion();
    }

    // Works out the question's value again and looks for it on the four answer labels. It must
    // stand on exactly one button, and that button must be the one the game holds to be right.
    std::string CheckQuestion() {
        Scene& scene = session_->scene();
        int active = 0;
        for (const Node* layout : scene.Find(paths::kQuestion)->children()) {
            active += layout->activeSelf() ? 1 : 0;
        }
        if (active > 1) {
            return std::to_string(active) + " question layouts are active";
        }
        const QuestionAndAnswerScript* play = QuestionAndAnswerScript::Instance();
        // Without a visible question there is nothing to compare; the labels may hold old text or
        // none.
        if (play == nullptr || active == 0 || !scene.Find(paths::kPlay)->activeInHierarchy()) {
            return {};
        }
        std::vector<std::int64_t> numbers(play->numbers().begin(), play->numbers().end());
        // Compared as text because the labels hold text: for 2 + 3 * 4 a label must read exactly
        // "14".
        const std::string value = std::to_string(ReferenceValue(numbers, play->operators()));
        int holding = 0;
        for (int i = 0; i < 4; ++i) {
            const Node* label = scene.Find(paths::AnswerLabel(i));
            if (label->text()->text() == value) {
                ++holding;
                if (play->nowAnswer() != std::to_string(i)) {
                    return "the value " + value + " is on button " + std::to_string(i) +
                           ", the right one is " + play->nowAnswer();
                }
            }
        }
        // Zero means that the right answer cannot be chosen, two or more that a wrong choice shows
        // the same value as the right one.
        if (holding != 1) {
            return "the value " + value + " is on " + std::to_string(holding) + " buttons";
        }
        return {};
    }

    // The services are declared before session_, so they are destroyed after it and outlive the
    // session that uses them.
    MemoryStore store_;
    MemoryAudio audio_;
    RecordingUrlOpener urls_;
    RecordingLog log_;
    RecordingDiagnostics diagnostics_;
    std::unique_ptr<GameSession> session_;
    // Owned by the scene's nodes, so these are valid only while session_ lives.
    ShowingCounter* games_ = nullptr;
    ShowingCounter* ends_ = nullptr;
    // The showings of the two panels that Check has already dealt with; the gap to the counters'
    // present values is what the latest step added.
    int gamesSeen_ = 0;
    int endsSeen_ = 0;
    int endsInGame_ = 0;
    int rightInGame_ = 0;
    int thuaInGame_ = 0;
    std::int32_t best_ = 0;
    std::size_t checkedLog_ = 0;
    double lastClock_ = 0.0;
};

// --- The monkey's choices --------------------------------------------------------------------

class Monkey {
public:
    explicit Monkey(std::uint64_t seed) : random_(seed) {}

    // Joins two draws into one 64-bit value, one in the high half and one in the low half.
    std::uint64_t Seed() { return (std::uint64_t{random_.Next()} << 32) | random_.Next(); }
    double Uniform(double low, double high) {
        // The divisor is 2 to the power 32, which scales a 32-bit draw to a fraction from 0 up to
        // but not including 1.
        return low + (high - low) * static_cast<double>(random_.Next()) / 4294967296.0;
    }
    // Callers count on a result from 0 to n - 1: AnyButton uses it as an index, so n must be at
    // least 1.
    int Below(int n) { return random_.Range(0, n); }

    // One random command on what the scene holds now.
    std::string Choose(const Scene& scene) {
        // One draw from 0 to 99 sets the mix: 40% taps, 10% presses or releases, 10% touches, 20%
        // single frames and 20% waits.
        const int kind = Below(100);
        if (kind < 40) {
            return "tap " + AnyButton(scene);
        }
        if (kind < 50) {
            // The two are drawn independently, so a release can name a button that was never
            // pressed, and a press can stay without its release.
            return (Below(2) == 0 ? "press " : "release ") + AnyButton(scene);
        }
        if (kind < 60) {
            std::ostringstream touch;
            // The stream rounds these to six digits, which costs no repeatability: the rounded
            // text is what runs now and what a replay runs again.
            touch << "touch " << Uniform(-100.0, 1200.0) << ' ' << Uniform(-2000.0, 2000.0);
            return touch.str();
        }
        if (kind < 80) {
            return "frame " + Number(FrameLength());
        }
        std::ostringstream wait;
        // One wait in eight is long, 1 to 12 s; the rest stay under a second. A third of all waits
        // also carry a second number, from 1/60 to 1.
        wait << "wait " << (Below(8) == 0 ? Uniform(1.0, 12.0) : Uniform(0.0, 1.0));
        if (Below(3) == 0) {
            wait << ' ' << Uniform(1.0 / 60.0, 1.0);
        }
        return wait.str();
    }

private:
    // Tiny, usual, long and far above the loop's clamp.
    double FrameLength() {
        switch (Below(4)) {
            case 0:
                return Uniform(1e-6, 1e-3);
            case 1:
                return 1.0 / 60.0;
            case 2:
                return Uniform(0.02, 0.4);
            default:
                return Uniform(1.0, 50.0);
        }
    }
    static std::string Number(double value) {
        // 17 digits keep the exact double, so a frame of 1/60 s is read back as the same value.
        std::ostringstream text;
        text.precision(17);
        text << value;
        return text.str();
    }
    // Mostly a button that takes a press now, so that games go on; else any button at all.
    std::string AnyButton(const Scene& scene) {
        // A quarter of the picks ignore whether the button can take a press, which also tries
        // hidden or blocked ones.
        const bool anyAtAll = Below(4) == 0;
        std::vector<std::string> paths;
        for (Node* node : SceneOrder(const_cast<Node&>(scene.root()))) {
            if (node->button() != nullptr && (anyAtAll || scene.TakesPress(*node))) {
                paths.push_back(node->path());
            }
        }
        // Keeps the command well formed, and Below away from an empty range, when no button
        // qualifies.
        if (paths.empty()) {
            return "Start/StartButton";
        }
        return paths[static_cast<std::size_t>(Below(static_cast<int>(paths.size())))];
    }

    FastRandom random_;
};

// From wherever the game is, a new game must start within 10 s of scene time: close an
// interstitial, go home, start, pick the level in view, or lose the game that runs.
std::vector<std::string> RecoveryStep(GameSession& session) {
    // The first screen found showing decides the step, so the order below is a priority: an
    // interstitial is closed before anything beneath it is tapped. The caller asks again after the
    // returned lines, so each call needs to get only one screen further.
    Scene& scene = session.scene();
    const auto shown = [&scene](const char* path) {
        const Node* node = scene.Find(path);
        return node != nullptr && node->activeInHierarchy();
    };
    if (shown("Interstitial")) {
        return {"tap Interstitial/Close"};
    }
    if (shown("End")) {
        return {"tap End/PlayButton", "wait 0.3"};
    }
    if (shown("LevelSelect")) {
        const Node* strip = scene.Find("LevelSelect/Strip");
        // The strip's x falls by 1080 a page: 1620 gives page 0, 540 gives page 1 and -540 gives
        // page 2. Between pages the nearest wins, so 1000 gives 620 / 1080, about 0.57, hence page
        // 1. The clamp covers a strip dragged past either end.
        const int page = std::clamp(
            static_cast<int>(std::lround((1620.0f - strip->rect.position.x) / 1080.0f)), 0, 2);
        return {"wait 0.6", "tap LevelSelect/Strip/Page" + std::to_string(page) + "/Card/Button",
                "wait 0.3"};
    }
    if (shown("Start")) {
        return {"tap Start/StartButton", "wait 0.3"};
    }
    const QuestionAndAnswerScript* play = QuestionAndAnswerScript::Instance();
    if (shown("Play") && play != nullptr && !play->nowAnswer().empty()) {
        // Any button but the right one loses; the next is taken and wraps round, so a right answer
        // of 3 gives button 0. The check for an empty nowAnswer() above keeps stoi from throwing.
        const int wrong = (std::stoi(play->nowAnswer()) + 1) % 4;
        return {"tap Play/Answers/" + std::to_string(wrong), "wait 0.7"};
    }
    // Nothing to tap yet, so time passes; this also moves the clock towards Recover's deadline.
    return {"wait 0.3"};
}

struct Failure {
    std::string message;
    std::size_t line = 0;  // 1-based, of the run's script
};

// Whether two failures are the same fault: the same check, whatever the numbers in it.
bool SameFault(const std::string& a, const std::string& b) {
    // Keeps the text before the first digit or quote. "the score is 3 after 2 right answers" and
    // "the score is 7 after 6 right answers" both become "the score is " and match. A refused line
    // never matches, so Shrink cannot drift to a script that merely stopped being valid.
    const auto head = [](const std::string& text) {
        return text.substr(0, text.find_first_of("0123456789\""));
    };
    return head(a) == head(b) && !a.starts_with(Watched::kRefused);
}

constexpr std::string_view kSoftLock = "soft lock: no new game within 10 s of scene time";

// From where the run stands, the recovery steps until a new game starts, appended to `lines`;
// a failure if none starts within 10 s of scene time.
std::optional<std::string> Recover(Watched& watched, std::vector<std::string>& lines) {
    const int before = watched.gamesStarted();
    const double deadline = watched.session().scene().clock() + 10.0;
    // The limit on tries ends the loop even if the steps leave scene time standing still, when the
    // deadline alone would never be reached.
    for (int tries = 0; watched.gamesStarted() == before; ++tries) {
        if (watched.session().scene().clock() > deadline || tries > 200) {
            return std::string(kSoftLock);
        }
        for (const std::string& line : RecoveryStep(watched.session())) {
            // Recorded before it runs, so that on a failure the last entry of `lines` is the one
            // that caused it.
            lines.push_back(line);
            if (std::string failure = watched.Step(line); !failure.empty()) {
                return failure;
            }
        }
    }
    return std::nullopt;
}

// Plays a run's script (with no new choices) and returns the first failure; with `recover`,
// a soft lock after the last line counts too.
std::optional<Failure> Replay(const Run& run, bool recover) {
    Watched watched(run);
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        if (std::string failure = watched.Step(run.lines[i]); !failure.empty()) {
            return Failure{failure, i + 1};
        }
    }
    // The recovery's lines are not part of the script, so they go to a list of their own and any
    // failure among them is reported at the script's last line.
    std::vector<std::string> recovery;
    if (recover) {
        if (auto failure = Recover(watched, recovery)) {
            return Failure{*failure, run.lines.size()};
        }
    }
    return std::nullopt;
}

// Plays new random steps until `games` have started; a recovery every 50 steps.
std::optional<Failure> Explore(Run& run, Monkey& monkey, int games) {
    Watched watched(run);
    // Counting from 1 puts the first recovery after 50 random steps. A successful recovery starts
    // a game itself, so the loop moves towards its target even when the random input starts none.
    for (int steps = 1; watched.gamesStarted() < games; ++steps) {
        // The choice depends on the scene as it is now, so a line can only be picked once all
        // lines before it have run.
        run.lines.push_back(monkey.Choose(watched.session().scene()));
        if (std::string failure = watched.Step(run.lines.back()); !failure.empty()) {
            return Failure{failure, run.lines.size()};
        }
        if (steps % 50 == 0) {
            const std::size_t before = run.lines.size();
            if (auto failure = Recover(watched, run.lines)) {
                // A soft lock shows at the line before the recovery began.
                return Failure{*failure, *failure == kSoftLock ? before : run.lines.size()};
            }
        }
    }
    return std::nullopt;
}

// Drops lines while the run still fails the same way, in halving chunks down to one line.
Run Shrink(Run run, const Failure& fault, int budget) {
    // Only a soft lock needs the recovery to show itself; other faults must come from the script's
    // own lines.
    const bool lock = fault.message == kSoftLock;
    // Lines after the failing one cannot have caused it.
    run.lines.resize(fault.line);
    // For 100 lines the chunks are 50, 25, 12, 6, 3 and 1. The budget counts replays, each of them
    // a whole new session, and when it runs out the smallest script found so far is returned.
    for (std::size_t chunk = run.lines.size() / 2; chunk >= 1 && budget > 0; chunk /= 2) {
        for (std::size_t at = 0; at + chunk <= run.lines.size() && budget > 0;) {
            Run smaller = run;
            smaller.lines.erase(smaller.lines.begin() + static_cast<std::ptrdiff_t>(at),
                                smaller.lines.begin() + static_cast<std::ptrdiff_t>(at + chunk));
            --budget;
            if (const auto failure = Replay(smaller, lock);
                failure && SameFault(failure->message, fault.message)) {
                // The shorter script may fail earlier than its end, so its tail goes too. `at`
                // stays, because the lines after the removed chunk have moved up to it.
                smaller.lines.resize(failure->line);
                run = std::move(smaller);
            } else {
                at += chunk;
            }
        }
    }
    return run;
}

void Report(const Run& run, const Failure& failure, std::uint64_t masterSeed) {
    // Printed before shrinking, which may take up to 3000 replays, so the seed is known even if
    // the run is stopped meanwhile.
    std::cerr << "monkey: FAILED (--seed " << masterSeed << "): " << failure.message << '\n';
    const Run shrunk = Shrink(run, failure, 3000);
    std::cerr << "monkey: a script that shows it (run it with `monkey --replay FILE`, or look at "
                 "it with `snapsum script FILE "
              << shrunk.Flags() << "`):\n";
    // ReadRun takes the flags from this first line; the # makes it a comment among the commands.
    std::cerr << "# snapsum script - " << shrunk.Flags() << '\n';
    for (const std::string& line : shrunk.lines) {
        std::cerr << line << '\n';
    }
    // Shrinking changes line numbers and may change the numbers in the message, so the final
    // script is played once more to state its own.
    if (const auto again = Replay(shrunk, true)) {
        std::cerr << "# fails at line " << again->line << ": " << again->message << '\n';
    }
}

// A script the monkey printed: its first line holds the flags.
std::optional<Run> ReadRun(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    Run run;
    std::string header;
    std::getline(in, header);
    std::istringstream words(header);
    std::string word;
    std::vector<std::string> flags;
    while (words >> word) {
        flags.push_back(word);
    }
    // Looks at neighbouring words as name and value, so the other words of the header are passed
    // over and a name at the very end, without a value, is ignored.
    for (std::size_t i = 0; i + 1 < flags.size(); ++i) {
        const std::string& value = flags[i + 1];
        if (flags[i] == "--seed") {
            run.seed = std::stoull(value);
        } else if (flags[i] == "--ad-latency") {
            run.adLatency = std::stod(value);
        } else if (flags[i] == "--ad-fill") {
            run.adFill = std::stod(value);
        }
    }
    for (std::string line; std::getline(in, line);) {
        // Skipped lines are not stored, so the line number in a replay's failure counts commands
        // only, not the lines of the file.
        if (!line.empty() && line[0] != '#') {
            run.lines.push_back(line);
        }
    }
    return run;
}

int Main(int argc, char** argv) {
    CLI::App app("Plays many games with random input and checks what must always hold", "monkey");
    int games = 500;
    std::uint64_t seed = 1;
    int gamesPerRun = 20;
    std::string replay;
    app.add_option("--games", games, "Games to start in all (default 500)")
        ->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "Seed of the monkey's choices (default 1)");
    app.add_option("--games-per-run", gamesPerRun, "Games of one session (default 20)")
        ->check(CLI::PositiveNumber);
    app.add_option("--replay", replay, "Replay a script the monkey printed");
    // Returns from Main at once on a parse error or a request for help.
    CLI11_PARSE(app, argc, argv);

    if (!replay.empty()) {
        std::string error;
        const auto run = ReadRun(replay, error);
        if (!run) {
            std::cerr << "monkey: " << error << '\n';
            // The exit status tells the cases apart: 2 for a script that cannot be read, 1 for a
            // fault found, 0 for none.
            return 2;
        }
        if (const auto failure = Replay(*run, true)) {
            std::cerr << "monkey: line " << failure->line << ": " << failure->message << '\n';
            return 1;
        }
        std::cout << "monkey: the script plays without a fault\n";
        return 0;
    }

    // One generator serves all sessions and supplies their seeds and ad settings as well as the
    // commands, so the master seed settles the whole series. A draw added or removed anywhere
    // changes everything after it.
    Monkey monkey(seed);
    int played = 0;
    std::size_t steps = 0;
    while (played < games) {
        Run run;
        run.seed = monkey.Seed();
        run.adLatency = monkey.Uniform(0.0, 6.0);
        // A quarter of the sessions always get their ads; the others draw a fill rate below 1,
        // which brings the failure path into play.
        run.adFill = monkey.Below(4) == 0 ? 1.0 : monkey.Uniform(0.0, 1.0);
        // The last session takes what is left: 50 games at 20 a session are played as 20, 20 and
        // 10.
        const int these = std::min(gamesPerRun, games - played);
        if (const auto failure = Explore(run, monkey, these)) {
            Report(run, *failure, seed);
            return 1;
        }
        played += these;
        steps += run.lines.size();
    }
    std::cout << "monkey: " << played << " games in " << steps << " steps, no fault (--seed "
              << seed << ")\n";
    return 0;
}

}  // namespace
}  // namespace snapsum

int main(int argc, char** argv) {
    return snapsum::Main(argc, argv);
}
