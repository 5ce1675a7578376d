// The floors of bench/run: an SDL2 window of the game's size with the game's renderer flags.
// `bare_window idle` presents once, then again only for a key press; `bare_window play` clears
// and presents 60 times a second. Both run until the window is closed (or SIGTERM).
// Built a second time as `text_window` (BENCH_TEXT_FLOOR): the same window, which also opens
// the game's font as the game finds it (DejaVu Sans where Debian puts it, else through
// fontconfig) with TTF_OpenFont at the game's size, unhinted, renders one string with
// TTF_RenderUTF8_Blended into a texture before its first present and copies it in every present:
// what any window that shows a line of the game's text pays at least, in memory and at start.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#ifdef BENCH_TEXT_FLOOR
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#endif

namespace {

#ifdef BENCH_TEXT_FLOOR
// The game's regular face, found as the game finds it; the path is copied into `path`.
bool FindFont(char* path, std::size_t size) {
    constexpr const char* kDebian = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    struct stat file {};
    if (stat(kDebian, &file) == 0 && S_ISREG(file.st_mode)) {
        std::snprintf(path, size, "%s", kDebian);
        return true;
    }
    if (FcInit() == FcFalse) {
        return false;
    }
    bool found = false;
    if (FcPattern* wanted =
            FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"))) {
        FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, wanted, &result)) {
            FcChar8* name = nullptr;
            if (result == FcResultMatch &&
                FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) {
                std::snprintf(path, size, "%s", reinterpret_cast<const char*>(name));
                found = true;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(wanted);
    }
    FcFini();
    return found;
}

// The one line of text, rendered once.
SDL_Texture* RenderLine(SDL_Renderer* renderer, SDL_Rect& where) {
    char path[4096];
    if (TTF_Init() != 0 || !FindFont(path, sizeof path)) {
        std::fprintf(stderr, "text_window: no font (%s)\n", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path, 32);
    if (font == nullptr) {
        std::fprintf(stderr, "text_window: %s: %s\n", path, TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_NONE);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, "Snapsum 7 + 8 = 15", SDL_Color{40, 44, 52, 255});
    TTF_CloseFont(font);
    if (surface == nullptr) {
        std::fprintf(stderr, "text_window: %s\n", TTF_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    where = SDL_Rect{40, 40, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        std::fprintf(stderr, "text_window: %s\n", SDL_GetError());
    }
    return texture;
}
#endif

struct Window {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* line = nullptr;
    SDL_Rect lineAt{};
};

void Paint(const Window& window, Uint8 shade) {
    SDL_SetRenderDrawColor(window.renderer, shade, 241, 246, 255);
    SDL_RenderClear(window.renderer);
    if (window.line != nullptr) {
        SDL_RenderCopy(window.renderer, window.line, nullptr, &window.lineAt);
    }
    SDL_RenderPresent(window.renderer);
}

}  // namespace

int main(int argc, char** argv) {
    const bool play = argc > 1 && std::strcmp(argv[1], "play") == 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* sdlWindow =
        SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    Window window;
    window.renderer = sdlWindow != nullptr
                          ? SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_PRESENTVSYNC)
                          : nullptr;
    if (window.renderer == nullptr) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
#ifdef BENCH_TEXT_FLOOR
    window.line = RenderLine(window.renderer, window.lineAt);
    if (window.line == nullptr) {
        return 1;
    }
#endif
    Uint8 shade = 238;
    Paint(window, shade);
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
            Paint(window, shade);
        }
    }
    if (window.line != nullptr) {
        SDL_DestroyTexture(window.line);
    }
    SDL_DestroyRenderer(window.renderer);
    SDL_DestroyWindow(sdlWindow);
#ifdef BENCH_TEXT_FLOOR
    TTF_Quit();
#endif
    SDL_Quit();
    return 0;
}
