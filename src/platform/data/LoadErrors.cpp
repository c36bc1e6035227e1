#include "platform/data/LoadErrors.h"

#include <map>
#include <optional>

#include "platform/core/JsonParse.h"
#include "platform/files/DataFolder.h"

namespace platform {

void LoadErrors::AddLine(std::string line) {
    LoadError e;
    e.message = std::move(line);
    errors_.push_back(std::move(e));
}

void LoadErrors::SetText(const std::string& file, std::string text) {
    texts_.emplace_back(file, std::move(text));
}

std::vector<std::string> LoadErrors::Lines() const {
    std::map<std::string, std::optional<std::string>> texts;
    for (const auto& [file, text] : texts_) texts[file] = text;
    std::vector<std::string> lines;
    for (size_t k = 0; k < errors_.size() && k < kLimit; ++k) {
        const LoadError& e = errors_[k];
        if (e.file.empty()) {
            lines.push_back(OneLine(e.message));
            continue;
        }
        std::string line = e.file + ": " + (e.pointer.empty() ? "/" : e.pointer) + ": " + e.message;
        std::vector<std::string> where;
        if (!e.objectName.empty())
            where.push_back("object \"" + e.objectName + "\" at " + e.objectPath);
        auto text = texts.find(e.file);
        if (text == texts.end())
            text = texts.emplace(e.file, DataFolder::ReadWholeFile(e.file, kMaxJsonFileBytes)).first;
        size_t lineNumber = 0, column = 0;
        if (text->second && LocateJsonPointer(*text->second, e.pointer, lineNumber, column))
            where.push_back("line " + std::to_string(lineNumber) + ", column " +
                            std::to_string(column));
        for (size_t w = 0; w < where.size(); ++w) line += (w == 0 ? " (" : ", ") + where[w];
        if (!where.empty()) line += ")";
        lines.push_back(OneLine(line));
    }
    if (errors_.size() > kLimit)
        lines.push_back("... and " + std::to_string(errors_.size() - kLimit) + " more errors");
    return lines;
}

}  // namespace platform
