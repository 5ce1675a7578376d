// The window names its keys as the browser does, so that one key table serves both.
#include "platform/sdl/key_name.h"

#include <gtest/gtest.h>

namespace snapsum {
namespace {

TEST(KeyNameTest, NamesKeysAsTheBrowserDoes) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        const char* name;
    };
    // The keypad and main keys share names, so Enter on either gives "Enter". Shift and Caps Lock
    // cancel out on a letter: either one alone gives the capital, both together give "s" again.
    const Case cases[] = {
        {SDLK_1, KMOD_NONE, "1"},
        {SDLK_KP_4, KMOD_NONE, "4"},
        {SDLK_KP_0, KMOD_NONE, "0"},
        {SDLK_RETURN, KMOD_NONE, "Enter"},
        {SDLK_KP_ENTER, KMOD_NONE, "Enter"},
        {SDLK_SPACE, KMOD_NONE, " "},
        {SDLK_ESCAPE, KMOD_NONE, "Escape"},
        {SDLK_AC_BACK, KMOD_NONE, "GoBack"},
        {SDLK_LEFT, KMOD_NONE, "ArrowLeft"},
        {SDLK_RIGHT, KMOD_NONE, "ArrowRight"},
        {SDLK_m, KMOD_NONE, "m"},
        {SDLK_m, KMOD_LSHIFT, "M"},
        {SDLK_s, KMOD_CAPS, "S"},
        {SDLK_s, KMOD_CAPS | KMOD_RSHIFT, "s"},
        {SDLK_F1, KMOD_NONE, ""},
        {SDLK_LSHIFT, KMOD_NONE, ""},
    };
    for (const Case& c : cases) {
        // Zeroed first, so the scancode stays SDL_SCANCODE_UNKNOWN and the name has to come from
        // sym and mod alone.
        SDL_Keysym key{};
        key.sym = c.sym;
        key.mod = c.mod;
        // SDL's name ignores the modifiers, so a failure in either "s" row prints the same label;
        // the expected value tells them apart.
        EXPECT_EQ(KeyName(key), c.name) << SDL_GetKeyName(c.sym);
    }
}

}  // namespace
}  // namespace snapsum
