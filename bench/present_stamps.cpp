// Preloaded (LD_PRELOAD) into the game or a floor program by bench/run: writes a line to the file
// $SNAPSUM_STAMPS for every SDL_RenderPresent, every key press taken from SDL's queue and every
// return from a wait for events, so the runner can measure frames, CPU, pixels and latency
// without the program's help:
//   P monotonic-ns process-cpu-ns main-thread-cpu-ns pixels
//   K monotonic-ns sdl-ticks-now-ms event-timestamp-ms
//   W monotonic-ns
// A present's main-thread CPU is the calling thread's (CLOCK_THREAD_CPUTIME_ID, the counter
// /proc/PID/task/PID/schedstat shows), or -1 when the present is not made on the main thread.
// Its pixels are those the draws since the last present covered: the target rectangles of fills
// and copies and the triangles of geometry, each clipped to the viewport and the clip rectangle
// and scaled to output pixels, and a clear as the whole target. Overlapping draws count once
// each (they are shaded once each); points and lines are not counted (the game draws none).
// SDL's own calls from one of these functions to another do not pass through here (they go
// through its dynamic API table to its internal entry points), so nothing is counted twice.
// SNAPSUM_STAMPS_PIXELS=0 leaves the draws alone.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool CountPixels() {
    static const bool count = [] {
        const char* setting = std::getenv("SNAPSUM_STAMPS_PIXELS");
        return Out() != nullptr && (setting == nullptr || std::strcmp(setting, "0") != 0);
    }();
    return count;
}

long long Nanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool OnMainThread() {
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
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

// The pixels drawn since the last present.
double drawnPixels = 0.0;

// Where a draw may land, in the renderer's logical units relative to the viewport, and how many
// output pixels a unit squared is.
struct Bounds {
    float minX, minY, maxX, maxY;
    float pixelsPerArea;
};

Bounds DrawBounds(SDL_Renderer* renderer) {
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    Bounds bounds{0.0f, 0.0f, static_cast<float>(viewport.w), static_cast<float>(viewport.h),
                  scaleX * scaleY};
    if (SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer, &clip);
        bounds.minX = std::max(bounds.minX, static_cast<float>(clip.x));
        bounds.minY = std::max(bounds.minY, static_cast<float>(clip.y));
        bounds.maxX = std::min(bounds.maxX, static_cast<float>(clip.x + clip.w));
        bounds.maxY = std::min(bounds.maxY, static_cast<float>(clip.y + clip.h));
    }
    return bounds;
}

void AddRect(const Bounds& bounds, float x, float y, float w, float h) {
    const float width = std::min(x + w, bounds.maxX) - std::max(x, bounds.minX);
    const float height = std::min(y + h, bounds.maxY) - std::max(y, bounds.minY);
    if (width > 0.0f && height > 0.0f) {
        drawnPixels += static_cast<double>(width) * height * bounds.pixelsPerArea;
    }
}

// The whole viewport when `rect` is null.
template <typename Rect>
void AddTarget(SDL_Renderer* renderer, const Rect* rect) {
    if (!CountPixels()) {
        return;
    }
    const Bounds bounds = DrawBounds(renderer);
    if (rect == nullptr) {
        AddRect(bounds, bounds.minX, bounds.minY, bounds.maxX - bounds.minX,
                bounds.maxY - bounds.minY);
    } else {
        AddRect(bounds, static_cast<float>(rect->x), static_cast<float>(rect->y),
                static_cast<float>(rect->w), static_cast<float>(rect->h));
    }
}

template <typename Rect>
void AddTargets(SDL_Renderer* renderer, const Rect* rects, int count) {
    if (!CountPixels() || rects == nullptr) {
        return;
    }
    const Bounds bounds = DrawBounds(renderer);
    for (int i = 0; i < count; ++i) {
        AddRect(bounds, static_cast<float>(rects[i].x), static_cast<float>(rects[i].y),
                static_cast<float>(rects[i].w), static_cast<float>(rects[i].h));
    }
}

struct Point {
    float x, y;
};

// The area of the triangle clipped to the bounds (the triangle cut by each of the four edges in
// turn), in output pixels.
double ClippedTriangle(const Bounds& bounds, Point a, Point b, Point c) {
    const float left = std::min({a.x, b.x, c.x});
    const float right = std::max({a.x, b.x, c.x});
    const float top = std::min({a.y, b.y, c.y});
    const float bottom = std::max({a.y, b.y, c.y});
    if (left >= bounds.maxX || right <= bounds.minX || top >= bounds.maxY ||
        bottom <= bounds.minY) {
        return 0.0;
    }
    if (left >= bounds.minX && right <= bounds.maxX && top >= bounds.minY &&
        bottom <= bounds.maxY) {
        // Most are wholly inside.
        const double twice = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                             (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
        return std::abs(twice) * 0.5 * bounds.pixelsPerArea;
    }
    Point polygon[9] = {a, b, c};
    int count = 3;
    for (int edge = 0; edge < 4 && count > 0; ++edge) {
        const auto inside = [&](Point p) {
            switch (edge) {
                case 0:
                    return p.x >= bounds.minX;
                case 1:
                    return p.x <= bounds.maxX;
                case 2:
                    return p.y >= bounds.minY;
                default:
                    return p.y <= bounds.maxY;
            }
        };
        const auto cross = [&](Point p, Point q) {
            const float limit = edge == 0   ? bounds.minX
                                : edge == 1 ? bounds.maxX
                                : edge == 2 ? bounds.minY
                                            : bounds.maxY;
            const float t = edge < 2 ? (limit - p.x) / (q.x - p.x) : (limit - p.y) / (q.y - p.y);
            return Point{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        };
        Point kept[9];
        int keptCount = 0;
        for (int i = 0; i < count; ++i) {
            const Point p = polygon[i];
            const Point q = polygon[(i + 1) % count];
            if (inside(p)) {
                kept[keptCount++] = p;
                if (!inside(q)) {
                    kept[keptCount++] = cross(p, q);
                }
            } else if (inside(q)) {
                kept[keptCount++] = cross(p, q);
            }
        }
        std::copy(kept, kept + keptCount, polygon);
        count = keptCount;
    }
    double twice = 0.0;
    for (int i = 0; i < count; ++i) {
        const Point p = polygon[i];
        const Point q = polygon[(i + 1) % count];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::abs(twice) * 0.5 * bounds.pixelsPerArea;
}

// Triangles from `count` vertices (positions at `xy`, `stride` bytes apart) and, unless null,
// `indices` (`indexSize` bytes each).
void AddTriangles(SDL_Renderer* renderer, const void* xy, int stride, int vertexCount,
                  const void* indices, int indexCount, int indexSize) {
    if (!CountPixels() || xy == nullptr) {
        return;
    }
    const Bounds bounds = DrawBounds(renderer);
    const auto vertex = [&](int i) {
        const auto* at = reinterpret_cast<const float*>(static_cast<const char*>(xy) +
                                                        static_cast<long>(i) * stride);
        return Point{at[0], at[1]};
    };
    const auto index = [&](int i) {
        switch (indexSize) {
            case 1:
                return static_cast<int>(static_cast<const Uint8*>(indices)[i]);
            case 2:
                return static_cast<int>(static_cast<const Uint16*>(indices)[i]);
            default:
                return static_cast<const int*>(indices)[i];
        }
    };
    const int corners = indices != nullptr ? indexCount : vertexCount;
    for (int i = 0; i + 2 < corners; i += 3) {
        const int a = indices != nullptr ? index(i) : i;
        const int b = indices != nullptr ? index(i + 1) : i + 1;
        const int c = indices != nullptr ? index(i + 2) : i + 2;
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            continue;  // SDL refuses these
        }
        drawnPixels += ClippedTriangle(bounds, vertex(a), vertex(b), vertex(c));
    }
}

}  // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static const auto real = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(renderer);
    if (Out() != nullptr) {
        std::fprintf(Out(), "P %lld %lld %lld %.0f\n", Nanoseconds(CLOCK_MONOTONIC),
                     Nanoseconds(CLOCK_PROCESS_CPUTIME_ID),
                     OnMainThread() ? Nanoseconds(CLOCK_THREAD_CPUTIME_ID) : -1LL, drawnPixels);
        drawnPixels = 0.0;
        // The runner reads the first present while the program runs.
        static bool first = true;
        if (first) {
            first = false;
            std::fflush(Out());
        }
    }
}

int SDL_RenderClear(SDL_Renderer* renderer) {
    static const auto real = Next<int (*)(SDL_Renderer*)>("SDL_RenderClear");
    if (CountPixels()) {
        // The whole target, whatever the viewport and the clip rectangle.
        int w = 0;
        int h = 0;
        if (SDL_Texture* target = SDL_GetRenderTarget(renderer)) {
            SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
        } else {
            SDL_GetRendererOutputSize(renderer, &w, &h);
        }
        drawnPixels += static_cast<double>(w) * h;
    }
    return real(renderer);
}

int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    static const auto real = Next<int (*)(SDL_Renderer*, const SDL_Rect*)>("SDL_RenderFillRect");
    AddTarget(renderer, rect);
    return real(renderer, rect);
}

int SDL_RenderFillRects(SDL_Renderer* renderer, const SDL_Rect* rects, int count) {
    static const auto real =
        Next<int (*)(SDL_Renderer*, const SDL_Rect*, int)>("SDL_RenderFillRects");
    AddTargets(renderer, rects, count);
    return real(renderer, rects, count);
}

int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
    static const auto real = Next<int (*)(SDL_Renderer*, const SDL_FRect*)>("SDL_RenderFillRectF");
    AddTarget(renderer, rect);
    return real(renderer, rect);
}

int SDL_RenderFillRectsF(SDL_Renderer* renderer, const SDL_FRect* rects, int count) {
    static const auto real =
        Next<int (*)(SDL_Renderer*, const SDL_FRect*, int)>("SDL_RenderFillRectsF");
    AddTargets(renderer, rects, count);
    return real(renderer, rects, count);
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_Rect* target) {
    static const auto real =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>(
            "SDL_RenderCopy");
    AddTarget(renderer, target);
    return real(renderer, texture, source, target);
}

int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                    const SDL_FRect* target) {
    static const auto real =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*)>(
            "SDL_RenderCopyF");
    AddTarget(renderer, target);
    return real(renderer, texture, source, target);
}

// A turned copy counts as its target rectangle, clipped as if it were not turned.
int SDL_RenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                     const SDL_Rect* target, double angle, const SDL_Point* centre,
                     SDL_RendererFlip flip) {
    static const auto real =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*, double,
                     const SDL_Point*, SDL_RendererFlip)>("SDL_RenderCopyEx");
    AddTarget(renderer, target);
    return real(renderer, texture, source, target, angle, centre, flip);
}

int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                      const SDL_FRect* target, double angle, const SDL_FPoint* centre,
                      SDL_RendererFlip flip) {
    static const auto real =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                     const SDL_FPoint*, SDL_RendererFlip)>("SDL_RenderCopyExF");
    AddTarget(renderer, target);
    return real(renderer, texture, source, target, angle, centre, flip);
}

int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount) {
    static const auto real =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int)>(
            "SDL_RenderGeometry");
    AddTriangles(renderer, vertices != nullptr ? &vertices->position : nullptr,
                 static_cast<int>(sizeof(SDL_Vertex)), vertexCount, indices, indexCount,
                 static_cast<int>(sizeof(int)));
    return real(renderer, texture, vertices, vertexCount, indices, indexCount);
}

int SDL_RenderGeometryRaw(SDL_Renderer* renderer, SDL_Texture* texture, const float* xy,
                          int xyStride, const SDL_Color* colours, int colourStride, const float* uv,
                          int uvStride, int vertexCount, const void* indices, int indexCount,
                          int indexSize) {
    static const auto real =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const float*, int, const SDL_Color*, int,
                     const float*, int, int, const void*, int, int)>("SDL_RenderGeometryRaw");
    AddTriangles(renderer, xy, xyStride, vertexCount, indexSize > 0 ? indices : nullptr, indexCount,
                 indexSize);
    return real(renderer, texture, xy, xyStride, colours, colourStride, uv, uvStride, vertexCount,
                indices, indexCount, indexSize);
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
