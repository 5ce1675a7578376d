#include "scene/services.h"

namespace snapsum {

std::int32_t MemoryStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void MemoryStore::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), value);
}

RaiseOutcome MemoryStore::RaiseInt(std::string_view key, std::int32_t value) {
    const auto [at, added] = values_.try_emplace(std::string(key), value);
    const bool rose = added || at->second < value;
    if (rose) {
        at->second = value;
    }
    return {at->second, rose};
}

}  // namespace snapsum
