// The page's decimal conversions: JavaScript's own (Number and its text), which every engine
// rounds correctly. The page uses them in place of the C library's strtod and printf, which in
// WebAssembly carry a software long double: some 9 KB of the page's first load. Only in the
// browser's build, where browser_numbers.js is linked with this layer.
#pragma once

#ifdef __EMSCRIPTEN__

#include <string>
#include <string_view>

namespace snapsum {

// Number(text): the double nearest to a decimal, which the caller has checked is one.
double BrowserNumber(std::string_view text);

// The fewest significant digits that read back to `value` (finite and not zero), the nearest of
// them and the even one at a tie, as JavaScript writes them ("d.ddde+x", the sign left out).
std::string BrowserShortest(double value);

}  // namespace snapsum

#endif
