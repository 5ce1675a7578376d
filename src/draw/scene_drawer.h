// Draws the scene's node tree with a painter: every effectively active node in scene order,
// under the transform and alpha of its animations. It reads the tree and keeps no state.
#pragma once

#include <functional>
#include <string_view>

#include "draw/painter.h"
#include "scene/geometry.h"
#include "scene/node.h"

namespace snapsum {

// Draws the picture `picture` inside `box` (the image's layout rectangle: the painter maps it);
// `colour` is the image's own colour, already drawn as the shape behind the picture. Returns
// false for a picture it does not know, which then shows nothing.
using PictureLibrary =
    std::function<bool(std::string_view picture, Painter& painter, Rect box, Colour colour)>;

// Per node, in this order: the image (its shape in its colour, then its picture), the slider
// (track, then the fill for the value clamped to 0..1), the text. An inactive node hides its
// subtree; so does one that its animations have shrunk to nothing or made transparent.
void DrawScene(const Node& root, Painter& painter, const PictureLibrary& pictures);

// The colour to show around the canvas: the topmost opaque image that covers the whole canvas,
// or `fallback` when none does.
Colour BackdropColour(const Node& root, Colour fallback);

}  // namespace snapsum
