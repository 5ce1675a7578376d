#include "scene/browser_numbers.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

namespace snapsum {

namespace {

// clang-format off
EM_JS(double, snapsum_browser_number, (const char* text, int length), {
    return Number(UTF8ToString(text, length));
});

// Writes the text into `out`, which has room for 32 bytes with the NUL.
EM_JS(void, snapsum_browser_shortest, (double value, char* out), {
    stringToUTF8(Math.abs(value).toExponential(), out, 32);
});
// clang-format on

}  // namespace

double BrowserNumber(std::string_view text) {
    return snapsum_browser_number(text.data(), static_cast<int>(text.size()));
}

std::string BrowserShortest(double value) {
    char out[32];
    snapsum_browser_shortest(value, out);
    return out;
}

}  // namespace snapsum

#endif
