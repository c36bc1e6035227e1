#include "platform/data/Json.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace {
struct TooDeep {};

void LineAndColumn(const std::string& text, size_t byte, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// Byte offset where the nesting first goes past the limit, found without recursion.
size_t FirstTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}
}  // namespace

std::string ParseJson(const std::string& text, const std::string& name, nlohmann::json& out) {
    auto limit = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        out = nlohmann::json::parse(text, limit);
        return "";
    } catch (const TooDeep&) {
        size_t line, column;
        LineAndColumn(text, FirstTooDeep(text), line, column);
        return name + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
               ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } catch (const nlohmann::json::parse_error& e) {
        size_t line, column;
        LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        std::string what = e.what();
        // Keep nlohmann's explanation, drop its own prefix and position.
        size_t colon = what.find(": ");
        if (colon != std::string::npos) what = what.substr(colon + 2);
        return name + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
               ": malformed JSON: " + what;
    }
}

std::string ParseJsonFile(const std::string& path, nlohmann::json& out, const std::string& nameForErrors) {
    const std::string& name = nameForErrors.empty() ? path : nameForErrors;
    std::ifstream in(path, std::ios::binary);
    if (!in) return name + ": cannot be read (missing file?)";
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ParseJson(buffer.str(), name, out);
}

std::string JsonPointer(const std::vector<std::string>& segments) {
    if (segments.empty()) return "/";
    std::string out;
    for (const auto& s : segments) {
        out += '/';
        for (char c : s) {
            if (c == '~') out += "~0";
            else if (c == '/') out += "~1";
            else out += c;
        }
    }
    return out;
}

}  // namespace platform
