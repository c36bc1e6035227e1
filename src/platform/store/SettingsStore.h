#pragma once

#include <string>

namespace platform {

// The game's persistent map from string keys to 32-bit signed integers and
// 32-bit floats. Keys are compared exactly, case included. Each key holds one
// value of one type: a read with the other type sees the key as absent (it
// returns the default), and a write with the other type replaces the value.
// Every write reaches the backing store at once; there is no flush. Writes that
// belong together (a purchase and its price) are grouped in a batch: they reach
// the backing store together when the outermost batch ends, or not at all.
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

    // Writes between BeginBatch and its EndBatch reach the backing store as one
    // change; a batch begun inside another folds into the outermost one. Reads
    // see every write at once. Use StoreBatch rather than the calls themselves.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch() {
        if (batchDepth_ > 0 && --batchDepth_ == 0) CommitBatch();
    }
    bool InBatch() const { return batchDepth_ > 0; }

protected:
    // The outermost batch ended: write what it changed as one change.
    virtual void CommitBatch() {}

private:
    int batchDepth_ = 0;
};

// Groups the store's writes for as long as it lives.
class StoreBatch {
public:
    explicit StoreBatch(SettingsStore& store) : store_(store) { store_.BeginBatch(); }
    ~StoreBatch() { store_.EndBatch(); }
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

private:
    SettingsStore& store_;
};

}  // namespace platform
