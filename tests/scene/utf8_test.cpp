#include "scene/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fixtures/utf8_cases.h"

namespace snapsum {
namespace {

TEST(DecodeUtf8, ReadsOneWellFormedCharacterAndNothingElse) {
    const struct {
        std::string text;
        std::optional<char32_t> code;  // of the first character
        std::size_t length;            // of the first character; 0 when there is none
    } cases[] = {
        {"A", U'A', 1},
        {std::string(1, '\0'), U'\0', 1},
        {"\x7f", 0x7f, 1},
        {"\xc2\x80", 0x80, 2},
        {"\xdf\xbf"
         "A",
         0x7ff, 2},
        {"\xe0\xa0\x80", 0x800, 3},
        {"\xed\x9f\xbf", 0xd7ff, 3},
        {"\xee\x80\x80", 0xe000, 3},
        {"\xef\xbf\xbf", 0xffff, 3},
        {"\xf0\x90\x80\x80", 0x10000, 4},
        {"\xf0\x9f\x99\x82", 0x1f642, 4},
        {"\xf4\x8f\xbf\xbf", 0x10ffff, 4},
        {"\xc0\xaf", std::nullopt, 0},              // overlong
        {"\xc1\xbf", std::nullopt, 0},              // overlong
        {"\xe0\x9f\xbf", std::nullopt, 0},          // overlong
        {"\xf0\x8f\xbf\xbf", std::nullopt, 0},      // overlong
        {"\xed\xa0\x80", std::nullopt, 0},          // a surrogate
        {"\xed\xbf\xbf", std::nullopt, 0},          // a surrogate
        {"\xf4\x90\x80\x80", std::nullopt, 0},      // beyond U+10FFFF
        {"\xf5\x80\x80\x80", std::nullopt, 0},      // beyond U+10FFFF
        {"\xf8\x88\x80\x80\x80", std::nullopt, 0},  // a five-byte form
        {"\xff", std::nullopt, 0},
        {"\x80", std::nullopt, 0},      // a continuation byte alone
        {"\xe2\x82", std::nullopt, 0},  // cut short by the end
        {"\xe2\x82"
         "A",
         std::nullopt, 0},                      // cut short by a byte that cannot follow
        {"\xf0\x9f\x99\xf0", std::nullopt, 0},  // cut short by another lead
    };
    for (const auto& c : cases) {
        std::size_t at = 0;
        EXPECT_EQ(DecodeUtf8(c.text, at), c.code) << testing::PrintToString(c.text);
        EXPECT_EQ(at, c.length) << testing::PrintToString(c.text);
    }
}

// Read from the middle of a text, the same character as from its start, and `at` moves past it.
TEST(DecodeUtf8, ReadsFromWhereItIsAskedAndSeesNoFurtherThanTheText) {
    const std::string text = "x\xc3\xa9\xe2\x82";
    std::size_t at = 1;
    EXPECT_EQ(DecodeUtf8(text, at), U'\u00e9');
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(DecodeUtf8(text, at), std::nullopt);
    EXPECT_EQ(at, 3u);
    std::size_t inside = 0;
    EXPECT_EQ(DecodeUtf8(std::string_view(text).substr(3, 1), inside), std::nullopt)
        << "a view's end cuts a sequence short though the bytes go on after it";
}

// A text is well-formed when every character of it decodes; the shared table's keys that the
// store refuses as not UTF-8 are those where some character does not.
TEST(DecodeUtf8, JudgesTheEdgesAsTheStoreAndTheErrorLinesDo) {
    for (const fixtures::Utf8Case& c : fixtures::Utf8Cases()) {
        bool wellFormed = true;
        for (std::size_t at = 0; at < c.bytes.size() && wellFormed;) {
            wellFormed = DecodeUtf8(c.bytes, at).has_value();
        }
        EXPECT_EQ(wellFormed, c.keyProblem != fixtures::kNotUtf8) << c.quoted;
    }
}

// An ill-formed part is the longest start of a sequence there, else one byte: what the state's
// writer replaces by one U+FFFD before it reads on.
TEST(IllFormedUtf8Length, IsTheLongestStartOfASequenceElseOneByte) {
    const struct {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"\x80", 1},              // a continuation byte alone
        {"\xc0\xaf", 1},          // C0 begins nothing: each byte on its own
        {"\xe0\x9f\xbf", 1},      // overlong: E0's next byte must be A0..BF
        {"\xed\xa0\x80", 1},      // a surrogate: ED's next byte must be 80..9F
        {"\xf4\x90\x80\x80", 1},  // beyond U+10FFFF
        {"\xf5\x80", 1},          // F5 begins nothing
        {"\xe2\x82", 2},          // cut short by the end
        {"\xe2\x82"
         "A",
         2},                      // cut short by a byte that cannot follow
        {"\xf0\x9f\x99\xf0", 3},  // cut short by another lead
        {"\xf0\x9f"
         "A",
         2},
        {"\xc3", 1},
    };
    for (const auto& c : cases) {
        std::size_t at = 0;
        ASSERT_EQ(DecodeUtf8(c.text, at), std::nullopt) << testing::PrintToString(c.text);
        EXPECT_EQ(IllFormedUtf8Length(c.text, 0), c.length) << testing::PrintToString(c.text);
    }
}

TEST(IsControlCharacter, IsC0DelAndC1) {
    for (char32_t c = 0; c < 0x200; ++c) {
        const bool control = c <= 0x1f || (c >= 0x7f && c <= 0x9f);
        EXPECT_EQ(IsControlCharacter(c), control) << static_cast<unsigned>(c);
    }
    EXPECT_FALSE(IsControlCharacter(0x2028));
    EXPECT_FALSE(IsControlCharacter(0x10ffff));
}

}  // namespace
}  // namespace snapsum
