#pragma once

#include <string>

namespace platform {

// The game's persistent map from string keys to 32-bit signed integers and
// 32-bit floats. Keys are compared exactly, case included. Each key holds one
// value of one type: a read with the other type sees the key as absent (it
// returns the default), and a write with the other type replaces the value.
// Every write reaches the backing store at once; there is no flush.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual int GetInt(const std::string& key) = 0;  // absent reads 0
    virtual void SetInt(const std::string& key, int value) = 0;

    virtual float GetFloat(const std::string& key) = 0;  // absent reads 0
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;

    virtual bool HasKey(const std::string& key) = 0;  // true for a value of either type
    virtual void DeleteAll() = 0;
};

}  // namespace platform
