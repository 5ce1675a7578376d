// The window's caches make a texture only for what is wanted two frames running: a text or shape
// an animation changes on every frame is drawn another way (scaled, or as triangles) rather than
// filling a cache with what is never drawn again.
#pragma once

#include <string>
#include <unordered_set>

namespace snapsum {

class WantedTwoFrames {
public:
    // Notes `key` wanted (and missing) in this frame; whether it was wanted in the frame before.
    bool Want(const std::string& key) {
        now_.insert(key);
        return before_.contains(key);
    }
    // The frame is over: what it wanted is what the next frame finds wanted in the frame before.
    void EndFrame() {
        before_.swap(now_);
        now_.clear();
    }

private:
    std::unordered_set<std::string> before_;
    std::unordered_set<std::string> now_;
};

}  // namespace snapsum
