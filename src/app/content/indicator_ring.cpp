/*
 * Matches each indicator's outline width to its current colour, so the ring needs no page number
 * of its own.
 */
#include "app/content/indicator_ring.h"

#include "app/content/look.h"
#include "scene/scene.h"

namespace snapsum {

void IndicatorRing::Fit() {
    bool changed = false;
    for (std::size_t i = 0; i < indicators_->childCount(); ++i) {
        Image* dot = indicators_->child(i)->image();
        if (dot == nullptr) {
            continue;
        }
        const float width =
            dot->colour() == look::kIndicatorInView ? look::kInViewRingWidth : look::kOutlineWidth;
        if (dot->outlineWidth != width) {
            dot->outlineWidth = width;
            changed = true;
        }
    }
    // This runs every frame, so the scene is marked only when some width really differed.
    if (changed) {
        scene().MarkChanged();
    }
}

}  // namespace snapsum
