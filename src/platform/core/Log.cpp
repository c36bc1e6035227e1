/*
 * Sends ordinary and failure lines down one path that keeps them in memory, then echoes them and
 * writes them to a file if those are switched on. Searches look only at the lines in memory, so
 * they miss those already dropped.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>

namespace platform {

Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::Write(std::string_view line) {
    Add(line, stdout);
}

void Log::Error(std::string_view line) {
    Add(line, stderr);
}

void Log::Add(std::string_view line, std::FILE* echo) {
    if (lines_.size() >= kKeptLines) {
        lines_.pop_front();
        ++dropped_;
    }
    lines_.emplace_back(line);
    if (echo_) {
        if (echo == stderr) std::fflush(stdout);  // the two streams keep the lines' order
        std::fwrite(line.data(), 1, line.size(), echo);
        std::fputc('\n', echo);
    }
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        // Flushed line by line, so the file is current even if the program ends abruptly.
        std::fflush(file_);
    }
}

// Closes the earlier file first and empties the new one. After a failure file_ is null, and lines
// go on without a file.
bool Log::SetFile(const std::string& path, std::string* whyNot) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_ && whyNot) *whyNot = std::strerror(errno);
    return file_ != nullptr;
}

bool Log::Contains(std::string_view text) const {
    return Count(text) > 0;
}

size_t Log::Count(std::string_view text) const {
    size_t n = 0;
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace platform
