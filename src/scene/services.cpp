/*
 * Turns stored values into 32-bit integers and implements the in-memory store. ReadStoredInt
 * either returns the integer or fills in a problem text, using NumberText for a refused
 * floating-point number and WithArticle for the name of any other type. MemoryStore works on one
 * ordered map and settles each raise before it returns.
 */
#include "scene/services.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "scene/browser_numbers.h"

namespace snapsum {

namespace {

constexpr auto kLowest = std::numeric_limits<std::int32_t>::min();
constexpr auto kHighest = std::numeric_limits<std::int32_t>::max();

// The number in the fewest significant digits that read back to it, laid out as "%.*g" lays them
// out ("50.5", "1e+10"), NaN and Infinity by name. The page takes the digits from the browser
// (which, next to a power of two, may find one fewer).
std::string NumberText(double number) {
    if (std::isnan(number)) {
        return "NaN";
    }
    if (std::isinf(number)) {
        return number > 0 ? "Infinity" : "-Infinity";
    }
#ifdef __EMSCRIPTEN__
    // Zero and negative zero compare equal, so the sign bit has to tell them apart.
    if (number == 0.0) {
        return std::signbit(number) ? "-0" : "0";
    }
    // "d.ddde+x": the digits, and the power of ten of the first.
    const std::string shortest = BrowserShortest(number);
    const std::size_t e = shortest.find('e');
    std::string digits = shortest.substr(0, e);
    // Drops the point after the first digit: "1.25" becomes "125".
    if (digits.size() > 1) {
        digits.erase(1, 1);
    }
    const int power = std::atoi(shortest.c_str() + e + 1);
    const auto count = static_cast<int>(digits.size());
    std::string text = std::signbit(number) ? "-" : "";
    // The rule of "%.*g" with the precision equal to the digit count: 50 has the one digit 5 and
    // power 1, so it becomes "5e+01", while 50.5 has three digits and stays plain.
    if (power < -4 || power >= count) {
        text += digits.substr(0, 1);
        if (count > 1) {
            text += "." + digits.substr(1);
        }
        // The exponent gets at least two digits, as printf writes it.
        const int shown = power < 0 ? -power : power;
        text +=
            std::string(power < 0 ? "e-" : "e+") + (shown < 10 ? "0" : "") + std::to_string(shown);
    } else if (power < 0) {
        // For 0.05 the digits are "5" and the power is -2, so one zero goes between the point and
        // the 5.
        text += "0." + std::string(static_cast<std::size_t>(-power - 1), '0') + digits;
    } else {
        // Here the power is below the digit count, so no zeros need adding: "505" with power 1
        // splits into "50" and ".5".
        text += digits.substr(0, static_cast<std::size_t>(power + 1));
        if (count > power + 1) {
            text += "." + digits.substr(static_cast<std::size_t>(power + 1));
        }
    }
    return text;
#else
    char text[32];
    // Seventeen significant digits are enough for any double to read back exactly, so the loop
    // ends with a matching text. For 50.5 it stops at three digits.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, number);
        if (std::strtod(text, nullptr) == number) {
            break;
        }
    }
    return text;
#endif
}

std::string WithArticle(const std::string& noun) {
    // An empty noun gets "a ", and only lower-case vowels count.
    const bool vowel =
        !noun.empty() && std::string_view("aeiou").find(noun[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + noun;
}

}  // namespace

// Writes to `problem` only when it returns nothing; on success the caller's text is left as it
// was.
std::optional<std::int32_t> ReadStoredInt(const StoredValue& value, std::string& problem) {
    switch (value.kind) {
        case StoredValue::Kind::Integer:
            if (value.integer >= kLowest && value.integer <= kHighest) {
                return static_cast<std::int32_t>(value.integer);
            }
            problem = "is outside the 32-bit range";
            return std::nullopt;
        case StoredValue::Kind::Number:
            // Compared as doubles, which hold both bounds exactly; NaN fails every comparison.
            if (value.number >= kLowest && value.number <= kHighest &&
                std::trunc(value.number) == value.number) {
                // The range is tested before this cast, since converting a double that does not
                // fit is undefined. 50.0 passes, 50.5 fails the truncation test and 1e10 the
                // range.
                return static_cast<std::int32_t>(value.number);
            }
            problem = "is not an integer of 32 bits but the number " + NumberText(value.number);
            return std::nullopt;
        case StoredValue::Kind::Other:
            break;
    }
    problem = "is not an integer of 32 bits but " + WithArticle(value.type);
    return std::nullopt;
}

std::int32_t MemoryStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void MemoryStore::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), value);
}

RaiseOutcome MemoryStore::RaiseInt(std::string_view key, std::int32_t value) {
    // An existing value is left alone by try_emplace. With 40 stored, raising to 50 gives 50 and
    // true; raising to 50 again gives 50 and false. A first value counts as a rise even when
    // negative.
    const auto [at, added] = values_.try_emplace(std::string(key), value);
    const bool rose = added || at->second < value;
    if (rose) {
        at->second = value;
    }
    // `settling` keeps its default 0, since nothing is left to settle later.
    return {at->second, rose};
}

}  // namespace snapsum
