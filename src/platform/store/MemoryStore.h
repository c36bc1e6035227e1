#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/store/SettingsStore.h"

namespace platform {

// A settings store that lives for the process only: the store of tests, and
// the working copy behind the SQLite store.
class MemoryStore : public SettingsStore {
public:
    using Value = std::variant<int, float>;

    int GetInt(const std::string& key, int defaultValue) override;
    int GetInt(const std::string& key) override { return GetInt(key, 0); }
    void SetInt(const std::string& key, int value) override { values_[key] = value; }

    float GetFloat(const std::string& key) override { return GetFloat(key, 0.0f); }
    float GetFloat(const std::string& key, float defaultValue) override;
    void SetFloat(const std::string& key, float value) override { values_[key] = value; }

    bool HasKey(const std::string& key) override { return values_.count(key) != 0; }
    void DeleteAll() override { values_.clear(); }

    // Every key with its value, in key order.
    const std::map<std::string, Value>& Values() const { return values_; }

private:
    std::map<std::string, Value> values_;
};

}  // namespace platform
