// What a screen reader finds of the game: the whole view a front end's accessibility layer shows
// (the headings, texts and buttons in reading order, where each is drawn and what takes a press),
// in the spoken forms of app/reader/spoken.h, with what the announcer (app/reader/announcer.h) has
// said.
#pragma once

#include <string_view>

#include "app/reader/announcer.h"
#include "scene/reader_view.h"
#include "scene/scene.h"

namespace snapsum {

// The names of the two buttons of the reader alone, which press the keys that swipe the level
// pages, since a screen reader's user cannot swipe.
inline constexpr std::string_view kNextLevel = "Next level";
inline constexpr std::string_view kPreviousLevel = "Previous level";
// The name of the reader's switch of the assist more time, on the start screen after Play.
inline constexpr std::string_view kMoreTime = "More time";

// Everything on the screen that a screen reader finds, in reading order (top to bottom, then left
// to right; the switch "More time" right after Play), and what `announcer` has announced. The best
// score's button, which does nothing, is found as a text. The first answer is described by the
// question, and a level button by where its page is among the pages and its rule.
ReaderView AccessibleView(const Scene& scene, const Announcer& announcer);

}  // namespace snapsum
