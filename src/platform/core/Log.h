#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The platform's log: one line of plain text per event. Every line is kept in
// memory (tests and the state dump read it), echoed when asked (to stdout, or to
// stderr for a line that reports a failure), and appended to a file when one is set.
class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Write(std::string_view line);
    // A line about something that failed: a file that cannot be read or written,
    // broken data, a device that cannot be opened. Kept like any other line.
    void Error(std::string_view line);

    // Also append every line to this file. When it cannot be opened: false, with
    // the reason in whyNot when given.
    bool SetFile(const std::string& path, std::string* whyNot = nullptr);
    void SetEcho(bool echo) { echo_ = echo; }

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // some line contains text
    size_t Count(std::string_view text) const;   // lines that contain text
    void Clear() { lines_.clear(); }

private:
    void Add(std::string_view line, std::FILE* echo);

    std::vector<std::string> lines_;
    std::FILE* file_ = nullptr;
    bool echo_ = false;
};

}  // namespace platform
