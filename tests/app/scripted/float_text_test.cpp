// The numbers of the state and of script words read and print the same on every build: the
// float text is the one std::to_chars gives (which the browser's library lacks), and words are
// read as std::from_chars reads them.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "app/scripted/float_text.h"

namespace snapsum {
namespace {

// What std::to_chars says is the shortest text of `value`, read as a double.
double ToCharsValue(float value) {
    // The text to_chars gives for a float is far shorter than 64 characters, so the buffer cannot
    // run out and `ec` needs no look.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so the characters up to `end` are copied into a string
    // before strtod reads them.
    return std::strtod(std::string(buffer, end).c_str(), nullptr);
}

// Two checks on one text. The first wants the text to read back as the same float; the second
// reads both texts as doubles, which tells apart decimals that one float covers: "0.1" and
// "0.10000000149" both read back as 0.1f but are different doubles. Values are compared, not
// spellings, so the two may differ in notation. A NaN cannot be passed, as it never equals itself.
// A failed ASSERT leaves this helper only, and the caller's loop goes on.
void ExpectSameAsToChars(float value) {
    const std::string text = FloatText(value);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text << " does not read back";
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), ToCharsValue(value))
        << "bits " << std::bit_cast<std::uint32_t>(value) << ": " << text;
}

TEST(FloatTextTest, GivesTheDigitsOfToChars) {
    // The ends of the range, and values whose digits are easy to get wrong. 16777217 is 2^24 + 1,
    // which no float holds, so the literal is already 16777216; 9.9999999e-3f is the same float as
    // 0.01f, so its shortest text needs one digit and not a row of nines.
    const float limits[] = {std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::epsilon(),
                            0.1f,
                            1.0f / 3.0f,
                            1.0f / 60.0f,
                            1080.0f,
                            -540.5f,
                            123456790.0f,
                            16777217.0f,
                            9.9999999e-3f};
    for (const float value : limits) {
        ExpectSameAsToChars(value);
        ExpectSameAsToChars(-value);
    }
    // Next to a power of two the floats below lie closer than those above, so the nearest
    // decimal of a length may miss while a farther one of that length reads back.
    for (int exponent = -149; exponent <= 127; ++exponent) {
        // 2^-149 is the smallest float above zero and 2^127 the largest power of two, so both ends
        // stay in range: the neighbour below the first is 0 and the neighbour above the last is
        // still finite.
        const float power = std::ldexp(1.0f, exponent);
        ExpectSameAsToChars(power);
        ExpectSameAsToChars(std::nextafter(power, 0.0f));
        ExpectSameAsToChars(std::nextafter(power, std::numeric_limits<float>::infinity()));
    }
    // A spread over every bit pattern, all exponents and mantissas.
    for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += 15013) {
        // The patterns stop below 0x7F800000, which is infinity, so each one is a finite positive
        // float. The step of 15013 gives about 142,000 of them, and being odd it varies the low
        // mantissa bits as well.
        ExpectSameAsToChars(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    }
}

// Spellings are compared here, which ExpectSameAsToChars leaves open.
TEST(FloatTextTest, PrintsZerosAndNonFiniteValuesAsPrintfDoes) {
    EXPECT_EQ(FloatText(0.0f), "0");
    // -0.0f == 0.0f holds, so only the text can show that the sign is kept.
    EXPECT_EQ(FloatText(-0.0f), "-0");
    EXPECT_EQ(FloatText(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(FloatText(0.5f), "0.5");
    // The exponent has at least two digits, as printf writes it: e-07 and not e-7.
    EXPECT_EQ(FloatText(1e-7f), "1e-07");
}

// The reference the parsers are held to: the value if from_chars takes the whole word, otherwise
// nothing.
template <class T>
std::optional<T> FromChars(const std::string& word) {
    T value{};
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops without an error at the first character it cannot use: "12a" gives 12 with
    // `end` at the 'a', and "0x10" gives 0 with `end` at the 'x'. Comparing `end` with the word's
    // end turns these into refusals, while `ec` covers words with no number and those out of
    // range.
    if (ec != std::errc{} || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

template <class T>
void ExpectSame(const std::optional<T>& got, const std::optional<T>& want,
                const std::string& word) {
    ASSERT_EQ(got.has_value(), want.has_value()) << "'" << word << "'";
    // A NaN equals nothing, so it is kept from the comparisons below. Past the ASSERT both sides
    // hold a value or neither does, so testing `want` is enough before reading `got`.
    if (want && !std::isnan(*want)) {
        EXPECT_EQ(*got, *want) << "'" << word << "'";
        // 0 and -0 compare equal; the sign bit is what tells "-0" from "0".
        EXPECT_EQ(std::signbit(*got), std::signbit(*want)) << "'" << word << "'";
    }
}

TEST(FloatTextTest, ReadsWordsAsFromCharsDoes) {
    const std::vector<std::string> words{"0",
                                         "-0",
                                         "1",
                                         "0.25",
                                         "1.",
                                         ".5",
                                         "-.5",
                                         "00.5",
                                         "1e3",
                                         "1E-3",
                                         "2.5e+2",
                                         "1e",
                                         "1e+",
                                         "e5",
                                         ".",
                                         "-",
                                         "",
                                         " 1",
                                         "1 ",
                                         "+1",
                                         "0x10",
                                         "-0x1p3",
                                         "0X1",
                                         "1,5",
                                         "1_0",
                                         "inf",
                                         "-inf",
                                         "INF",
                                         "infinity",
                                         "infx",
                                         "nan",
                                         "NaN",
                                         "nan(1)",
                                         "nan(",
                                         "1e400",
                                         "-1e400",
                                         "1e-400",
                                         "4.9e-324",
                                         "1e-310",
                                         "1e39",
                                         "1e-39",
                                         "1e-46",
                                         "3.4028236e38",
                                         "0.333333333333333333333333333333",
                                         "7e-46",
                                         "1.5\n",
                                         "\t2",
                                         "12a",
                                         "--1",
                                         "1e5.5",
                                         "0.1e-0",
                                         "123456789012345678901"};
    for (const std::string& word : words) {
        // Each word is read as both types because their ranges differ: 1e39 fits a double but no
        // float, and 7e-46 is a plain double yet lies just under half of the smallest float,
        // 1.4e-45.
        ExpectSame(ParseDouble(word), FromChars<double>(word), word);
        ExpectSame(ParseFloat(word), FromChars<float>(word), word);
    }
}

}  // namespace
}  // namespace snapsum
