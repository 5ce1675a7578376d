/*
 * Turns an SDL key into its name in stages: a switch for the named keys, then the keypad digits,
 * then printable ASCII, and an empty string for whatever is left.
 */
#include "platform/sdl/key_name.h"

namespace snapsum {

std::string KeyName(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Enter";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_AC_BACK:
            return "GoBack";
        case SDLK_LEFT:
            return "ArrowLeft";
        case SDLK_RIGHT:
            return "ArrowRight";
        case SDLK_UP:
            return "ArrowUp";
        case SDLK_DOWN:
            return "ArrowDown";
        case SDLK_TAB:
            return "Tab";
        case SDLK_BACKSPACE:
            return "Backspace";
        default:
            break;
    }
    // SDL numbers the keypad 1 to 9 in a row with 0 after 9, so 3 is '1' + 2 and 0 needs its own
    // test. Num Lock is not consulted.
    if (key.sym >= SDLK_KP_1 && key.sym <= SDLK_KP_9) {
        return std::string(1, static_cast<char>('1' + (key.sym - SDLK_KP_1)));
    }
    if (key.sym == SDLK_KP_0) {
        return "0";
    }
    // The printable keys are their characters; a letter with Shift (or Caps Lock) in capitals.
    if (key.sym >= SDLK_SPACE && key.sym < SDLK_DELETE) {
        char c = static_cast<char>(key.sym);
        // Shift and Caps Lock together cancel out, giving "m"; other characters ignore both, so
        // Shift+1 stays "1".
        const bool upper = ((key.mod & KMOD_SHIFT) != 0) != ((key.mod & KMOD_CAPS) != 0);
        if (upper && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        return std::string(1, c);
    }
    return {};
}

}  // namespace snapsum
