// UTF-8 as the game reads text from outside (a script, a flag, a stored key), one character at a
// time: the one judgement of which bytes are well-formed.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace snapsum {

// The character that starts at text[at] (`at` before the end), moving `at` past it; nothing, and
// `at` left where it was, when the bytes there are not well-formed UTF-8: a byte that starts no
// character, a sequence cut short by the end or by a byte that cannot follow, an overlong form,
// a surrogate, or beyond U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

// Where DecodeUtf8 finds no character at text[at]: how many bytes there are one ill-formed part,
// to be passed over (or replaced) as one. That is the longest start of a well-formed sequence
// found there (a lead byte and the bytes that may follow it, cut short by the end or by a byte
// that may not), else the one byte.
std::size_t IllFormedUtf8Length(std::string_view text, std::size_t at);

// C0, DEL and C1: the characters that can move a terminal's cursor or change what it does.
constexpr bool IsControlCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

}  // namespace snapsum
