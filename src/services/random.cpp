/*
 * Supplies random integers in a half-open range, either generated from a seed or replayed from a
 * list, and parses the text such a list comes from. FastRandom spreads one seed over its state and
 * stream, and Range scales the output of Next. ReplayRandom keeps going after a bad draw,
 * returning the minimum and holding the first error. Parsing is all or nothing: one bad token
 * discards the list.
 */
#include "services/random.h"

#include <charconv>
#include <istream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>

#include "scene/printable.h"

namespace snapsum {

namespace {

// Advances `x` in place, so the constructor's two calls get different values from one seed.
std::uint64_t SplitMix64(std::uint64_t& x) {
    x += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::string RangeText(std::int32_t min, std::int32_t max) {
    std::string text = "[";
    text += std::to_string(min);
    text += ", ";
    text += std::to_string(max);
    text += ")";
    return text;
}

// How much of a bad token an error shows.
constexpr std::size_t kShownToken = 24;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

FastRandom::FastRandom(std::uint64_t seed) {
    std::uint64_t mix = seed;
    const std::uint64_t initialState = SplitMix64(mix);
    const std::uint64_t stream = SplitMix64(mix);
    state_ = 0;
    // The generator needs an odd increment for its full period. The steps before and after adding
    // the initial state mix both values in.
    increment_ = (stream << 1) | 1;
    Next();
    state_ += initialState;
    Next();
}

std::uint64_t FastRandom::OsSeed() {
    std::random_device device;
    // Each call yields 32 bits; they are widened first because shifting a 32-bit value by 32 is
    // undefined.
    const std::uint64_t high = device();
    const std::uint64_t low = device();
    return (high << 32) | low;
}

FastRandom FastRandom::FromOs() {
    return FastRandom(OsSeed());
}

std::uint32_t FastRandom::Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    // The top five bits give a rotation of 0 to 31. The mask below turns the left shift for
    // rotation 0 into 0 instead of 32.
    const auto rotation = static_cast<std::uint32_t>(old >> 59);
    return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31u));
}

std::int32_t FastRandom::Range(std::int32_t min, std::int32_t max) {
    if (min >= max) {
        return min;
    }
    // Widths up to 2^32 - 1 fit an unsigned 32-bit value; signed subtraction could overflow.
    const std::uint32_t width = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
    // The high half of the product is the offset, from 0 to width - 1: for width 4, a raw
    // 0xC0000000 gives 3.
    std::uint64_t product = std::uint64_t{Next()} * width;
    auto low = static_cast<std::uint32_t>(product);
    if (low < width) {
        // This is 2^32 modulo the width; redrawing low halves under it leaves each offset equally
        // likely. For width 6 it is 4, so lows 0 to 3 are redrawn. It is below the width, so the
        // outer test often spares the division.
        const std::uint32_t threshold = (0u - width) % width;
        while (low < threshold) {
            product = std::uint64_t{Next()} * width;
            low = static_cast<std::uint32_t>(product);
        }
    }
    const auto offset = static_cast<std::uint32_t>(product >> 32);
    // Unsigned addition wraps harmlessly for a negative minimum: -3 plus offset 5 comes back as 2.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(min) + offset);
}

ReplayRandom::ReplayRandom(std::vector<std::int32_t> draws) : draws_(std::move(draws)) {}

std::int32_t ReplayRandom::Range(std::int32_t min, std::int32_t max) {
    // Counts requests, including those after the list has run out, where `next_` stands still.
    ++asked_;
    const std::string where = "draw " + std::to_string(asked_) + ": ";
    if (next_ >= draws_.size()) {
        Fail(where + "no more draws for " + RangeText(min, max));
        return min;
    }
    // A value out of range is still consumed, so later draws keep their places.
    const std::int32_t value = draws_[next_++];
    if (value < min || value >= max) {
        Fail(where + "value " + std::to_string(value) + " is outside " + RangeText(min, max));
        return min;
    }
    return value;
}

void ReplayRandom::Fail(std::string message) {
    if (error_.empty()) {
        error_ = std::move(message);
    }
}

std::optional<std::vector<std::int32_t>> ParseDraws(std::string_view text, std::string& error) {
    std::vector<std::int32_t> draws;
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsSpace(text[i])) {
            line += text[i] == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) {
            ++i;
        }
        const std::string_view token = text.substr(start, i - start);
        std::int32_t value = 0;
        // Parsing stops at the first character that does not fit, so the end is checked too: "12x"
        // is refused, and so is "+5", as no plus sign is accepted.
        const auto [end, status] =
            std::from_chars(token.data(), token.data() + token.size(), value);
        if (status == std::errc{} && end == token.data() + token.size()) {
            draws.push_back(value);
            continue;
        }
        // 99999999999 is reported as out of range, but 99999999999x as not an integer.
        const bool tooLarge =
            status == std::errc::result_out_of_range && end == token.data() + token.size();
        error = "token " + std::to_string(draws.size() + 1) + " '" + Printable(token, kShownToken) +
                "' on line " + std::to_string(line) +
                (tooLarge ? " is outside the 32-bit range" : " is not an integer");
        return std::nullopt;
    }
    return draws;
}

std::optional<std::vector<std::int32_t>> ReadDraws(std::istream& in, std::string& error) {
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return ParseDraws(text.str(), error);
}

}  // namespace snapsum
