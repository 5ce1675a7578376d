// The game's colours, pictures and type sizes: a clean flat look that reads on the white day
// background and on the dark night one alike, because everything sits on its own card.
#pragma once

#include "scene/geometry.h"
#include "screens/level_canvas_script.h"
#include "screens/start_canvas_script.h"

namespace snapsum::look {

// The colours the screens' own code sets are theirs; the scene starts out in the same ones.
inline constexpr Colour kDayBackground = StartCanvasScript::kDay;
inline constexpr Colour kIndicatorInView = LevelCanvasScript::kInView;
inline constexpr Colour kIndicatorOther = LevelCanvasScript::kOther;

inline constexpr Colour kCard = Colour::Bytes(241, 244, 250);
inline constexpr Colour kInk = Colour::Bytes(45, 52, 68);
inline constexpr Colour kMutedInk = Colour::Bytes(120, 130, 150);
inline constexpr Colour kTitle = Colour::Bytes(140, 158, 197);
inline constexpr Colour kWhite = Colour::Bytes(255, 255, 255);
inline constexpr Colour kAnswer = Colour::Bytes(92, 124, 250);
inline constexpr Colour kGo = Colour::Bytes(46, 196, 130);
inline constexpr Colour kEasy = Colour::Bytes(46, 196, 130);
inline constexpr Colour kMedium = Colour::Bytes(255, 159, 67);
inline constexpr Colour kHard = Colour::Bytes(238, 82, 83);
inline constexpr Colour kRound = Colour::Bytes(92, 124, 250);
inline constexpr Colour kOperator = Colour::Bytes(255, 159, 67);
inline constexpr Colour kTimerFill = Colour::Bytes(255, 183, 77);
inline constexpr Colour kTimerTrack = Colour::Bytes(222, 228, 238);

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
