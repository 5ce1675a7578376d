#include "app/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/detail/conversions/to_chars.hpp>
#include <string>

#include "app/float_text.h"

namespace snapsum {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The bytes of a well-formed UTF-8 sequence that follow its first byte `lead`, and the range
// of the byte after it (those after that are 80..BF); 0 for a byte that begins none.
struct Follows {
    int count = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

Follows FollowsOf(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {1};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return {2, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF)};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return {3, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF)};
    }
    return {};
}

// `text` quoted and escaped as nlohmann's dump escapes it with its replacing error handler: a
// byte that begins no sequence is replaced, a sequence broken off by a byte that cannot follow
// is replaced and that byte read anew, one unfinished at the end is replaced.
void AppendQuoted(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            switch (byte) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                default:
                    if (byte < 0x20) {
                        out += "\\u00";
                        out += kHex[byte >> 4];
                        out += kHex[byte & 15];
                    } else {
                        out += static_cast<char>(byte);
                    }
            }
            ++i;
            continue;
        }
        const Follows follows = FollowsOf(byte);
        if (follows.count == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k <= static_cast<std::size_t>(follows.count); ++k) {
            if (i + k >= text.size()) {
                break;
            }
            const auto next = static_cast<unsigned char>(text[i + k]);
            const unsigned char low = k == 1 ? follows.low : 0x80;
            const unsigned char high = k == 1 ? follows.high : 0xBF;
            if (next < low || next > high) {
                break;
            }
        }
        if (k > static_cast<std::size_t>(follows.count)) {
            out.append(text.substr(i, k));
        } else {
            out += kReplacement;
        }
        i += k;
    }
    out += '"';
}

}  // namespace

void JsonWriter::Next() {
    if (follows_) {
        text_ += ',';
    }
    follows_ = false;
}

JsonWriter& JsonWriter::BeginObject() {
    Next();
    text_ += '{';
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    text_ += '}';
    Ended();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Next();
    text_ += '[';
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    text_ += ']';
    Ended();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    Next();
    AppendQuoted(text_, name);
    text_ += ':';
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
    Next();
    AppendQuoted(text_, text);
    Ended();
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    Next();
    text_ += value ? "true" : "false";
    Ended();
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Next();
    text_ += "null";
    Ended();
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
    Next();
    char digits[24];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    Ended();
    return *this;
}

JsonWriter& JsonWriter::Uint(std::uint64_t value) {
    Next();
    char digits[24];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    Ended();
    return *this;
}

// nlohmann's own formatting of a double (the one its dump uses): the digits of Grisu2, laid out
// as "%.*g" would lay them out with a point kept.
JsonWriter& JsonWriter::Double(double value) {
    if (!std::isfinite(value)) {
        return Null();
    }
    Next();
    char number[64];
    text_.append(number, nlohmann::detail::to_chars(number, number + sizeof number, value));
    Ended();
    return *this;
}

// The float's shortest text, read as a double.
JsonWriter& JsonWriter::Float(float value) {
    if (!std::isfinite(value)) {
        return Null();
    }
    return Double(std::strtod(FloatText(value).c_str(), nullptr));
}

}  // namespace snapsum
