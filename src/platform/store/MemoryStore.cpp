/*
 * Looks values up without adding the key, so a read never changes what HasKey reports.
 */
#include "platform/store/MemoryStore.h"

namespace platform {

int MemoryStore::GetInt(const std::string& key, int defaultValue) {
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    // A value of the other type counts as absent: after SetFloat of 2, GetInt with default 5
    // returns 5.
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : defaultValue;
}

float MemoryStore::GetFloat(const std::string& key, float defaultValue) {
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const float* value = std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

}  // namespace platform
