// What a screen reader is told of the game, made from the scene's own nodes and texts: the name
// of each button, the question and the other texts in words, and the whole view a front end's
// accessibility layer shows (the headings, texts and buttons in reading order). What is
// announced, and when, is the Announcer's (app/announcer.h).
#pragma once

#include <string>
#include <string_view>

#include "scene/node.h"
#include "scene/reader_view.h"
#include "scene/scene.h"

namespace snapsum {

class Announcer;

// A text of the game as it is said: the signs + − × ÷ = as "plus", "minus", "times", "divided
// by", "equals", a minus sign before a number as "minus" ("-4" is "minus 4"), a line break, a
// middle dot or two signs in a row as ", " ("+  −  and  ×" is "plus, minus and times"), and a
// lone colon or semicolon put back against the word before it.
std::string Spoken(std::string_view text);

// The text of the label at `path` as it is said, "" where there is none.
std::string SpokenLabel(const Scene& scene, std::string_view path);

// The name a screen reader gives the button of `node`, saying the state where the button shows
// one: "Play", "Night mode", "Sound off", "Answer 2: minus 4", the level cards from their own
// texts ("Easy: two or three numbers, plus and minus"); another button is named by its labels.
// "" for a node without a button.
std::string ControlName(const Node& node);

// The question on the play screen in words, "7 minus 2 times 3 plus 1", or "" while none is.
std::string SpokenQuestion(const Scene& scene);

// The level page in view (0 easy, 1 medium, 2 hard) while the level select is up, else -1.
int LevelPageInView(const Scene& scene);
// The level page `page` in words, from its card: "Medium, level 2 of 3: up to four numbers,
// plus, minus and times".
std::string SpokenLevelPage(const Scene& scene, int page);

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
