#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

// The platform's log: one line of plain text per event. The latest lines are kept
// in memory (tests and the state dump read them; a long session drops the oldest
// and counts them), every line is echoed when asked (to stdout, or to stderr for a
// line that reports a failure), and appended to a file when one is set.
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

    // The lines kept, oldest first: the latest kKeptLines.
    static constexpr std::size_t kKeptLines = 2000;
    const std::deque<std::string>& Lines() const { return lines_; }
    // Lines written and no longer kept, the oldest first.
    std::size_t Dropped() const { return dropped_; }
    bool Contains(std::string_view text) const;  // some kept line contains text
    size_t Count(std::string_view text) const;   // kept lines that contain text
    void Clear() {
        lines_.clear();
        dropped_ = 0;
    }

private:
    void Add(std::string_view line, std::FILE* echo);

    std::deque<std::string> lines_;
    std::size_t dropped_ = 0;
    std::FILE* file_ = nullptr;
    bool echo_ = false;
};

}  // namespace platform
