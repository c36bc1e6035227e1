#include "platform/data/Json.h"

#include <optional>
#include <set>

#include "platform/files/DataFolder.h"

namespace platform {

namespace {
struct TooDeep {};
struct DuplicateKey {
    std::string pointer;
    std::string key;
};

void LineAndColumn(std::string_view text, size_t byte, size_t& line, size_t& column) {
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

std::string At(std::string_view name, std::string_view text, size_t byte) {
    size_t line, column;
    LineAndColumn(text, byte, line, column);
    return std::string(name) + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// Byte offset where the nesting first goes past the limit, found without recursion.
size_t FirstTooDeep(std::string_view text) {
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

// Follows the parser's events: refuses nesting past the limit and, when asked, repeated
// keys (tracking the path of the value being read to name them).
class ParseGuard {
public:
    explicit ParseGuard(DuplicateKeys duplicateKeys) : refuseDuplicates_(duplicateKeys == DuplicateKeys::Refused) {}

    bool operator()(int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            if (depth >= kMaxJsonDepth) throw TooDeep{};
            if (refuseDuplicates_) frames_.push_back(Frame{event == Event::object_start, {}, 0, {}});
            break;
        case Event::key:
            if (refuseDuplicates_) {
                Frame& top = frames_.back();
                std::string key = parsed.get<std::string>();
                if (!top.keys.insert(key).second) {
                    std::string pointer = PathOf(frames_.size() - 1);
                    AppendPointerToken(pointer, key);
                    throw DuplicateKey{pointer, key};
                }
                top.key = std::move(key);
            }
            break;
        case Event::object_end:
        case Event::array_end:
            if (refuseDuplicates_) {
                frames_.pop_back();
                ElementDone();
            }
            break;
        case Event::value:
            if (refuseDuplicates_) ElementDone();
            break;
        }
        return true;
    }

private:
    struct Frame {
        bool isObject;
        std::string key;  // the member being read
        size_t index;     // the element being read
        std::set<std::string> keys;
    };

    void ElementDone() {
        if (!frames_.empty() && !frames_.back().isObject) ++frames_.back().index;
    }

    // The pointer of the value being read inside the first `count` open containers.
    std::string PathOf(size_t count) const {
        std::string path;
        for (size_t i = 0; i < count; ++i) {
            const Frame& f = frames_[i];
            if (f.isObject) AppendPointerToken(path, f.key);
            else AppendPointerToken(path, std::to_string(f.index));
        }
        return path;
    }

    bool refuseDuplicates_;
    std::vector<Frame> frames_;
};
}  // namespace

std::string ParseJson(std::string_view text, std::string_view name, nlohmann::json& out, DuplicateKeys duplicateKeys) {
    try {
        ParseGuard guard(duplicateKeys);
        out = nlohmann::json::parse(text.begin(), text.end(), std::ref(guard));
        return "";
    } catch (const TooDeep&) {
        return At(name, text, FirstTooDeep(text)) + "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } catch (const DuplicateKey& e) {
        return std::string(name) + ": " + e.pointer + ": duplicate key \"" + e.key + "\"";
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // Keep nlohmann's explanation, drop its own prefix and position.
        size_t colon = what.find(": ");
        if (colon != std::string::npos) what = what.substr(colon + 2);
        return At(name, text, e.byte > 0 ? e.byte - 1 : 0) + "malformed JSON: " + what;
    }
}

std::string ParseJsonFile(const std::string& path, nlohmann::json& out, const std::string& nameForErrors,
                          DuplicateKeys duplicateKeys) {
    const std::string& name = nameForErrors.empty() ? path : nameForErrors;
    std::string whyNot;
    std::optional<std::string> text = DataFolder::ReadWholeFile(path, kMaxJsonFileBytes, &whyNot);
    if (!text) return name + ": " + whyNot;
    return ParseJson(*text, name, out, duplicateKeys);
}

void AppendPointerToken(std::string& pointer, std::string_view token) {
    pointer += '/';
    for (char c : token) {
        if (c == '~') pointer += "~0";
        else if (c == '/') pointer += "~1";
        else pointer += c;
    }
}

std::string JsonPointer(const std::vector<std::string>& segments) {
    if (segments.empty()) return "/";
    std::string out;
    for (const auto& s : segments) AppendPointerToken(out, s);
    return out;
}

}  // namespace platform
