/*
 * Turns an ordered list of button paths into the one node a key presses, passing over paths that
 * are missing, refused or out of view.
 */
#include "scene/key_target.h"

namespace snapsum {

const Node* KeyTarget(const Scene& scene, const std::vector<std::string>& paths) {
    const Rect canvas{{0.0f, 0.0f}, scene.canvas()};
    for (const std::string& path : paths) {
        const Node* node = scene.Find(path);
        if (node != nullptr && scene.TakesPress(*node) &&
            canvas.Contains(node->CanvasRect().centre())) {
            return node;
        }
    }
    return nullptr;
}

}  // namespace snapsum
