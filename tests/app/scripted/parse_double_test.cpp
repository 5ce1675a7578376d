// A number word of a script or of the page's flags reads the same on every build: the window
// reads it with the C library's strtod, the page with the browser's Number (it carries no
// strtod), and both take exactly the words std::from_chars takes whole, to the same double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "app/scripted/float_text.h"

namespace snapsum {
namespace {

// Compared as an integer, as a mark in the table. All bits set is itself a NaN pattern, so it
// cannot collide with the bits of a number or an infinity.
constexpr std::uint64_t kNaN = ~std::uint64_t{0};  // any NaN

// The expected double is given as its bits, so no build's own reading of a decimal literal has a
// part in the answer, and -0 stays distinct from 0.
struct Case {
    const char* word;
    std::optional<std::uint64_t> bits;  // of the double read, or none
};

TEST(ParseDoubleTest, ReadsTheSameDoubleOnEveryBuild) {
    // Several rows sit on an edge of rounding. 9007199254740993 is 2^53 + 1, midway between two
    // doubles, and goes to the even one, 2^53. 2.4703282292062328e-324 is just over half of the
    // smallest double and rounds up to it, where 1e-400 would vanish to 0 and is refused; 0e-400
    // really is 0 and is taken. 1.7976931348623159e308 lies past the point where rounding still
    // gives the largest double, so it is refused too.
    const Case cases[] = {
        {"0", 0x0000000000000000ull},
        {"-0", 0x8000000000000000ull},
        {"1", 0x3ff0000000000000ull},
        {"1.", 0x3ff0000000000000ull},
        {".5", 0x3fe0000000000000ull},
        {"-.5", 0xbfe0000000000000ull},
        {"0.25", 0x3fd0000000000000ull},
        {"10", 0x4024000000000000ull},
        {"1e5", 0x40f86a0000000000ull},
        {"1E5", 0x40f86a0000000000ull},
        {"1e+5", 0x40f86a0000000000ull},
        {"1e-5", 0x3ee4f8b588e368f1ull},
        {"2.5e-3", 0x3f647ae147ae147bull},
        {"0.1e-0", 0x3fb999999999999aull},
        {"1.5\n", std::nullopt},
        {"\t2", std::nullopt},
        {"12a", std::nullopt},
        {"--1", std::nullopt},
        {"1e5.5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"e5", std::nullopt},
        {".e5", std::nullopt},
        {"+1", std::nullopt},
        {"0x10", std::nullopt},
        {"00012", 0x4028000000000000ull},
        {"1.0000000000000002", 0x3ff0000000000001ull},
        {"0.333333333333333333333333333333", 0x3fd5555555555555ull},
        {"123456789012345678901", 0x441ac53a7e04bcdaull},
        {"9007199254740993", 0x4340000000000000ull},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"1e-400", std::nullopt},
        {"0e-400", 0x0000000000000000ull},
        {"4.9e-324", 0x0000000000000001ull},
        {"2.4703282292062328e-324", 0x0000000000000001ull},
        {"1e-310", 0x000012688b70e62bull},
        {"1.7976931348623157e308", 0x7fefffffffffffffull},
        {"1.7976931348623159e308", std::nullopt},
        {"inf", 0x7ff0000000000000ull},
        {"-inf", 0xfff0000000000000ull},
        {"INF", 0x7ff0000000000000ull},
        {"Infinity", 0x7ff0000000000000ull},
        {"infinity", 0x7ff0000000000000ull},
        {"infin", std::nullopt},
        {"infx", std::nullopt},
        {"nan", kNaN},
        {"NaN", kNaN},
        {"-nan", kNaN},
        {"nan(1)", kNaN},
        {"nan(_aZ9)", kNaN},
        {"nan(", std::nullopt},
        {"nan()", kNaN},
        {"nan(-)", std::nullopt},
        {"10.5", 0x4025000000000000ull},
        {"0.5", 0x3fe0000000000000ull},
        {"3", 0x4008000000000000ull},
    };
    for (const Case& c : cases) {
        const std::optional<double> read = ParseDouble(c.word);
        ASSERT_EQ(read.has_value(), c.bits.has_value()) << "'" << c.word << "'";
        // Nothing was read and, by the ASSERT, nothing was expected. Below this both optionals
        // hold a value.
        if (!read) {
            continue;
        }
        // The sign and payload of a NaN are left open, so any NaN will do.
        if (*c.bits == kNaN) {
            EXPECT_TRUE(std::isnan(*read)) << c.word;
            continue;
        }
        // Comparing bits is stricter than comparing doubles: it sees the sign of a zero and a miss
        // in the last place.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &*read, sizeof bits);
        EXPECT_EQ(bits, *c.bits) << "'" << c.word << "' read as " << *read;
    }
}

}  // namespace
}  // namespace snapsum
