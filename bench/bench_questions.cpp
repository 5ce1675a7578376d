// Cost of building one question per level, beside the cost of the random draws it makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/question.h"
#include "services/random.h"

namespace snapsum {
namespace {

// Counts the draws passed through to the wrapped source.
class CountingRandom final : public RandomSource {
public:
    explicit CountingRandom(RandomSource& inner) : inner_(inner) {}
    std::int32_t Range(std::int32_t min, std::int32_t max) override {
        ++draws;
        return inner_.Range(min, max);
    }
    std::uint64_t draws = 0;

private:
    RandomSource& inner_;
};

// Average draws one question of the level takes, measured over many questions.
double DrawsPerQuestion(Level level) {
    FastRandom random(1);
    CountingRandom counting(random);
    constexpr int kQuestions = 200000;
    for (int i = 0; i < kQuestions; ++i) {
        benchmark::DoNotOptimize(BuildQuestion(level, counting));
    }
    return static_cast<double>(counting.draws) / kQuestions;
}

void BM_Question(benchmark::State& state) {
    const auto level = static_cast<Level>(state.range(0));
    FastRandom random(42);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildQuestion(level, random));
    }
    state.SetLabel(std::string(LevelName(level)));
    state.counters["draws"] = DrawsPerQuestion(level);
}

// The same number of draws as a question of the level takes on average, through the same
// interface, with a range like the operands'.
void BM_BareDraws(benchmark::State& state) {
    const auto level = static_cast<Level>(state.range(0));
    const double perQuestion = DrawsPerQuestion(level);
    FastRandom fast(42);
    RandomSource& random = fast;
    double owed = 0.0;
    for (auto _ : state) {
        owed += perQuestion;
        while (owed >= 1.0) {
            benchmark::DoNotOptimize(random.Range(0, 10));
            owed -= 1.0;
        }
    }
    state.SetLabel(std::string(LevelName(level)));
    state.counters["draws"] = perQuestion;
}

BENCHMARK(BM_Question)->DenseRange(0, 2)->ArgName("level");
BENCHMARK(BM_BareDraws)->DenseRange(0, 2)->ArgName("level");

}  // namespace
}  // namespace snapsum

BENCHMARK_MAIN();
