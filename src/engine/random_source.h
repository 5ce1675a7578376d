// The one source of chance in a question: uniform integer draws over half-open ranges.
#pragma once

#include <cstdint>

namespace snapsum {

class RandomSource {
public:
    virtual ~RandomSource() = default;

    // A uniform integer n with min <= n < max. Callers always pass min < max.
    virtual std::int32_t Range(std::int32_t min, std::int32_t max) = 0;

    // True once the source could not give a draw it was asked for (a replay that ran out or held
    // a value outside the range). Its later draws mean nothing, so the engine stops retrying a
    // barred wrong answer instead of spinning on them.
    virtual bool failed() const { return false; }
};

}  // namespace snapsum
