// Preloaded (LD_PRELOAD) into the game or the bare window by bench/run: writes a line to the file
// $SNAPSUM_STAMPS for every SDL_RenderPresent ("P monotonic-ns process-cpu-ns"), every key press
// taken from SDL's queue ("K monotonic-ns sdl-ticks-now-ms event-timestamp-ms") and every return
// from a wait for events ("W monotonic-ns"), so the runner can measure frames, CPU and latency
// without the program's help.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::FILE* Out() {
    static std::FILE* const out = [] {
        const char* path = std::getenv("SNAPSUM_STAMPS");
        std::FILE* file = path != nullptr ? std::fopen(path, "w") : nullptr;
        if (file != nullptr) {
            static char buffer[1 << 16];
            std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
        }
        return file;
    }();
    return out;
}

long long Nanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void StampKey(const SDL_Event* event) {
    if (event != nullptr && event->type == SDL_KEYDOWN && event->key.repeat == 0 &&
        Out() != nullptr) {
        std::fprintf(Out(), "K %lld %llu %u\n", Nanoseconds(CLOCK_MONOTONIC),
                     static_cast<unsigned long long>(SDL_GetTicks64()), event->key.timestamp);
    }
}

void StampWake() {
    if (Out() != nullptr) {
        std::fprintf(Out(), "W %lld\n", Nanoseconds(CLOCK_MONOTONIC));
    }
}

struct FlushAtExit {
    ~FlushAtExit() {
        if (Out() != nullptr) {
            std::fflush(Out());
        }
    }
} flushAtExit;

}  // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto real = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(renderer);
    if (Out() != nullptr) {
        std::fprintf(Out(), "P %lld %lld\n", Nanoseconds(CLOCK_MONOTONIC),
                     Nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
        // The runner reads the first present while the program runs.
        static bool first = true;
        if (first) {
            first = false;
            std::fflush(Out());
        }
    }
}

int SDL_PollEvent(SDL_Event* event) {
    static const auto real = Next<int (*)(SDL_Event*)>("SDL_PollEvent");
    const int got = real(event);
    if (got != 0) {
        StampKey(event);
    }
    return got;
}

int SDL_WaitEvent(SDL_Event* event) {
    static const auto real = Next<int (*)(SDL_Event*)>("SDL_WaitEvent");
    const int got = real(event);
    StampWake();
    if (got != 0) {
        StampKey(event);
    }
    return got;
}

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    static const auto real = Next<int (*)(SDL_Event*, int)>("SDL_WaitEventTimeout");
    const int got = real(event, timeout);
    StampWake();
    if (got != 0) {
        StampKey(event);
    }
    return got;
}

}  // extern "C"
