// The game's colours, pictures and type sizes: a clean flat look that reads on the white day
// background and on the dark night one alike. What sits straight on the background has a colour
// of at least 3:1 against both (its luminance between 0.16 and 0.30) or an outline that has;
// text is at least 4.5:1 against what it is drawn on (3:1 when large, as drawn on a phone 360
// CSS pixels wide). By night the light surfaces (cards, the score panel, the countdown's track)
// turn dark and their inks light, through one table of day colours and their night twins. How
// an answer went shows by a sign as well as by colour. A test checks it all.
#pragma once

#include "game/screens/level_canvas_script.h"
#include "game/screens/start_canvas_script.h"
#include "scene/geometry.h"

namespace snapsum::look {

// The colours the screens' own code sets are theirs; the scene starts out in the same ones.
inline constexpr Colour kDayBackground = StartCanvasScript::kDay;
inline constexpr Colour kIndicatorInView = LevelCanvasScript::kInView;
inline constexpr Colour kIndicatorOther = LevelCanvasScript::kOther;

inline constexpr Colour kCard = Colour::Bytes(241, 244, 250);
inline constexpr Colour kInk = Colour::Bytes(45, 52, 68);
// Small secondary texts, on a card or straight on the background.
inline constexpr Colour kMutedInk = Colour::Bytes(88, 96, 116);
inline constexpr Colour kTitle = Colour::Bytes(92, 124, 250);
inline constexpr Colour kWhite = Colour::Bytes(255, 255, 255);
inline constexpr Colour kAnswer = Colour::Bytes(92, 124, 250);
inline constexpr Colour kGo = Colour::Bytes(24, 140, 86);
inline constexpr Colour kEasy = Colour::Bytes(24, 140, 86);
inline constexpr Colour kMedium = Colour::Bytes(200, 90, 10);
inline constexpr Colour kHard = Colour::Bytes(220, 60, 60);
inline constexpr Colour kRound = Colour::Bytes(92, 124, 250);
inline constexpr Colour kOperator = Colour::Bytes(214, 96, 0);
inline constexpr Colour kTimerFill = Colour::Bytes(60, 90, 200);
inline constexpr Colour kTimerTrack = Colour::Bytes(222, 228, 238);
// The countdown's last second and a half.
inline constexpr Colour kTimerWarning = Colour::Bytes(200, 40, 40);
inline constexpr float kTimerWarningSeconds = 1.5f;
// Around cards and the page indicators, which would not stand out from the background alone.
inline constexpr Colour kOutline = Colour::Bytes(120, 130, 150);
inline constexpr float kOutlineWidth = 6.0f;
// The page indicator in view is told from the others by its shape too, not by its colour alone
// (the level-select screen's own, which is near the day background's): it wears a wide ring of
// the outline's colour, a filled band that stands out from either background.
inline constexpr float kIndicatorSide = 44.0f;
inline constexpr float kInViewRingWidth = 14.0f;
// How an answer played out: the button pressed, and the right one.
inline constexpr Colour kMarkRight = Colour::Bytes(22, 140, 70);
inline constexpr Colour kMarkWrong = Colour::Bytes(220, 60, 60);
// The sign on a marked button (a check or a cross), which reads without telling the two colours
// apart.
inline constexpr Colour kMarkInk = Colour::Bytes(255, 255, 255);
// The answer keys' hints, on an answer button in its own colour or either mark's.
inline constexpr Colour kKeyInk = Colour::Bytes(0, 0, 0);
// "Time!" on the score panel, in the countdown's last colour.
inline constexpr Colour kTimeUp = kTimerWarning;
inline constexpr Colour kNewBest = kGo;

// The night look: a card, the score panel and the countdown's track take a dark surface a shade
// above the night background (the outline still marks their edge), and the inks on them turn
// light. The level buttons and names keep their colours, at 3:1 on the night card as on the
// day one. The countdown's colours turn lighter, to read on the dark track.
inline constexpr Colour kNightCard = Colour::Bytes(38, 44, 56);
inline constexpr Colour kNightInk = Colour::Bytes(222, 227, 236);
inline constexpr Colour kNightMutedInk = Colour::Bytes(160, 170, 190);
inline constexpr Colour kNightTimerTrack = Colour::Bytes(24, 28, 36);
inline constexpr Colour kNightTimerFill = Colour::Bytes(110, 140, 240);
inline constexpr Colour kNightTimerWarning = Colour::Bytes(240, 96, 96);

// Every colour of the day look that changes by night, beside its night twin. What is not here
// keeps its colour in both looks: the colours the screens' own code sets (the background, the
// page indicators), the buttons' faces, the pictures. Each side's colours are distinct and no
// night twin is a colour of the day look (a test checks it), so either look's colour tells
// which look it belongs to.
struct NightTwin {
    Colour day;
    Colour night;
};
inline constexpr NightTwin kNightTwins[] = {
    {kCard, kNightCard},
    {kInk, kNightInk},
    {kMutedInk, kNightMutedInk},
    {kTimerTrack, kNightTimerTrack},
    {kTimerFill, kNightTimerFill},
    {kTimerWarning, kNightTimerWarning},  // kTimeUp too: "Time!" on the score panel
};

// `colour`, of either look, as the look of the mode given shows it.
constexpr Colour InMode(Colour colour, bool night) {
    for (const NightTwin& twin : kNightTwins) {
        if (colour == (night ? twin.day : twin.night)) {
            return night ? twin.night : twin.day;
        }
    }
    return colour;
}

// Picture ids; the desktop front end draws each as vector shapes.
inline constexpr const char* kPlus = "op_plus";
inline constexpr const char* kMinus = "op_minus";
inline constexpr const char* kTimes = "op_times";
inline constexpr const char* kDivide = "op_divide";
inline constexpr const char* kSun = "icon_sun";
inline constexpr const char* kMoon = "icon_moon";
inline constexpr const char* kSoundOn = "icon_sound_on";
inline constexpr const char* kSoundOff = "icon_sound_off";
inline constexpr const char* kRate = "icon_rate";
inline constexpr const char* kBest = "icon_best";
inline constexpr const char* kHome = "icon_home";
inline constexpr const char* kReplay = "icon_replay";
inline constexpr const char* kBack = "icon_back";
inline constexpr const char* kPlay = "icon_play";

}  // namespace snapsum::look
