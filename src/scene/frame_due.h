// When the scene next needs a frame: now (something moves or counts on every frame), at a time
// on its clock (the earliest timed work that changes something), or never (until input comes).
#pragma once

#include <algorithm>
#include <cstdint>

namespace snapsum {

struct FrameDue {
    enum class Kind : std::uint8_t { now, at, never };
    Kind kind = Kind::never;
    double time = 0.0;  // for `at`: a time on the scene's clock

    static constexpr FrameDue Now() { return {Kind::now, 0.0}; }
    static constexpr FrameDue At(double time) { return {Kind::at, time}; }
    static constexpr FrameDue Never() { return {Kind::never, 0.0}; }

    bool now() const { return kind == Kind::now; }
    bool never() const { return kind == Kind::never; }
    // The earlier of the two.
    FrameDue Or(FrameDue other) const {
        if (kind == Kind::now || other.kind == Kind::never) {
            return *this;
        }
        if (other.kind == Kind::now || kind == Kind::never) {
            return other;
        }
        return At(std::min(time, other.time));
    }
    friend bool operator==(const FrameDue&, const FrameDue&) = default;
};

}  // namespace snapsum
