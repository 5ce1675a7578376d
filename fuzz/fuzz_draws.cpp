// Fuzz target: the bytes as a draws file (--draws). A refused file gets a one-line error of
// bounded length; accepted draws, printed back joined with spaces, parse again to the same list,
// and reading them from a stream gives what parsing the text gives.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fail.h"
#include "services/random.h"

namespace {

using snapsum::fuzz::Fail;

// Room for the two numbers and a token shown cut short with its bytes escaped.
constexpr std::size_t kMaxErrorLength = 200;

std::string Joined(const std::vector<std::int32_t>& draws) {
    std::string text;
    for (const std::int32_t draw : draws) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(draw);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto draws = snapsum::ParseDraws(text, error);

    std::istringstream stream{std::string(text)};
    std::string streamError;
    if (snapsum::ReadDraws(stream, streamError) != draws || streamError != error) {
        Fail("reading from a stream differs from parsing the text", error + " / " + streamError);
    }

    if (!draws) {
        if (error.empty() || error.size() > kMaxErrorLength ||
            error.find_first_of("\r\n") != std::string::npos) {
            Fail("the error is not one short line", error);
        }
        return 0;
    }
    const std::string printed = Joined(*draws);
    std::string again;
    const auto reparsed = snapsum::ParseDraws(printed, again);
    if (!reparsed || *reparsed != *draws) {
        Fail("printed draws do not parse back to the same list", printed + " / " + again);
    }
    return 0;
}
