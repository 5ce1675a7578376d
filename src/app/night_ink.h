// A bit of the scene's look: a text drawn straight on the background takes the ink of the colour
// mode in force, since no one ink reads on both the white day background and the dark night one.
#pragma once

#include "game/screens/game_mng.h"
#include "scene/component.h"
#include "scene/node.h"
#include "scene/scene.h"

namespace snapsum {

class NightInk final : public Component {
public:
    // `text` keeps its own colour by day and takes `night` by night.
    NightInk(Text& text, Colour night) : text_(&text), day_(text.colour), night_(night) {}
    std::string_view TypeName() const override { return "NightInk"; }

private:
    void Update(float /*dt*/) override {
        const GameMng* game = GameMng::Instance();
        const Colour ink = game != nullptr && game->m_isNightMode ? night_ : day_;
        if (!(text_->colour == ink)) {
            text_->colour = ink;
            scene().MarkChanged();
        }
    }

    Text* text_;
    Colour day_;
    Colour night_;
};

}  // namespace snapsum
