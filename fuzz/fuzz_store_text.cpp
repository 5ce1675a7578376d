// Fuzz target: the bytes as the text of store.json. Text that is not a store gets a one-line
// problem; values that are accepted are exactly the file's numbers, and they survive a write and
// a read: the text the store writes for them reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fail.h"
#include "platform/posix/file_store.h"

using snapsum::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto values = snapsum::ParseStoreText(text, problem);
    if (!values) {
        if (problem.empty() || problem.find_first_of("\r\n") != std::string::npos) {
            Fail("the problem is not one line", problem);
        }
        return 0;
    }
    const auto document = nlohmann::json::parse(text);
    if (document.size() != values->size()) {
        Fail("keys were lost or made up", text);
    }
    for (const auto& [key, value] : *values) {
        if (document.at(key).get<std::int64_t>() != value) {
            Fail("a value changed on the way in", key);
        }
    }
    const std::string written = snapsum::StoreText(*values);
    std::string again;
    const auto reread = snapsum::ParseStoreText(written, again);
    if (!reread) {
        Fail("the store cannot read what it wrote", again + " in " + written);
    }
    if (*reread != *values) {
        Fail("the values changed on the way through the file", written);
    }
    return 0;
}
