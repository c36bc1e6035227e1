#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The platform's log: one line of plain text per event. Every line is kept in
// memory (tests and the state dump read it), echoed to stdout when asked, and
// appended to a file when one is set.
class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Write(std::string_view line);

    // Also append every line to this file; false (and a log line) when it cannot be opened.
    bool SetFile(const std::string& path);
    void SetEcho(bool echo) { echo_ = echo; }

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // some line contains text
    size_t Count(std::string_view text) const;   // lines that contain text
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    std::FILE* file_ = nullptr;
    bool echo_ = false;
};

}  // namespace platform
