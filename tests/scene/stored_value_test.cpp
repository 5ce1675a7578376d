/*
 * Runs ReadStoredInt over one table of whole, floating and other-typed values and compares both
 * things it gives back: the optional result and the text it writes through its second argument. A
 * row that reads must leave that text empty; a refused row must give nullopt together with the
 * exact reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "scene/services.h"

namespace snapsum {
namespace {

// The one rule both front ends' stores read their values by: 32-bit whole numbers, held exactly
// or as floating-point numbers, and nothing else; each refusal says why.
TEST(ReadStoredInt, ReadsThirtyTwoBitWholeNumbersAndNothingElse) {
    // Neither value has an int32 counterpart, and casting one to an integer is undefined in C++,
    // so both have rows that expect a refusal.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The lowest value is spelled -2147483647 - 1 because 2147483648 does not fit a 32-bit int, so
    // the literal would take a wider type before the minus applied.
    const struct {
        StoredValue value;
        std::optional<std::int32_t> read;
        const char* problem;
    } cases[] = {
        {StoredValue::Whole(-1), -1, ""},
        {StoredValue::Whole(2147483647), 2147483647, ""},
        {StoredValue::Whole(-2147483648LL), -2147483647 - 1, ""},
        {StoredValue::Whole(2147483648LL), std::nullopt, "is outside the 32-bit range"},
        {StoredValue::Whole(-2147483649LL), std::nullopt, "is outside the 32-bit range"},
        {StoredValue::Floating(50.0), 50, ""},
        {StoredValue::Floating(-0.0), 0, ""},
        {StoredValue::Floating(2147483647.0), 2147483647, ""},
        {StoredValue::Floating(-2147483648.0), -2147483647 - 1, ""},
        {StoredValue::Floating(50.5), std::nullopt,
         "is not an integer of 32 bits but the number 50.5"},
        {StoredValue::Floating(2147483648.0), std::nullopt,
         "is not an integer of 32 bits but the number 2147483648"},
        {StoredValue::Floating(-2147483648.5), std::nullopt,
         "is not an integer of 32 bits but the number -2147483648.5"},
        {StoredValue::Floating(1e10), std::nullopt,
         "is not an integer of 32 bits but the number 1e+10"},
        {StoredValue::Floating(0.1), std::nullopt,
         "is not an integer of 32 bits but the number 0.1"},
        {StoredValue::Floating(kNaN), std::nullopt,
         "is not an integer of 32 bits but the number NaN"},
        {StoredValue::Floating(-kInfinity), std::nullopt,
         "is not an integer of 32 bits but the number -Infinity"},
        {StoredValue::Of("string"), std::nullopt, "is not an integer of 32 bits but a string"},
        {StoredValue::Of("object"), std::nullopt, "is not an integer of 32 bits but an object"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so that a reason left by an earlier refusal cannot pass for this
        // one's.
        std::string problem;
        const std::optional<std::int32_t> read = ReadStoredInt(c.value, problem);
        // Optionals compare by presence first: -0.0 has to come back as a real 0, not as nullopt.
        EXPECT_EQ(read, c.read) << c.problem;
        EXPECT_EQ(problem, c.problem);
    }
}

}  // namespace
}  // namespace snapsum
