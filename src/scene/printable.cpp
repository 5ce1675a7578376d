#include "scene/printable.h"

namespace snapsum {

namespace {

// The bytes of the printable character at the start of `text`: a printing ASCII byte, or a
// well-formed UTF-8 sequence (shortest form, no surrogate, at most U+10FFFF) that is no C1
// control. 0 when the first byte starts no such character.
std::size_t PrintableLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead >= 0x20 && lead < 0x7f) {
        return 1;
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
        least = 0xa0;  // U+0080 to U+009F are the C1 controls
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
        least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (next & 0x3fu);
    }
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    if (code < least || code > 0x10ffff || surrogate) {
        return 0;
    }
    return length;
}

void AppendEscaped(std::string& out, char c) {
    constexpr char kHex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0fu];
}

}  // namespace

std::string Printable(std::string_view text, std::size_t maxShown) {
    std::string shown;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = PrintableLength(text.substr(i));
        const std::size_t taken = length == 0 ? 1 : length;
        if (taken > maxShown - i) {
            break;
        }
        if (length == 0) {
            AppendEscaped(shown, text[i]);
        } else {
            shown.append(text.substr(i, length));
        }
        i += taken;
    }
    if (i < text.size()) {
        shown += "...";
    }
    return shown;
}

}  // namespace snapsum
