#include "scene/utf8.h"

namespace snapsum {

namespace {

// The well-formed sequences a lead byte begins: their length (0 for a byte that begins none: a
// continuation byte, C0 and C1, F5 and above) and the range of the byte after the lead, which
// rules out the overlong forms, the surrogates and what lies beyond U+10FFFF. The bytes after
// that are 80..BF.
struct Sequence {
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
};

constexpr Sequence SequenceOf(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf) {
        return {2};
    }
    if (lead >= 0xe0 && lead <= 0xef) {
        return {3, static_cast<unsigned char>(lead == 0xe0 ? 0xa0 : 0x80),
                static_cast<unsigned char>(lead == 0xed ? 0x9f : 0xbf)};
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        return {4, static_cast<unsigned char>(lead == 0xf0 ? 0x90 : 0x80),
                static_cast<unsigned char>(lead == 0xf4 ? 0x8f : 0xbf)};
    }
    return {};
}

// How many bytes from text[at] (a byte of 80 or above) are a sequence's lead and the bytes
// that may follow it, up to the first that may not or the end.
std::size_t MatchedBytes(std::string_view text, std::size_t at, const Sequence& sequence) {
    if (sequence.length == 0) {
        return 0;
    }
    std::size_t k = 1;
    for (; k < sequence.length && at + k < text.size(); ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        const bool follows =
            k == 1 ? next >= sequence.low && next <= sequence.high : (next & 0xc0u) == 0x80u;
        if (!follows) {
            break;
        }
    }
    return k;
}

}  // namespace

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const Sequence sequence = SequenceOf(lead);
    if (sequence.length == 0 || MatchedBytes(text, at, sequence) < sequence.length) {
        return std::nullopt;
    }
    char32_t code = lead & (0x7fu >> sequence.length);
    for (std::size_t k = 1; k < sequence.length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3fu);
    }
    at += sequence.length;
    return code;
}

std::size_t IllFormedUtf8Length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t matched = lead < 0x80 ? 0 : MatchedBytes(text, at, SequenceOf(lead));
    return matched == 0 ? 1 : matched;
}

}  // namespace snapsum
