#include "platform/sdl/window_icon.h"

#include <SDL.h>

#include <cstddef>
#include <cstring>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/window_icon_pixels.h"  // made by the build from packaging/snapsum.svg

namespace snapsum {

void SetWindowIcon(SDL_Window& window) {
    constexpr int kSize = kWindowIconSize;
    constexpr std::size_t kRowBytes = std::size_t{kSize} * 4;
    static_assert(kWindowIconPixels.size() == kRowBytes * kSize);
    // A surface of SDL's own, filled row by row, as its rows may be longer than the picture's.
    const SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        return;
    }
    auto* rows = static_cast<unsigned char*>(surface->pixels);
    for (std::size_t y = 0; y < std::size_t{kSize}; ++y) {
        std::memcpy(rows + y * static_cast<std::size_t>(surface->pitch),
                    kWindowIconPixels.data() + y * kRowBytes, kRowBytes);
    }
    SDL_SetWindowIcon(&window, surface.get());
}

}  // namespace snapsum
