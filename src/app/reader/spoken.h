// The game as a screen reader says it, made from the scene's own nodes and texts: the texts in
// words, the name of each button, the question and the level page in view. The announcer
// (app/reader/announcer.h) says them at their moments, and the reader's view
// (app/reader/accessible.h) shows them.
#pragma once

#include <string>
#include <string_view>

#include "scene/node.h"
#include "scene/scene.h"

namespace snapsum {

// A text of the game as it is said: the signs + − × ÷ = as "plus", "minus", "times", "divided
// by", "equals", a minus sign before a number as "minus" ("-4" is "minus 4"), a line break, a
// middle dot or two signs in a row as ", " ("+  −  and  ×" is "plus, minus and times"), and a
// lone colon or semicolon put back against the word before it.
std::string Spoken(std::string_view text);

// The text of the label at `path` as it is said, "" where there is none.
std::string SpokenLabel(const Scene& scene, std::string_view path);

// The name a screen reader gives the button of `node`: the name the scene builder gave it, in
// words ("Play", "Night mode", "Sound off", "Answer 2: minus 4", "Easy: two or three numbers,
// plus and minus"); a button given none is named by its labels. "" for a node without a button.
std::string ButtonName(const Node& node);

// What the button at `path` says after its name when it has the focus: the question, on the
// first answer (where a new question puts the focus); where a level card's page is among the
// pages, and its rule, on its level button (where the level select puts the focus). "" for
// another.
std::string ButtonDescription(const Scene& scene, const std::string& path);

// The question on the play screen in words, "7 minus 2 times 3 plus 1", or "" while none is.
std::string SpokenQuestion(const Scene& scene);

// How many level pages the level select has.
int LevelPageCount(const Scene& scene);
// The level page in view (0 easy, 1 medium, 2 hard) while the level select is up, else -1.
int LevelPageInView(const Scene& scene);
// The level page `page` in words, from its card: "Medium, level 2 of 3: up to four numbers,
// plus, minus and times".
std::string SpokenLevelPage(const Scene& scene, int page);

// Shown to the eye: active, drawn with its centre on the canvas, and not under a shown ad
// unless part of it.
bool OnScreen(const Scene& scene, const Node* node);

}  // namespace snapsum
