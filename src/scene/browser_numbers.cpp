#include "scene/browser_numbers.h"

#ifdef __EMSCRIPTEN__

// JavaScript's own, from browser_numbers.js (linked with this layer in the browser's build).
extern "C" {
double snapsum_js_number(const char* text, int length);
// Writes the text into `out`, which has room for 32 bytes with the NUL.
void snapsum_js_shortest(double value, char* out);
}

namespace snapsum {

double BrowserNumber(std::string_view text) {
    return snapsum_js_number(text.data(), static_cast<int>(text.size()));
}

std::string BrowserShortest(double value) {
    char out[32];
    snapsum_js_shortest(value, out);
    return out;
}

}  // namespace snapsum

#endif
