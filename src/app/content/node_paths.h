// The paths of the scene's nodes that code addresses: the scene builder names its nodes from
// them, and the keys, the sound cues, the state and the tests find nodes by them. Every node and
// its path are listed in docs/scene.md (a test holds the two together).
#pragma once

#include <string>
#include <string_view>

namespace snapsum::paths {

// The last name of a path: the name the scene builder gives the node.
constexpr std::string_view Leaf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

inline constexpr std::string_view kManagers = "Managers";
inline constexpr std::string_view kBackground = "Background";

inline constexpr std::string_view kStart = "Start";
inline constexpr std::string_view kStartTitle = "Start/Title";
inline constexpr std::string_view kStartTagline = "Start/Tagline";
inline constexpr std::string_view kModeButton = "Start/ModeButton";
inline constexpr std::string_view kStartButton = "Start/StartButton";
inline constexpr std::string_view kBestScoreButton = "Start/BestScoreButton";
inline constexpr std::string_view kBestScoreLabel = "Start/BestScoreButton/Label";
inline constexpr std::string_view kSoundButton = "Start/SoundButton";
inline constexpr std::string_view kSoundIcon = "Start/SoundButton/Icon";
inline constexpr std::string_view kRateButton = "Start/RateButton";

inline constexpr std::string_view kLevelSelect = "LevelSelect";
inline constexpr std::string_view kLevelSelectTitle = "LevelSelect/Title";
inline constexpr std::string_view kStrip = "LevelSelect/Strip";
inline constexpr std::string_view kIndicators = "LevelSelect/Indicators";
inline constexpr std::string_view kBackButton = "LevelSelect/BackButton";
// Level page i (0 easy, 1 medium, 2 hard) and what lies on it.
inline std::string Page(int i) {
    return std::string(kStrip) + "/Page" + std::to_string(i);
}
inline std::string PageCard(int i) {
    return Page(i) + "/Card";
}
// The card's labels: the level's name, the operators it plays in the play screen's signs, and
// on the hard page how division works.
inline std::string PageName(int i) {
    return PageCard(i) + "/Name";
}
inline std::string PageHint(int i) {
    return PageCard(i) + "/Hint";
}
inline std::string PageRule(int i) {
    return PageCard(i) + "/Rule";
}
inline std::string LevelButton(int i) {
    return PageCard(i) + "/Button";
}
inline std::string LevelButtonLabel(int i) {
    return LevelButton(i) + "/Label";
}
inline std::string Indicator(int i) {
    return std::string(kIndicators) + "/" + std::to_string(i);
}

inline constexpr std::string_view kPlay = "Play";
inline constexpr std::string_view kTimeAndScore = "Play/TimeAndScore";
inline constexpr std::string_view kScore = "Play/TimeAndScore/Score";
inline constexpr std::string_view kTimer = "Play/TimeAndScore/Timer";
inline constexpr std::string_view kTimeUp = "Play/TimeAndScore/TimeUp";
inline constexpr std::string_view kQuestionCard = "Play/QuestionCard";
inline constexpr std::string_view kQuestion = "Play/Question";
inline constexpr std::string_view kAnswers = "Play/Answers";
// Question layout k (for k + 2 numbers), answer button i, and the label each slot carries.
inline std::string Layout(int k) {
    return std::string(kQuestion) + "/Layout" + std::to_string(k);
}
// Layout k's number group, number slot i and its label; its operator group, operator slot i and
// its picture.
inline std::string LayoutNumbers(int k) {
    return Layout(k) + "/Numbers";
}
inline std::string NumberSlot(int k, int i) {
    return LayoutNumbers(k) + "/" + std::to_string(i);
}
inline std::string NumberLabel(int k, int i) {
    return NumberSlot(k, i) + "/Label";
}
inline std::string LayoutOperators(int k) {
    return Layout(k) + "/Operators";
}
inline std::string OperatorSlot(int k, int i) {
    return LayoutOperators(k) + "/" + std::to_string(i);
}
inline std::string OperatorPicture(int k, int i) {
    return OperatorSlot(k, i) + "/Picture";
}
inline std::string Answer(int i) {
    return std::string(kAnswers) + "/" + std::to_string(i);
}
inline std::string AnswerLabel(int i) {
    return Answer(i) + "/Label";
}
// The key that presses answer button i, shown once a keyboard is in use.
inline std::string AnswerKey(int i) {
    return Answer(i) + "/Key";
}
// The sign of how answer button i was marked, a check or a cross, shown while it is marked.
inline std::string AnswerMark(int i) {
    return Answer(i) + "/Mark";
}

inline constexpr std::string_view kEnd = "End";
inline constexpr std::string_view kEndTitle = "End/Title";
inline constexpr std::string_view kEndCard = "End/Card";
inline constexpr std::string_view kEndScore = "End/Card/Score";
inline constexpr std::string_view kEndBest = "End/Card/Best";
inline constexpr std::string_view kEndQuestion = "End/Card/Question";
inline constexpr std::string_view kEndNewBest = "End/Card/NewBest";
// "More time", beside the best after a game played with more time.
inline constexpr std::string_view kEndMoreTime = "End/Card/MoreTime";
inline constexpr std::string_view kHomeButton = "End/HomeButton";
inline constexpr std::string_view kPlayAgainButton = "End/PlayButton";

inline constexpr std::string_view kAds = "Ads";
inline constexpr std::string_view kStartupOverlay = "StartupOverlay";
inline constexpr std::string_view kBadge = "StartupOverlay/Badge";

// Made by the ad client while an ad is up.
inline constexpr std::string_view kBanner = "AdBanner";
inline constexpr std::string_view kInterstitial = "Interstitial";
inline constexpr std::string_view kInterstitialClose = "Interstitial/Close";

}  // namespace snapsum::paths
