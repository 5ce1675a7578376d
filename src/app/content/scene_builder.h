// Builds the game's one scene: every panel, node, name, position and look. The node paths are
// listed in docs/scene.md; scripts and the desktop front end address nodes by them.
#pragma once

#include "scene/scene.h"

namespace snapsum {

// The layout canvas the game is laid out on, in layout units: a phone held upright.
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;
inline constexpr Vec2 kCanvas{kCanvasWidth, kCanvasHeight};

// Lengths of the scene's "On" animations, in seconds (documented with the paths).
inline constexpr float kPanelFadeSeconds = 0.25f;
inline constexpr float kPopSeconds = 0.2f;
inline constexpr float kAnswerOutSeconds = 0.4f;
// The share of an answer's play-out for which the answer buttons stay as they are, so that the
// marks can be read (the question stays the whole play-out).
inline constexpr float kAnswerHoldShare = 0.5f;
inline constexpr float kPanelSlideSeconds = 0.25f;
inline constexpr float kPanelOutSeconds = 0.45f;
inline constexpr float kIntroFadeSeconds = 0.6f;

// Fills an empty, not yet launched scene. Launch it afterwards (Scene::Launch).
void BuildScene(Scene& scene);

}  // namespace snapsum
