/*
 * Walks the text once, copying readable characters whole and escaping other bytes singly, until
 * the text or the budget ends.
 */
#include "scene/printable.h"

#include "scene/utf8.h"

namespace snapsum {

void AppendEscapedByte(std::string& out, char byte) {
    constexpr char kHex[] = "0123456789abcdef";
    // A signed char from 0x80 up would give a negative index.
    const auto value = static_cast<unsigned char>(byte);
    out += "\\x";
    out += kHex[value >> 4];
    out += kHex[value & 0x0fu];
}

std::string Printable(std::string_view text, std::size_t maxShown) {
    std::string shown;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        const std::optional<char32_t> c = DecodeUtf8(text, end);
        const bool printable = c && !IsControlCharacter(*c);
        // The control character U+0085 takes two passes, giving \xc2\x85.
        const std::size_t taken = printable ? end - i : 1;
        // Here i never exceeds maxShown, so the unsigned subtraction cannot wrap.
        if (taken > maxShown - i) {
            break;
        }
        if (printable) {
            shown.append(text.substr(i, taken));
        } else {
            AppendEscapedByte(shown, text[i]);
        }
        i += taken;
    }
    if (i < text.size()) {
        shown += "...";
    }
    return shown;
}

}  // namespace snapsum
