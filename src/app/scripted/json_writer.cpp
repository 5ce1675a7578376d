#include "app/scripted/json_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/detail/conversions/to_chars.hpp>
#include <string>

#include "scene/browser_numbers.h"
#include "scene/utf8.h"

namespace snapsum {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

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
        std::size_t next = i;
        if (DecodeUtf8(text, next)) {
            out.append(text.substr(i, next - i));
            i = next;
        } else {
            out += kReplacement;
            i += IllFormedUtf8Length(text, i);
        }
    }
    out += '"';
}

// A decimal, digits × 10^exponent.
struct Decimal {
    std::uint64_t digits = 0;
    int exponent = 0;
};

// An unsigned integer of up to 256 bits: enough to compare a float exactly with a decimal near it.
class Wide {
public:
    explicit Wide(std::uint64_t value) {
        limbs_[0] = static_cast<std::uint32_t>(value);
        limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    }
    void Times(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
    }
    void TimesFiveTo(int power) {
        constexpr std::uint32_t kFiveTo13 = 1220703125;
        for (; power >= 13; power -= 13) {
            Times(kFiveTo13);
        }
        std::uint32_t rest = 1;
        for (; power > 0; --power) {
            rest *= 5;
        }
        Times(rest);
    }
    void TimesTwoTo(int power) {
        for (; power >= 16; power -= 16) {
            Times(1u << 16);
        }
        Times(1u << power);
    }
    friend int Compare(const Wide& a, const Wide& b) {
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) {
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
            }
        }
        return 0;
    }

private:
    std::array<std::uint32_t, 8> limbs_{};
};

// The sign of a × 2^a2 × 5^a5 − b × 2^b2 × 5^b5, for the powers a float and its decimals have.
int CompareScaled(std::uint64_t a, int a2, int a5, std::uint64_t b, int b2, int b5) {
    const int two = std::min(a2, b2);
    const int five = std::min(a5, b5);
    Wide left(a);
    left.TimesTwoTo(a2 - two);
    left.TimesFiveTo(a5 - five);
    Wide right(b);
    right.TimesTwoTo(b2 - two);
    right.TimesFiveTo(b5 - five);
    return Compare(left, right);
}

// A finite float above zero as its significand times 2^exponent, with the edges of the decimals
// that read back to it (strtof rounds to the nearest float, to the even significand at a tie),
// all in units of 2^(exponent - 2).
struct FloatParts {
    std::uint64_t significand = 0;
    int exponent = 0;
    std::uint64_t value = 0;  // 4 × significand
    std::uint64_t low = 0;    // the midpoint with the float below
    std::uint64_t high = 0;   // and with the one above
    bool edgesReadBack = false;

    explicit FloatParts(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        const auto biased = static_cast<int>(bits >> 23);
        const std::uint32_t fraction = bits & 0x7FFFFFu;
        significand = biased == 0 ? fraction : fraction | 0x800000u;
        exponent = biased == 0 ? -149 : biased - 150;
        value = 4 * significand;
        // Next to a power of two the float below is half as far as the one above.
        low = value - (fraction == 0 && biased > 1 ? 1 : 2);
        high = value + 2;
        edgesReadBack = significand % 2 == 0;
    }
    // The sign of digits × 10^power − x × 2^(exponent - 2).
    int Against(std::uint64_t digits, int power, std::uint64_t x) const {
        return CompareScaled(digits, power, power, x, exponent - 2, 0);
    }
    bool ReadsBack(Decimal d) const {
        const int above = Against(d.digits, d.exponent, low);
        const int below = Against(d.digits, d.exponent, high);
        return (above > 0 || (above == 0 && edgesReadBack)) &&
               (below < 0 || (below == 0 && edgesReadBack));
    }
    // The float rounded to `count` significant digits, to the even one at a tie.
    Decimal Rounded(float v, int count) const {
        // The power of ten of the first digit, guessed from the power of two and then made right.
        constexpr double kLog10Of2 = 0.30102999566398120;
        const auto bits = static_cast<int>(std::bit_width(significand));
        int first = static_cast<int>(std::floor((exponent + bits - 1) * kLog10Of2));
        for (;;) {
            const int power = first - count + 1;
            double scale = 1.0;
            for (int i = 0; i < std::abs(power); ++i) {
                scale *= 10.0;
            }
            const double guess =
                power >= 0 ? static_cast<double>(v) / scale : static_cast<double>(v) * scale;
            auto digits = static_cast<std::uint64_t>(guess);
            // The digits below the float, exactly: d × 10^power ≤ v < (d + 1) × 10^power.
            while (digits > 0 && Against(digits, power, value) > 0) {
                --digits;
            }
            while (Against(digits + 1, power, value) <= 0) {
                ++digits;
            }
            std::uint64_t top = 1;
            for (int i = 0; i < count; ++i) {
                top *= 10;
            }
            if (digits >= top) {
                ++first;
                continue;
            }
            if (digits < top / 10) {
                --first;
                continue;
            }
            // (2d + 1) × 10^power against 2v
            const int half = CompareScaled(2 * digits + 1, power, power, value, exponent - 1, 0);
            if (half < 0 || (half == 0 && digits % 2 == 1)) {
                ++digits;
            }
            return {digits, power};
        }
    }
};

// The shortest decimal of `value` (finite, above zero) as FloatText writes it: of the fewest
// digits that read back to it, the nearest (the even one at a tie), or else the next one away
// from zero. Grisu2 on the float's own neighbours gives digits that read back, most often the
// fewest; fewer are looked for, one digit at a time, exactly.
Decimal ShortestDecimal(float value) {
    const FloatParts parts(value);
    char buffer[32];
    int length = 0;
    int exponent = 0;
    nlohmann::detail::dtoa_impl::grisu2(buffer, length, exponent, value);
    int count = length;
    const auto fits = [&](int digits) {
        const Decimal nearest = parts.Rounded(value, digits);
        return parts.ReadsBack(nearest) || parts.ReadsBack({nearest.digits + 1, nearest.exponent});
    };
    while (count > 1 && fits(count - 1)) {
        --count;
    }
    const Decimal nearest = parts.Rounded(value, count);
    return parts.ReadsBack(nearest) ? nearest : Decimal{nearest.digits + 1, nearest.exponent};
}

// Whether FloatText writes the float whole, with all its own digits, rather than its shortest
// decimal: a whole number whose shortest digits end before the units, where that is no longer
// than the scientific form (as std::to_chars writes it).
bool WrittenWhole(Decimal d) {
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    int count = 1;
    for (std::uint64_t rest = d.digits; rest >= 10; rest /= 10) {
        ++count;
    }
    const int first = d.exponent + count - 1;  // the power of ten of the first digit
    const int scientific = count + (count > 1 ? 1 : 0) + 2 + (first >= 100 ? 3 : 2);
    return first >= 0 && count < first + 1 && first + 1 <= scientific;
}

// The double nearest to `d`, as strtod reads it: for a power of ten up to 10^22, which a double
// holds exactly, one exact product or quotient rounded once; else by the platform's reader.
double DecimalValue(Decimal d) {
    constexpr int kExactPower = 22;
    if (std::abs(d.exponent) <= kExactPower) {
        double power = 1.0;
        for (int i = 0; i < std::abs(d.exponent); ++i) {
            power *= 10.0;
        }
        const auto digits = static_cast<double>(d.digits);
        return d.exponent >= 0 ? digits * power : digits / power;
    }
    const std::string text = std::to_string(d.digits) + "e" + std::to_string(d.exponent);
#ifdef __EMSCRIPTEN__
    return BrowserNumber(text);
#else
    return std::strtod(text.c_str(), nullptr);
#endif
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

// The float's shortest decimal (the digits FloatText writes) read as a double, correctly
// rounded (as strtod reads it).
JsonWriter& JsonWriter::Float(float value) {
    if (!std::isfinite(value) || value == 0.0f) {
        return Double(static_cast<double>(value));
    }
    const Decimal shortest = ShortestDecimal(std::fabs(value));
    const double read =
        WrittenWhole(shortest) ? std::fabs(static_cast<double>(value)) : DecimalValue(shortest);
    return Double(value < 0.0f ? -read : read);
}

}  // namespace snapsum
