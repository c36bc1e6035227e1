#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// One mistake found while loading a data file: the file, the JSON pointer of the value,
// the object it belongs to (its name and its path in the scene or template) and what is
// wrong. Line and column are found from the file's text when the lines are written.
struct DataError {
    std::string file;
    std::string pointer;
    std::string objectName;  // empty outside an object
    std::string objectPath;
    std::string message;
};

// Collects the load errors of one or more files, so that every mistake is reported at
// once, and writes them one a line:
//   FILE: POINTER: MESSAGE (object "NAME" at PATH, line L, column C)
// Past kLimit errors, the rest are counted on one last line.
class LoadErrors {
public:
    static constexpr std::size_t kLimit = 20;

    void Add(DataError error) { errors_.push_back(std::move(error)); }
    // A line that has its place already (a file that does not parse).
    void AddLine(std::string line);
    bool Empty() const { return errors_.empty(); }
    std::size_t Count() const { return errors_.size(); }
    const std::vector<DataError>& All() const { return errors_; }
    void Clear() { errors_.clear(); }

    // A file whose text gives the lines and columns of its errors (a file on disk is
    // read on its own when these are written; a file given in memory is named here).
    void SetText(const std::string& file, std::string text);

    // One line an error, up to kLimit, then "... and N more errors" when there are more.
    std::vector<std::string> Lines() const;

private:
    std::vector<DataError> errors_;
    std::vector<std::pair<std::string, std::string>> texts_;
};

}  // namespace platform
