// Text from outside the game (a script line, a flag, a link, a token of a file) made safe to
// echo on one line of a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace snapsum {

// How much of a word or path from outside an error line shows.
constexpr std::size_t kShownInput = 120;

// `text` with readable UTF-8 kept as it is and every control character (C0, DEL, C1) and every
// byte that is not valid UTF-8 written as \xNN. Only the first `maxShown` bytes of `text` are
// shown, never half a character; "..." marks text cut short.
std::string Printable(std::string_view text, std::size_t maxShown);

// Appends `byte` as an error line escapes it: \xNN, in lower-case hex.
void AppendEscapedByte(std::string& out, char byte);

}  // namespace snapsum
