// The last whole seconds of a timed question, which a player is told of without looking at the
// bar: a soft tick at each (SoundCues) and the first of them said by the live region (Announcer).
// The whole seconds left are counted as the screen reader's text of them is: 3 while more than 2
// and at most 3 are left, so the tick of "3" comes as the time reaches 3 s.
#pragma once

namespace snapsum {

inline constexpr int kLastSeconds = 3;

// The whole seconds left of the question being timed, rounded up; 0 while no question is timed
// and once its time is out.
int WholeSecondsLeft();

// The whole seconds left, followed frame by frame.
class LastSecondsWatch {
public:
    struct Reached {
        int seconds = 0;     // the whole seconds just reached, 1 to kLastSeconds; 0 for none
        bool first = false;  // the first of the question's last seconds
    };

    // Called once a frame: whether the whole seconds left have just come down to one of the
    // last kLastSeconds. A question timed anew starts again.
    Reached Next();

private:
    int last_ = 0;
};

}  // namespace snapsum
