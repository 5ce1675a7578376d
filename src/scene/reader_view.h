// What a screen reader is shown of a scene, for a front end with an accessibility layer: the
// headings, texts and buttons in reading order with where each is drawn, and what was announced.
// Plain data: the game builds it from its scene, a front end shows it in its own way and hands a
// button's press back to the game as a tap of its node (or, for a button of the layer alone, as
// the press of a key).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/geometry.h"

namespace snapsum {

struct ReaderItem {
    enum class Kind : std::uint8_t { heading, text, button };
    Kind kind = Kind::text;
    std::string path;  // the node it stands for, which a press of a button taps
    std::string key;   // a button of the layer alone ("" path): the key name its press hands over
    std::string text;  // a text's words, a button's name
    Rect rect;         // where it is drawn, in canvas units
    bool takesPress = true;  // a button: whether the game would take a press on it now

    friend bool operator==(const ReaderItem&, const ReaderItem&) = default;
};

struct ReaderView {
    std::vector<ReaderItem> items;  // in reading order
    // What is up (a screen, a question): when it changes, the focus goes to the button of `focus`,
    // or to the first button where `focus` is "".
    std::string screen;
    // The path of the button that the Enter key presses on this screen, where one of the items
    // is that button: the focus lands there, so Enter on the focused button and the game's
    // Enter are the same press.
    std::string focus;
    std::uint64_t announced = 0;      // announcements made so far
    std::vector<std::string> recent;  // the last of them, oldest first

    friend bool operator==(const ReaderView&, const ReaderView&) = default;
};

}  // namespace snapsum
