// Single-instance bases for the game's managers and the screens other components call.
// A component registers when it is created; a second one of the same class removes itself
// (Singleton) or its whole node (PersistentSingleton). A slot never hands out a destroyed
// component: when the registered instance is destroyed the slot is emptied, so a fresh scene can
// be built in the same process.
#pragma once

#include "scene/component.h"
#include "scene/node.h"

namespace snapsum {

template <class T>
class Singleton : public Component {
public:
    // The registered instance, or nullptr. Creates and searches nothing.
    static T* Instance() { return _instance; }

private:
    void Awake() final {
        if (_instance != nullptr && _instance != this) {
            Destroy();
            return;
        }
        _instance = static_cast<T*>(this);
    }
    void OnDestroy() final {
        if (_instance == this) {
            _instance = nullptr;
        }
    }

    static inline T* _instance = nullptr;
};

// Like Singleton, for objects meant to outlive a change of scene: a second one destroys its
// whole node, and the first one's node is marked to survive. Nothing in the game derives from it
// yet; the game has one scene.
template <class T>
class PersistentSingleton : public Component {
public:
    static T* Instance() { return _instance; }

private:
    void Awake() final {
        if (_instance != nullptr && _instance != this) {
            node().Destroy();
            return;
        }
        _instance = static_cast<T*>(this);
        node().persistent = true;
    }
    void OnDestroy() final {
        if (_instance == this) {
            _instance = nullptr;
        }
    }

    static inline T* _instance = nullptr;
};

}  // namespace snapsum
