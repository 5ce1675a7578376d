// The state's writer writes what nlohmann-json's dump wrote for the same values, byte for byte:
// strings of any bytes (ill-formed UTF-8 replaced as dump replaces it), doubles of any bits, and
// floats as the state wrote them (their shortest text read as a double); and the objects and
// arrays around them.
#include "app/scripted/json_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/scripted/float_text.h"

namespace snapsum {
namespace {

using Json = nlohmann::ordered_json;

std::string Dumped(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// How the state wrote a float before: the shortest float text, read as a double.
std::string DumpedFloat(float value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    return Dumped(Json(std::strtod(FloatText(value).c_str(), nullptr)));
}

std::string WrittenString(const std::string& text) {
    JsonWriter json;
    json.String(text);
    return json.text();
}

std::string WrittenDouble(double value) {
    JsonWriter json;
    json.Double(value);
    return json.text();
}

std::string WrittenFloat(float value) {
    JsonWriter json;
    json.Float(value);
    return json.text();
}

std::string Hex(const std::string& bytes) {
    std::string shown;
    for (const char c : bytes) {
        constexpr char kDigits[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c);
        shown += kDigits[byte >> 4];
        shown += kDigits[byte & 15];
        shown += ' ';
    }
    return shown;
}

TEST(JsonWriterTest, EscapesStringsAsDumpDoes) {
    const std::vector<std::string> table = {
        "",
        "Snapsum",
        "a \"quoted\" back\\slash",
        std::string("\0\x01\x07\b\t\n\x0b\f\r\x0e\x1a\x1f \x7f", 15),
        "7 \xE2\x88\x92 2 \xC3\x97 3",        // − ×
        "\xF0\x9F\x98\x80 \xEF\xBF\xBD",      // an emoji, U+FFFD itself
        "\x80",                               // a continuation alone
        "\xC0\x80 \xC1\xBF",                  // overlong
        "\xE0\x80\x80 \xE0\x9F\xBF",          // overlong of three
        "\xED\xA0\x80 \xED\xBF\xBF",          // surrogates
        "\xF0\x8F\xBF\xBF \xF4\x90\x80\x80",  // overlong of four, above U+10FFFF
        "\xF5\x80 \xFF \xFE",                 // never a first byte
        "\xE2\x88",                           // cut off at the end
        "\xF0\x9F\x98",
        "\xE2\x41\x42",  // broken off by a byte that begins anew
        "\xE2\x88\xC3\x97",
        "\xF0\x9F\x41\xF0\x9F\x98\x80",
    };
    for (const std::string& text : table) {
        EXPECT_EQ(WrittenString(text), Dumped(Json(text))) << Hex(text);
    }
    // Any bytes, the high ones and the control characters more often than chance has them.
    std::mt19937 random(20270104);
    const unsigned char common[] = {0x00, 0x1f, 0x22, 0x5c, 0x41, 0x7f, 0x80, 0xbf, 0xc2,
                                    0xdf, 0xe0, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xa0, 0x8f};
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 12, '\0');
        for (char& c : text) {
            c = static_cast<char>(random() % 3 == 0 ? common[random() % sizeof common]
                                                    : random() % 256);
        }
        ASSERT_EQ(WrittenString(text), Dumped(Json(text))) << Hex(text);
    }
}

TEST(JsonWriterTest, WritesDoublesAsDumpDoes) {
    const std::vector<double> table = {0.0,
                                       -0.0,
                                       1.0,
                                       -1.5,
                                       0.1,
                                       2.9999999999999942,
                                       1080.0,
                                       1e-4,
                                       1e-5,
                                       1.5e-7,
                                       123456789012345.0,
                                       1e15,
                                       1e16,
                                       1.5e300,
                                       std::numeric_limits<double>::denorm_min(),
                                       std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity()};
    for (const double value : table) {
        EXPECT_EQ(WrittenDouble(value), Dumped(Json(value))) << value;
    }
    // Any bits, and a clock of frames added up as the scene's is.
    std::mt19937_64 random(20270104);
    double clock = 0.0;
    for (int i = 0; i < 30000; ++i) {
        const double value = std::bit_cast<double>(random());
        ASSERT_EQ(WrittenDouble(value), Dumped(Json(value))) << std::bit_cast<std::uint64_t>(value);
        clock += 1.0 / 60.0 + static_cast<double>(random() % 1000) * 1e-6;
        ASSERT_EQ(WrittenDouble(clock), Dumped(Json(clock))) << clock;
    }
}

TEST(JsonWriterTest, WritesFloatsAsTheirShortestTextReadAsADouble) {
    const std::vector<float> table = {0.0f,
                                      -0.0f,
                                      1.0f,
                                      0.1f,
                                      -0.25f,
                                      1080.0f,
                                      1620.0f,
                                      0.016666668f,
                                      1e-6f,
                                      6e-5f,
                                      123456.79f,
                                      1e6f,
                                      16777216.0f,
                                      3.4028235e38f,
                                      7.0385307e-26f,
                                      std::numeric_limits<float>::denorm_min(),
                                      std::numeric_limits<float>::min(),
                                      std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity()};
    for (const float value : table) {
        EXPECT_EQ(WrittenFloat(value), DumpedFloat(value)) << value;
    }
    // Where Grisu2 gives more digits than the fewest, ties between two shortest decimals, and
    // every power of two (the float below it nearer than the one above).
    for (const std::uint32_t bits : {1400878132u, 3572308854u, 3390123895u}) {
        const float value = std::bit_cast<float>(bits);
        EXPECT_EQ(WrittenFloat(value), DumpedFloat(value)) << bits;
    }
    for (float tie = -1419.40625f; tie < 0.0f; tie /= 2.0f) {
        ASSERT_EQ(WrittenFloat(tie), DumpedFloat(tie)) << tie;
    }
    for (int p = -149; p <= 127; ++p) {
        const float power = std::ldexp(1.0f, p);
        ASSERT_EQ(WrittenFloat(power), DumpedFloat(power)) << "2^" << p;
    }
    // Any bits, and the game's own kind of numbers: whole and small fractions of a layout.
    std::mt19937 random(20270104);
    for (int i = 0; i < 20000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        ASSERT_EQ(WrittenFloat(value), DumpedFloat(value)) << std::bit_cast<std::uint32_t>(value);
        const float layout =
            static_cast<float>(static_cast<int>(random() % 400001) - 200000) / 64.0f;
        ASSERT_EQ(WrittenFloat(layout), DumpedFloat(layout)) << layout;
        const float fraction = static_cast<float>(random() % 100000) / 99999.0f;
        ASSERT_EQ(WrittenFloat(fraction), DumpedFloat(fraction)) << fraction;
    }
}

TEST(JsonWriterTest, WritesObjectsAndArraysAsDumpDoes) {
    JsonWriter json;
    json.BeginObject();
    json.Key("empty").BeginObject().EndObject();
    json.Key("list").BeginArray().Int(-3).Uint(18446744073709551615u).Bool(true).Null().EndArray();
    json.Key("nested").BeginArray().BeginArray().EndArray().BeginObject().Key("a\nb");
    json.String("c").EndObject().EndArray();
    json.Key("last").Float(0.5f);
    json.EndObject();
    Json expected;
    expected["empty"] = Json::object();
    expected["list"] = Json::array({-3, 18446744073709551615u, true, nullptr});
    expected["nested"] = Json::array({Json::array(), Json{{"a\nb", "c"}}});
    expected["last"] = 0.5;
    EXPECT_EQ(json.text(), Dumped(expected));
}

}  // namespace
}  // namespace snapsum
