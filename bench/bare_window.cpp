// The baseline of bench/run: a bare SDL2 window of the game's size with the game's renderer
// flags. `bare_window idle` presents once, then again only for a key press; `bare_window play`
// clears and presents 60 times a second. Both run until the window is closed (or SIGTERM).
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

void Paint(SDL_Renderer* renderer, Uint8 shade) {
    SDL_SetRenderDrawColor(renderer, shade, 241, 246, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    const bool play = argc > 1 && std::strcmp(argv[1], "play") == 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    Uint8 shade = 238;
    Paint(renderer, shade);
    const Uint64 ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
    Uint64 deadline = SDL_GetPerformanceCounter() + ticksPerFrame;
    for (bool running = true; running;) {
        SDL_Event event;
        bool got = false;
        if (play) {
            const Uint64 now = SDL_GetPerformanceCounter();
            const Uint64 left = deadline > now ? deadline - now : 0;
            const int ms = static_cast<int>(left * 1000 / SDL_GetPerformanceFrequency());
            got = ms > 0 ? SDL_WaitEventTimeout(&event, ms) != 0 : SDL_PollEvent(&event) != 0;
        } else {
            got = SDL_WaitEvent(&event) != 0;
        }
        bool redraw = false;
        if (got) {
            running = event.type != SDL_QUIT;
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                shade = static_cast<Uint8>(shade ^ 16u);
                redraw = true;
            }
        }
        if (play && SDL_GetPerformanceCounter() + ticksPerFrame / 20 >= deadline) {
            deadline += ticksPerFrame;
            redraw = true;
        }
        if (running && redraw) {
            Paint(renderer, shade);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
