// What a screen reader is shown of a scene, for a front end with an accessibility layer: the
// headings, texts, buttons and switches in reading order with where each is drawn, and what was
// announced. Plain data: the game builds it from its scene, a front end shows it in its own way
// and hands a button's press back to the game as a tap of its node (or, for a button of the layer
// alone, as the press of a key).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/geometry.h"

namespace snapsum {

struct ReaderItem {
    // A switch is the layer's own (no node, no key): the assist "More time", which the front end
    // turns on and off through the session, drawn only while it has the focus.
    enum class Kind : std::uint8_t { heading, text, button, toggle };
    Kind kind = Kind::text;
    std::string path;  // the node it stands for, which a press of a button taps
    std::string key;   // a button of the layer alone ("" path): the key name its press hands over
    std::string text;  // a text's words, a button's or switch's name
    Rect rect;         // where it is drawn, in canvas units
    bool takesPress = true;  // a button: whether the game would take a press on it now
    // A button's description: words a screen reader says after its name when it has the focus
    // (the question, on the first answer), "" for none.
    std::string description = {};
    bool checked = false;  // a switch: on

    friend bool operator==(const ReaderItem&, const ReaderItem&) = default;
};

// One thing told to a screen reader at its moment. Where the focus has just landed on `button`
// (a new screen's), the focus says it, by that button's name and description, and the live
// region does not; otherwise the live region says it.
struct Announcement {
    std::string text;
    std::string button;  // the path of the button whose focus says it, "" for none

    friend bool operator==(const Announcement&, const Announcement&) = default;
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
    std::uint64_t announced = 0;       // announcements made so far
    std::vector<Announcement> recent;  // the last of them, oldest first

    friend bool operator==(const ReaderView&, const ReaderView&) = default;
};

}  // namespace snapsum
