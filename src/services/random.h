// The random sources a game draws from: a fast seeded generator for play, and a replay of
// recorded draws for tests and bug reports, with the parser of draws files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/random_source.h"

namespace snapsum {

// PCG32 (XSH RR), its state and stream seeded from one 64-bit seed through splitmix64.
// Range() reduces without bias (Lemire's multiply with rejection).
class FastRandom final : public RandomSource {
public:
    explicit FastRandom(std::uint64_t seed);

    // A seed from the operating system's entropy source, and a generator seeded with one.
    static std::uint64_t OsSeed();
    static FastRandom FromOs();

    std::int32_t Range(std::int32_t min, std::int32_t max) override;

    // The next raw 32 bits.
    std::uint32_t Next();

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 1;
};

// Hands out a recorded list of draws in order. A value outside the range asked, or a draw after
// the list has run out, is never handed out: the range's minimum is returned instead and the
// first such failure is kept as a one-line error, e.g. "draw 7: value 9 is outside [0, 4)".
// Draws are numbered from 1.
class ReplayRandom final : public RandomSource {
public:
    explicit ReplayRandom(std::vector<std::int32_t> draws);

    std::int32_t Range(std::int32_t min, std::int32_t max) override;
    bool failed() const override { return !error_.empty(); }

    const std::string& error() const { return error_; }
    // Entries of the list taken so far.
    std::size_t used() const { return next_; }
    std::size_t size() const { return draws_.size(); }

private:
    void Fail(std::string message);

    std::vector<std::int32_t> draws_;
    std::size_t next_ = 0;
    std::size_t asked_ = 0;
    std::string error_;
};

// Whitespace-separated 32-bit integers. On a bad token returns nothing and sets `error` to one
// line naming it, e.g. "token 3 'x' on line 1 is not an integer".
std::optional<std::vector<std::int32_t>> ParseDraws(std::string_view text, std::string& error);
std::optional<std::vector<std::int32_t>> ReadDraws(std::istream& in, std::string& error);

}  // namespace snapsum
