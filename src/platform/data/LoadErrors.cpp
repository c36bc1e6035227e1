/*
 * Gathers load errors and turns them into text at the end. While loading runs an error carries
 * only its JSON pointer; Lines then finds the line and column in the file's text, which comes from
 * SetText or from disk, and puts the errors of a file in reading order.
 */
#include "platform/data/LoadErrors.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "platform/core/JsonParse.h"
#include "platform/files/DataFolder.h"

namespace platform {

// With no file set, Lines writes the message without a pointer or position.
void LoadErrors::AddLine(std::string line) {
    DataError e;
    e.message = std::move(line);
    errors_.push_back(std::move(e));
}

void LoadErrors::SetText(const std::string& file, std::string text) {
    texts_.emplace_back(file, std::move(text));
}

std::vector<std::string> LoadErrors::Lines() const {
    std::map<std::string, std::optional<std::string>> texts;
    for (const auto& [file, text] : texts_) texts[file] = text;
    // Each error with where it is in its file, then in the order of the files' text.
    struct Placed {
        // order is the index in errors_, through which the sort gets back to the file name. A line
        // of 0 means that the position is unknown.
        size_t order, line, column;
        std::string text;
    };
    std::vector<Placed> placed;
    for (size_t k = 0; k < errors_.size(); ++k) {
        const DataError& e = errors_[k];
        if (e.file.empty()) {
            placed.push_back({k, 0, 0, OneLine(e.message)});
            continue;
        }
        std::string line = e.file + ": " + (e.pointer.empty() ? "/" : e.pointer) + ": " + e.message;
        std::vector<std::string> where;
        if (!e.objectName.empty())
            where.push_back("object \"" + e.objectName + "\" at " + e.objectPath);
        auto text = texts.find(e.file);
        // A file that cannot be read is stored as an empty optional, so it is not tried again for
        // each of its errors.
        if (text == texts.end())
            text =
                texts.emplace(e.file, DataFolder::ReadWholeFile(e.file, kMaxJsonFileBytes)).first;
        size_t lineNumber = 0, column = 0;
        if (text->second && LocateJsonPointer(*text->second, e.pointer, lineNumber, column))
            where.push_back("line " + std::to_string(lineNumber) + ", column " +
                            std::to_string(column));
        for (size_t w = 0; w < where.size(); ++w) line += (w == 0 ? " (" : ", ") + where[w];
        if (!where.empty()) line += ")";
        placed.push_back({k, lineNumber, column, OneLine(line)});
    }
    std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
        const std::string& fa = errors_[a.order].file;
        const std::string& fb = errors_[b.order].file;
        if (fa != fb || a.line == 0 || b.line == 0) return a.order < b.order;
        return std::tie(a.line, a.column) < std::tie(b.line, b.column);
    });
    std::vector<std::string> lines;
    // With 23 errors, 20 are written out and one more line reads "... and 3 more errors".
    for (size_t k = 0; k < placed.size() && k < kLimit; ++k) lines.push_back(placed[k].text);
    if (errors_.size() > kLimit)
        lines.push_back("... and " + std::to_string(errors_.size() - kLimit) + " more errors");
    return lines;
}

}  // namespace platform
