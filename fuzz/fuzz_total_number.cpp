// Fuzz target: TotalNumber on any operand and operator lists, checked against a plain evaluation
// that reduces the leftmost x or / first, then adds and subtracts left to right.
//
// Input: the operand count (byte % 7), the operator count (byte % 7), then each operator (a
// byte below 0x80 gives its low two bits; any other is followed by a raw 32-bit value), then
// each operand as 4 bytes, little-endian. Missing bytes read as zero.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/question.h"

namespace {

using snapsum::PhepTinh;

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

    std::int32_t Int32() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            value |= std::uint32_t{Byte()} << shift;
        }
        return static_cast<std::int32_t>(value);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// One step worked out in 64 bits, where nothing overflows, then wrapped to 32 bits.
std::int32_t Wrap(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::int32_t Step(std::int32_t op, std::int32_t a, std::int32_t b) {
    const std::int64_t wideA = a;
    const std::int64_t wideB = b;
    switch (op) {
        case 0:
            return Wrap(wideA + wideB);
        case 1:
            return Wrap(wideA - wideB);
        case 2:
            return Wrap(wideA * wideB);
        default:
            return b == 0 ? 0 : Wrap(wideA / wideB);
    }
}

std::int32_t Reference(std::vector<std::int32_t> numbers, const std::vector<PhepTinh>& ops) {
    if (ops.empty() || ops.size() > 4 || numbers.size() < ops.size() + 1) {
        return 0;
    }
    std::vector<std::int32_t> codes;
    for (const PhepTinh op : ops) {
        const auto code = static_cast<std::int32_t>(op);
        if (code < 0 || code > 3) {
            return 0;
        }
        codes.push_back(code);
    }
    numbers.resize(ops.size() + 1);
    for (;;) {
        std::size_t at = 0;
        while (at < codes.size() && codes[at] != 2 && codes[at] != 3) {
            ++at;
        }
        if (at == codes.size()) {
            break;
        }
        numbers[at] = Step(codes[at], numbers[at], numbers[at + 1]);
        numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(at) + 1);
        codes.erase(codes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    std::int32_t total = numbers[0];
    for (std::size_t i = 0; i < codes.size(); ++i) {
        total = Step(codes[i], total, numbers[i + 1]);
    }
    return total;
}

void ReportMismatch(const std::vector<std::int32_t>& numbers, const std::vector<PhepTinh>& ops,
                    std::int32_t game, std::int32_t expected) {
    std::fprintf(stderr, "TotalNumber mismatch: operands");
    for (const std::int32_t number : numbers) {
        std::fprintf(stderr, " %d", number);
    }
    std::fprintf(stderr, "; operators");
    for (const PhepTinh op : ops) {
        std::fprintf(stderr, " %d", static_cast<int>(op));
    }
    std::fprintf(stderr, "; game %d, reference %d\n", game, expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const std::size_t operandCount = in.Byte() % 7u;
    const std::size_t operatorCount = in.Byte() % 7u;
    std::vector<PhepTinh> ops;
    for (std::size_t i = 0; i < operatorCount; ++i) {
        const std::uint8_t byte = in.Byte();
        ops.push_back(static_cast<PhepTinh>(byte < 0x80 ? byte & 3 : in.Int32()));
    }
    std::vector<std::int32_t> numbers;
    for (std::size_t i = 0; i < operandCount; ++i) {
        numbers.push_back(in.Int32());
    }
    const std::int32_t game = snapsum::TotalNumber(numbers, ops);
    const std::int32_t expected = Reference(numbers, ops);
    if (game != expected) {
        ReportMismatch(numbers, ops, game, expected);
        std::abort();
    }
    return 0;
}
