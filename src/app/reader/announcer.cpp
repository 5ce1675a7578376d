#include "app/reader/announcer.h"

#include <algorithm>

#include "app/content/answer_feedback.h"
#include "app/content/node_paths.h"
#include "app/reader/spoken.h"

namespace snapsum {

namespace {

bool On(const Node* node) {
    return node != nullptr && node->activeInHierarchy() && node->animator() != nullptr &&
           node->animator()->on();
}

}  // namespace

Announcer::Announcer(Scene& scene) : scene_(scene) {}

const std::string& Announcer::last() const {
    static const std::string kNone;
    return recent_.empty() ? kNone : recent_.back().text;
}

void Announcer::Say(std::string text, std::string button) {
    ++count_;
    recent_.push_back({std::move(text), std::move(button)});
    if (recent_.size() > kKept) {
        recent_.pop_front();
    }
}

void Announcer::FrameEnded() {
    WatchMarks();
    WatchAnswers();
    WatchLastSeconds();
    WatchEnd();
    WatchLevelPage();
}

// The answers come in with a new question, which is then all written: the focus lands on the
// first answer, which the question describes.
void Announcer::WatchAnswers() {
    const bool in = On(scene_.Find(paths::Answer(0)));
    if (in && !answersIn_) {
        ++questions_;
        Say(SpokenQuestion(scene_), paths::Answer(0));
    }
    answersIn_ = in;
}

// Only the first of the last seconds is said; the ticks tell the others.
void Announcer::WatchLastSeconds() {
    const LastSecondsWatch::Reached reached = lastSeconds_.Next();
    if (reached.first) {
        Say(std::to_string(reached.seconds) + (reached.seconds == 1 ? " second" : " seconds"));
    }
}

// The answer feedback marks the answers when one is given or the time runs out.
void Announcer::WatchMarks() {
    const Node* play = scene_.Find(paths::kPlay);
    const AnswerFeedback* feedback =
        play != nullptr ? play->GetComponent<AnswerFeedback>() : nullptr;
    if (feedback == nullptr) {
        return;
    }
    const auto& marks = feedback->marks();
    const bool marked = std::any_of(marks.begin(), marks.end(), [](AnswerFeedback::Mark m) {
        return m != AnswerFeedback::Mark::none;
    });
    if (marked && !marked_) {
        const auto right = std::find(marks.begin(), marks.end(), AnswerFeedback::Mark::right);
        const bool wrong =
            std::find(marks.begin(), marks.end(), AnswerFeedback::Mark::wrong) != marks.end();
        const std::string value =
            right != marks.end()
                ? SpokenLabel(scene_, paths::AnswerLabel(static_cast<int>(right - marks.begin())))
                : std::string{};
        if (wrong) {
            Say("Wrong, it was " + value);
        } else if (feedback->timeUp()) {
            Say("Time is up, it was " + value);
        } else {
            Say("Right");
        }
    }
    marked_ = marked;
}

// The end screen is shown with the game's score and best settled; when they are put right while
// it is shown (the store heard of a higher best late), the line is said again as it now reads.
void Announcer::WatchEnd() {
    const Node* end = scene_.Find(paths::kEnd);
    const bool shown = end != nullptr && end->activeInHierarchy();
    if (shown) {
        const auto shownThere = [this](std::string_view path) {
            const Node* node = scene_.Find(path);
            return node != nullptr && node->activeInHierarchy();
        };
        std::string line = "Game over: score " + SpokenLabel(scene_, paths::kEndScore) + ", best " +
                           SpokenLabel(scene_, paths::kEndBest) +
                           (shownThere(paths::kEndNewBest) ? ", new best" : "") +
                           (shownThere(paths::kEndMoreTime) ? ", with more time" : "");
        if (!endShown_ || line != endLine_) {
            endLine_ = line;
            Say(std::move(line));
        }
    }
    endShown_ = shown;
}

// The card of the page in view says it where the focus lands on it (as the level select comes
// in, or following the page in view after a slide).
void Announcer::WatchLevelPage() {
    const int page = LevelPageInView(scene_);
    if (page >= 0 && page != page_) {
        Say(SpokenLevelPage(scene_, page), paths::LevelButton(page));
    }
    page_ = page;
}

}  // namespace snapsum
