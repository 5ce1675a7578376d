// The game's colours, pictures and type sizes: a clean flat look that reads on the white day
// background and on the dark night one alike. What sits straight on the background has a colour
// of at least 3:1 against both (its luminance between 0.16 and 0.30) or an outline that has;
// text is at least 4.5:1 against what it is drawn on (3:1 when large, as drawn on a phone 360
// CSS pixels wide), and a small text straight on the background has an ink for each colour
// mode. How an answer went shows by a sign as well as by colour. A test checks it all.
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
// Small secondary texts, on a card or (by day) the white background.
inline constexpr Colour kMutedInk = Colour::Bytes(88, 96, 116);
// The same texts straight on the night background.
inline constexpr Colour kNightMutedInk = Colour::Bytes(160, 170, 190);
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
// How an answer played out: the button pressed, and the right one.
inline constexpr Colour kMarkRight = Colour::Bytes(22, 140, 70);
inline constexpr Colour kMarkWrong = Colour::Bytes(220, 60, 60);
// The sign on a marked button (a check or a cross), which reads without telling the two colours
// apart.
inline constexpr Colour kMarkInk = Colour::Bytes(255, 255, 255);
// The answer keys' hints, on an answer button in its own colour or either mark's.
inline constexpr Colour kKeyInk = Colour::Bytes(0, 0, 0);
inline constexpr Colour kTimeUp = Colour::Bytes(200, 40, 40);
inline constexpr Colour kNewBest = kGo;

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
