#include "app/scripted/float_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "scene/browser_numbers.h"

namespace snapsum {

namespace {

// The significant digits of a float candidate and the power of ten of its last digit.
struct Decimal {
    long long digits = 0;
    int exponent = 0;
};

std::string DecimalText(Decimal d) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%llde%d", d.digits, d.exponent);
    return buffer;
}

float ReadBack(Decimal d) {
    return std::strtof(DecimalText(d).c_str(), nullptr);
}

// `value` rounded to `count` significant digits (correctly, ties to even).
Decimal Rounded(float value, int count) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, static_cast<double>(value));
    // "-d.ddde±x": the digits without the point, then the exponent.
    Decimal d;
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative) {
        ++p;
    }
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            d.digits = d.digits * 10 + (*p - '0');
        }
    }
    d.exponent = std::atoi(p + 1) - (count - 1);
    if (negative) {
        d.digits = -d.digits;
    }
    return d;
}

// Of the decimals with `count` digits, the nearest to `value` that reads back to it, if any.
// Only the correctly rounded one can, or, when that one lies nearer zero than `value`, the next
// one away from zero: next to a power of two the floats below lie closer together than those
// above, so a farther decimal above may read back while the nearer one below does not.
std::optional<Decimal> ShortestOf(float value, int count) {
    const Decimal nearest = Rounded(value, count);
    if (ReadBack(nearest) == value) {
        return nearest;
    }
    const Decimal away{nearest.digits + (value < 0.0f ? -1 : 1), nearest.exponent};
    if (ReadBack(away) == value) {
        return away;
    }
    return std::nullopt;
}

int DigitCount(long long digits) {
    int count = 1;
    for (digits = digits < 0 ? -digits : digits; digits >= 10; digits /= 10) {
        ++count;
    }
    return count;
}

// The text std::to_chars(float) writes for the shortest decimal `d` of `value`: of its two
// styles the shorter (the fixed one when they are as long); in the fixed style a number whose
// digits end before the point is written whole, as its exact digits cost no more characters
// than zeros do.
std::string ToCharsText(float value, Decimal d) {
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    const int n = DigitCount(d.digits);
    const int first = d.exponent + n - 1;  // the power of ten of the first digit
    const int absFirst = first < 0 ? -first : first;
    const int scientific = n + (n > 1 ? 1 : 0) + 2 + (absFirst >= 100 ? 3 : 2);
    const int fixed = first >= 0 ? (n <= first + 1 ? first + 1 : n + 1) : 2 + (-first - 1) + n;
    char buffer[64];
    if (fixed <= scientific && n < first + 1) {
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
    } else {
        const double exact = std::strtod(DecimalText(d).c_str(), nullptr);
        std::snprintf(buffer, sizeof buffer, "%.*g", n, exact);
    }
    return buffer;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The words std::from_chars reads and strtod reads too, but strtod reads more: leading space,
// '+', hexadecimal, "infinity". Those are refused here.
bool FromCharsForm(std::string_view text) {
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
    }
    if (rest.empty()) {
        return false;
    }
    const char first = rest.front();
    if (first == '.' || IsDigit(first)) {
        return !(rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'));
    }
    const auto lower = [](char c) { return static_cast<char>(c | 0x20); };
    const auto is = [&rest, &lower](std::string_view word) {
        if (rest.size() < word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (lower(rest[i]) != word[i]) {
                return false;
            }
        }
        return true;
    };
    // "inf" and "infinity"; "nan" and "nan(chars)".
    return is("inf") || is("nan");
}

#ifdef __EMSCRIPTEN__
// What strtod reads whole of the words FromCharsForm lets through, read as the browser reads
// a decimal (the page carries no strtod): "inf", "infinity", "nan" and "nan(chars)" with any
// case and an optional '-', and a decimal -?(digits[.digits]|.digits)[(e|E)[+|-]digits].
std::optional<double> BrowserParse(std::string_view text) {
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative) {
        rest.remove_prefix(1);
    }
    const auto lower = [](std::string_view word) {
        std::string folded(word);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return folded;
    };
    const std::string folded = lower(rest);
    if (folded == "inf" || folded == "infinity") {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    if (folded == "nan" || (folded.starts_with("nan(") && folded.ends_with(")") &&
                            folded.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz_", 4) ==
                                folded.size() - 1)) {
        return negative ? -std::numeric_limits<double>::quiet_NaN()
                        : std::numeric_limits<double>::quiet_NaN();
    }
    std::size_t at = 0;
    std::size_t digits = 0;
    bool nonZero = false;
    const auto run = [&] {
        for (; at < rest.size() && IsDigit(rest[at]); ++at, ++digits) {
            nonZero = nonZero || rest[at] != '0';
        }
    };
    run();
    if (at < rest.size() && rest[at] == '.') {
        ++at;
        run();
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (at < rest.size() && (rest[at] == 'e' || rest[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < rest.size() && (rest[exponent] == '+' || rest[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t from = exponent;
        while (exponent < rest.size() && IsDigit(rest[exponent])) {
            ++exponent;
        }
        if (exponent == from) {
            return std::nullopt;
        }
        at = exponent;
    }
    if (at != rest.size()) {
        return std::nullopt;
    }
    const double value = BrowserNumber(text);
    // Out of range, as strtod says: too large, or a non-zero number read as zero.
    if (std::isinf(value) || (value == 0.0 && nonZero)) {
        return std::nullopt;
    }
    return value;
}
#endif

template <class T, class Read>
std::optional<T> ParseWhole(std::string_view text, Read read) {
    if (!FromCharsForm(text)) {
        return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const T value = read(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    // Out of range: too large, or a non-zero number that could only be read as zero.
    if (errno == ERANGE && (std::isinf(value) || value == T{0})) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string FloatText(float value) {
    if (!std::isfinite(value) || value == 0.0f) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
        return buffer;
    }
    constexpr int kMostDigits = 9;  // always enough for a float
    for (int count = 1; count <= kMostDigits; ++count) {
        if (const std::optional<Decimal> found = ShortestOf(value, count)) {
            return ToCharsText(value, *found);
        }
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*g", kMostDigits, static_cast<double>(value));
    return buffer;
}

std::optional<double> ParseDouble(std::string_view text) {
#ifdef __EMSCRIPTEN__
    return FromCharsForm(text) ? BrowserParse(text) : std::nullopt;
#else
    return ParseWhole<double>(text, [](const char* s, char** end) { return std::strtod(s, end); });
#endif
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseWhole<float>(text, [](const char* s, char** end) { return std::strtof(s, end); });
}

}  // namespace snapsum
