/*
 * Builds questions from a single random source and writes each as a line of JSON. RunQuestions
 * turns the typed flags into values, checking the level, the count and then the source before
 * anything is printed; the first bad one ends the run through Fail. The source is a replay of a
 * file's draws, a FastRandom with the given seed, or one seeded by the system. WriteQuestions
 * takes every question from it in turn, so question 2 carries on from where question 1 left the
 * source.
 */
#include "cli/questions_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>

#include "app/scripted/input_file.h"
#include "scene/printable.h"
#include "services/random.h"

namespace snapsum {

namespace {

constexpr int kUsageError = 2;

// Accepts the text only when the whole of it is one number that fits Number. For int32_t, "12"
// gives 12, while "", "12x" and "3000000000" give nothing. A signed type does read a minus sign,
// which leaves "-5" to the caller's own range check.
template <typename Number>
std::optional<Number> ParseWhole(const std::string& text) {
    Number value{};
    const char* const end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    if (text.empty() || status != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

int Fail(std::ostream& err, const std::string& line) {
    err << "snapsum: " << line << '\n';
    return kUsageError;
}

// Prints `count` questions; stops before printing the first one a replay could not build.
int WriteQuestions(Level level, std::int32_t count, RandomSource& random,
                   const ReplayRandom* replay, std::ostream& out, std::ostream& err) {
    for (std::int32_t i = 1; i <= count; ++i) {
        const Question question = BuildQuestion(level, random);
        // A failed replay is noticed only after the build, and that question is dropped unprinted.
        // When question 3 fails, questions 1 and 2 have already been written to `out` and the
        // status is 2.
        if (replay != nullptr && replay->failed()) {
            return Fail(err, "question " + std::to_string(i) + ": " + replay->error());
        }
        out << QuestionJson(question) << '\n';
    }
    out.flush();
    return 0;
}

}  // namespace

CLI::App* AddQuestionsCommand(CLI::App& app, QuestionsOptions& options) {
    CLI::App* const command = app.add_subcommand(
        "questions", "Print questions built exactly as a game builds them, one JSON object a line");
    command->add_option("--level", options.level, "easy, medium or hard (default medium)")
        ->type_name("LEVEL");
    command->add_option("--count", options.count, "How many questions, 1 or more (default 1)")
        ->type_name("N");
    // Kept as text in an optional, so that RunQuestions can tell a missing flag from a given one
    // and word the error itself.
    CLI::Option* const seed =
        command
            ->add_option_function<std::string>(
                "--seed", [&options](const std::string& value) { options.seed = value; },
                "Seed of the random source, 0 to 2^64-1 (default: from the system)")
            ->type_name("UINT64");
    CLI::Option* const draws =
        command
            ->add_option_function<std::string>(
                "--draws", [&options](const std::string& value) { options.drawsFile = value; },
                "Replay the whitespace-separated integers of this file as the random draws")
            ->type_name("FILE");
    seed->excludes(draws);
    return command;
}

int RunQuestions(const QuestionsOptions& options, std::ostream& out, std::ostream& err) {
    const std::optional<Level> level = LevelFromName(options.level);
    if (!level) {
        return Fail(err, "--level '" + Printable(options.level, kShownInput) +
                             "': expected easy, medium or hard");
    }
    const std::optional<std::int32_t> count = ParseWhole<std::int32_t>(options.count);
    if (!count || *count < 1) {
        return Fail(err, "--count '" + Printable(options.count, kShownInput) +
                             "': expected a whole number from 1 to " +
                             std::to_string(std::numeric_limits<std::int32_t>::max()));
    }
    // The parser already excludes this pair; the test covers options filled in some other way.
    if (options.seed && options.drawsFile) {
        return Fail(err, "--seed and --draws cannot be used together");
    }
    if (options.drawsFile) {
        std::string error;
        std::optional<std::vector<std::int32_t>> draws = ReadDrawsFile(*options.drawsFile, error);
        if (!draws) {
            return Fail(err,
                        "--draws " + Printable(*options.drawsFile, kShownInput) + ": " + error);
        }
        ReplayRandom replay(std::move(*draws));
        // The replay goes in twice: as the source of the draws, and as the object WriteQuestions
        // asks about failure.
        return WriteQuestions(*level, *count, replay, &replay, out, err);
    }
    if (options.seed) {
        const std::optional<std::uint64_t> seed = ParseWhole<std::uint64_t>(*options.seed);
        if (!seed) {
            return Fail(err, "--seed '" + Printable(*options.seed, kShownInput) +
                                 "': expected a whole number from 0 to " +
                                 std::to_string(std::numeric_limits<std::uint64_t>::max()));
        }
        FastRandom random(*seed);
        return WriteQuestions(*level, *count, random, nullptr, out, err);
    }
    FastRandom random = FastRandom::FromOs();
    return WriteQuestions(*level, *count, random, nullptr, out, err);
}

std::string QuestionJson(const Question& question) {
    std::vector<std::int32_t> operators;
    for (const PhepTinh op : question.operators) {
        operators.push_back(static_cast<std::int32_t>(op));
    }
    // ordered_json keeps the fields in the order written here; plain json would sort them by name
    // and put "answers" first.
    const nlohmann::ordered_json line = {
        {"level", std::string(LevelName(question.level))},
        {"numbers", question.numbers},
        {"operators", operators},
        {"value", question.value},
        {"answers", question.answers},
        {"right", question.right},
        {"layout", question.layout},
    };
    return line.dump();
}

}  // namespace snapsum
