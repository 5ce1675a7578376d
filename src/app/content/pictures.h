// The game's pictures, drawn as vector shapes: the four operators and the icons of the menus.
#pragma once

#include <string_view>

#include "draw/painter.h"
#include "draw/scene_drawer.h"

namespace snapsum {

// Draws `picture` centred in `box`, on the image whose colour is `fill`: in white, or in dark
// ink on a light fill. False, and nothing drawn, for an id it does not know.
bool DrawPicture(std::string_view picture, Painter& painter, Rect box, Colour fill);

// The ink of a picture on `fill`.
Colour PictureInk(Colour fill);

// DrawPicture, for the scene drawer.
PictureLibrary GamePictures();

}  // namespace snapsum
