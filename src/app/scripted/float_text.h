// Numbers as text the same way on every build: the shortest text that reads back to a float, and
// numbers read from a whole word. Written on snprintf and strtod (in the C locale the program
// never leaves), which every C library has, so the desktop and the browser print the same bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace snapsum {

// The number std::to_chars(float) writes: the fewest significant digits that read back to
// exactly `value` and, of those, the nearest to it (a large whole number in the fixed style is
// written whole). Printed as %g prints them ("0.5", "1e-07", "-0", "inf", "nan").
std::string FloatText(float value);

// The number written as the whole of `text` in the decimal form std::from_chars reads (an
// optional '-', digits with an optional point and exponent, "inf" or "nan"): no space, no '+',
// no hexadecimal. A value too large for the type, or too small to be anything but zero, is
// none.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

}  // namespace snapsum
