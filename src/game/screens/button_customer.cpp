#include "game/screens/button_customer.h"

#include "game/screens/level_canvas_script.h"

namespace snapsum {

void ButtonCustomer::OnEnable() {
    pointerClick = false;
    timeCount = 0.0f;
}

// Timed in whole frames: a release in the frame of the press counts 0 s.
void ButtonCustomer::Update(float dt) {
    if (pointerClick) {
        timeCount += dt;
    }
}

void ButtonCustomer::PointerDown() {
    timeCount = 0.0f;
    pointerClick = true;
}

void ButtonCustomer::PointerUp(int number) {
    if (timeCount < kTapSeconds) {
        levelCanvasScript->Click_Button_PlayLevel(number);
    }
    pointerClick = false;
    timeCount = 0.0f;
}

void ButtonCustomer::PointerCancel() {
    pointerClick = false;
    timeCount = 0.0f;
}

}  // namespace snapsum
