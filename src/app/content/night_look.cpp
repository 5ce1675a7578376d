#include "app/content/night_look.h"

#include "app/content/look.h"
#include "game/screens/game_mng.h"
#include "scene/scene.h"

namespace snapsum {

namespace {

bool NightNow() {
    const GameMng* game = GameMng::Instance();
    return game != nullptr && game->m_isNightMode;
}

// Sets `colour` to its look in the mode given; true if that changed it.
bool Recolour(Colour& colour, bool night) {
    const Colour wanted = look::InMode(colour, night);
    if (wanted == colour) {
        return false;
    }
    colour = wanted;
    return true;
}

// By index, as the scene's own walks go: every node, whether shown or not.
bool RecolourSubtree(Node& node, bool night) {
    bool changed = false;
    if (Text* text = node.text()) {
        changed |= Recolour(text->colour, night);
    }
    if (Image* image = node.image()) {
        Colour fill = image->colour();
        if (Recolour(fill, night)) {
            image->SetColour(fill);
            changed = true;
        }
        changed |= Recolour(image->outline, night);
    }
    if (Slider* slider = node.slider()) {
        changed |= Recolour(slider->fill, night);
        changed |= Recolour(slider->track, night);
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        changed |= RecolourSubtree(*node.child(i), night);
    }
    return changed;
}

}  // namespace

void NightLook::Start() {
    Apply(NightNow());
}

void NightLook::Update(float /*dt*/) {
    if (NightNow() != night_) {
        Apply(!night_);
    }
}

void NightLook::Apply(bool night) {
    night_ = night;
    if (RecolourSubtree(scene().root(), night)) {
        scene().MarkChanged();
    }
}

}  // namespace snapsum
