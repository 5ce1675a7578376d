#include "scene/printable.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/utf8_cases.h"

namespace snapsum {
namespace {

using namespace std::string_literals;

// The s suffix on one text keeps its embedded zero byte, where a plain literal would end.
TEST(Printable, KeepsReadableUtf8AndEscapesControlsAndInvalidBytes) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"tap Start/ModeButton", "tap Start/ModeButton"},
        {"Điểm: 12 ÷ 3 🙂", "Điểm: 12 ÷ 3 🙂"},
        {"red\x1b[31m\x07", "red\\x1b[31m\\x07"},
        {"a\0b\r\n"s, "a\\x00b\\x0d\\x0a"},
        {"\x7f", "\\x7f"},
        {"\xc2\x9bJ", "\\xc2\\x9bJ"},                  // C1 control (CSI) in UTF-8
        {"\xff\xfe", "\\xff\\xfe"},                    // never in UTF-8
        {"\x80x", "\\x80x"},                           // a continuation byte alone
        {"\xe1\xba", "\\xe1\\xba"},                    // a sequence cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Printable(c.text, 100), c.shown) << c.shown;
    }
}

// The edges of UTF-8: each sequence that is not well-formed, or a control character, shown byte
// by byte as \xNN, and what follows read anew.
TEST(Printable, EscapesEverySequenceThatIsNotWellFormedUtf8) {
    for (const fixtures::Utf8Case& c : fixtures::Utf8Cases()) {
        EXPECT_EQ(Printable(c.bytes, 100), c.shown) << c.shown;
    }
}

// The limit counts bytes of the source text, not of the output: with a limit of 1, "\x01" still
// shows as four characters. Dots appear only when something was left out.
TEST(Printable, CutsLongTextShortBeforeACharacterThatWouldNotFit) {
    const struct {
        std::string text;
        std::size_t maxShown;
        std::string shown;
    } cases[] = {
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd..."},
        {"abcÐ", 4, "abc..."},  // Ð takes two bytes
        {"\x01\x02", 1, "\\x01..."},
        {"a", 0, "..."},
        {"", 0, ""},
        {std::string(10'000'000, 'x'), 8, "xxxxxxxx..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Printable(c.text, c.maxShown), c.shown) << c.shown;
    }
}

}  // namespace
}  // namespace snapsum
