// What a screen reader is told as the game goes, each once when its moment comes: the question
// when its answers come in ("7 minus 2 times 3 plus 1"), "3 seconds" as a timed question comes to
// its last seconds (the first of them, app/content/last_seconds.h), "Right", "Wrong, it was 4",
// "Time is up, it was 4", "Game over: score 5, best 7" (", new best" when it is, ", with more time"
// after a game played with more time; said again as it then reads when the best is put right while
// the end screen is shown), and the level page in view. The question and the level page are each
// about a button: a new question puts the focus on its first answer, which the question
// describes, and the level select on the card of the page in view, so where the focus has just
// landed there the focus says them (Announcement::button) and the live region says the rest. It
// watches the scene at the end of every frame, as the sound cues watch the game, and changes
// nothing: the game's components, timings and log are untouched.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "app/content/last_seconds.h"
#include "scene/reader_view.h"
#include "scene/scene.h"

namespace snapsum {

class Announcer final : public FrameWatcher {
public:
    // How many of the last announcements are kept for a front end that shows several at once.
    static constexpr std::size_t kKept = 4;

    // Watches `scene`, which must outlive it, from its next frame on.
    explicit Announcer(Scene& scene);

    void FrameEnded() override;

    // The last announcement's words, "" before any.
    const std::string& last() const;
    std::uint64_t count() const { return count_; }
    // The last kKept, oldest first.
    const std::deque<Announcement>& recent() const { return recent_; }
    // How many questions have come in so far.
    std::uint64_t questions() const { return questions_; }

private:
    void Say(std::string text, std::string button = {});
    void WatchAnswers();
    void WatchLastSeconds();
    void WatchMarks();
    void WatchEnd();
    void WatchLevelPage();

    Scene& scene_;
    std::deque<Announcement> recent_;
    std::uint64_t count_ = 0;
    std::uint64_t questions_ = 0;
    bool answersIn_ = false;  // as the last frame ended
    bool marked_ = false;
    bool endShown_ = false;
    std::string endLine_;  // as last said while the end screen is shown
    int page_ = -1;
    LastSecondsWatch lastSeconds_;
};

}  // namespace snapsum
