/*
 * Turns JSON text into a document while checking it, and words the errors that point into that
 * text. ParseJson and ParseJsonBlocks both go through Parse, which feeds the library's parser
 * events to a GuardedBuilder; an event that returns false stops the parse, and Parse then reads
 * the builder's error fields to make the message. The later half works on raw text instead:
 * LocateJsonPointer walks to a value without building a document, using helpers that trust the
 * text to be well formed. NearestNames and DidYouMean stand apart and suggest names by edit
 * distance.
 */
#include "platform/core/JsonParse.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform {

namespace {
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
    return std::string(name) + ": line " + std::to_string(line) + ", column " +
           std::to_string(column) + ": ";
}

// Byte offset where the nesting first goes past the limit, found without recursion.
size_t FirstTooDeep(std::string_view text) {
    // The start events carry no position, so the builder can only say that the limit was passed;
    // this second scan finds where. Brackets inside strings must not count, and the character
    // after a backslash is skipped so that an escaped quote does not end the string.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Agrees with GuardedBuilder::Enter: 64 open containers pass, and the bracket that
            // would open the 65th is the one returned. Change both tests together.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// Builds the document from the parser's events in one pass, refusing nesting past the
// limit and repeated keys (named by the pointer of the repeat), and keeping the first
// error of any kind (syntax, a number out of range) with its byte offset.
class GuardedBuilder {
public:
    using json = nlohmann::json;

    // The builder keeps a reference to root and pointers into it, so root has to stay in place
    // until the parse is over.
    explicit GuardedBuilder(json& root) : root_(root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(json::number_integer_t v) { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
    bool string(json::string_t& v) { return Put(std::move(v)); }
    bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Enter(json::object()); }
    bool start_array(std::size_t) { return Enter(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(json::string_t& k) {
        // The member goes in with a null value, which Place replaces when the value's event comes.
        // On a repeat emplace leaves the first member alone, and the key is then read from member
        // because k may already have been moved from.
        auto [member, added] =
            open_.back().value->get_ref<json::object_t&>().emplace(std::move(k), nullptr);
        if (!added) {
            duplicate = PathOfOpen();
            AppendPointerToken(duplicate, member->first);
            duplicateKey = member->first;
            return false;
        }
        // Objects are std::map by default in the library, whose nodes stay put, so these pointers
        // hold while more members are added.
        open_.back().key = &member->first;
        member_ = &member->second;
        return true;
    }
    // position counts the bytes read, the last of them where the parse failed.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& e) {
        // Turns the count of bytes read into a 0-based offset: 5 bytes read means byte 4 is at
        // fault. The guard keeps a count of 0 from wrapping round.
        errorByte = position > 0 ? position - 1 : 0;
        error = e.what();
        return false;
    }

    // Parse tells the failures apart by these fields. A refused repeat makes duplicate non-empty
    // even for an empty key, since the pointer then still holds a "/".
    bool tooDeep = false;
    std::string duplicate, duplicateKey;  // the pointer and the repeated key
    std::size_t errorByte = 0;
    std::string error;

private:
    struct Container {
        json* value;
        const std::string* key = nullptr;  // the member being read, in an object
    };

    // The value's place: the root, the end of the open array, or the member named last.
    json* Place(json&& value) {
        // Nothing is open only for the document's outermost value.
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& top = *open_.back().value;
        if (top.is_array()) {
            auto& elements = top.get_ref<json::array_t&>();
            // Growing the array may move its elements, yet no pointer in open_ goes stale: an
            // array receives a value only while it is the innermost container, when none of its
            // elements is open.
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *member_ = std::move(value);
        return member_;
    }
    bool Put(json value) {
        Place(std::move(value));
        return true;
    }
    bool Enter(json container) {
        // Tested before anything is placed, so a refused container leaves the document and open_
        // as they were.
        if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            tooDeep = true;
            return false;
        }
        // Place must run before the push, because it takes the back of open_ as the parent.
        json* placed = Place(std::move(container));
        open_.push_back({placed, nullptr});
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }
    // The pointer of the value being read inside the open containers.
    std::string PathOfOpen() const {
        std::string path;
        // The innermost container is left out, as the caller appends the repeated key itself. An
        // array's part is its size less one, since the element being read is already in it: a
        // repeat of "x" in the second object of the list "a" gives "/a/1/x".
        for (std::size_t i = 0; i + 1 < open_.size(); ++i) {
            const json& container = *open_[i].value;
            if (container.is_object())
                AppendPointerToken(path, *open_[i].key);
            else
                AppendPointerToken(path, std::to_string(container.size() - 1));
        }
        return path;
    }

    json& root_;
    std::vector<Container> open_;
    // One pointer serves all depths, because a key's value follows it at once: it is used before a
    // nested object can set it again.
    json* member_ = nullptr;
};

// The library's message without its "[json.exception...] parse error at ...: " prefix.
std::string Reason(std::string what) {
    // Only the bracketed tag goes here. A number overflow has no "parse error at" part after it,
    // so the next step leaves that message whole.
    if (size_t bracket = what.find("] ");
        what.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos)
        what = what.substr(bracket + 2);
    if (what.rfind("parse error", 0) == 0)
        if (size_t colon = what.find(": "); colon != std::string::npos)
            what = what.substr(colon + 2);
    return what;
}

// The characters of a text read a block at a time, as the parser's input.
class BlockReader {
public:
    // Keeps a reference to the function, which therefore has to outlive the reader.
    explicit BlockReader(const std::function<std::size_t(char*, std::size_t)>& read)
        : read_(read) {}
    // Past the last character read: refills the block when it is used up.
    bool AtEnd() {
        // May call read_, so a comparison of iterators can do input. Once read_ has given 0 bytes,
        // done_ keeps it from being called again.
        if (next_ < size_) return false;
        if (done_) return true;
        next_ = 0;
        size_ = read_(block_.data(), block_.size());
        done_ = size_ == 0;
        return done_;
    }
    // Valid only after AtEnd has returned false, which is what makes sure the block holds an
    // unread character.
    char Current() const { return block_[next_]; }
    void Advance() { ++next_; }

    // Copies share one reader and so one position: advancing a copy advances them all. That is
    // enough for a single forward pass. The default iterator, with no reader, is the end.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = char;
        explicit Iterator(BlockReader* reader = nullptr) : reader_(reader) {}
        char operator*() const { return reader_->Current(); }
        Iterator& operator++() {
            reader_->Advance();
            return *this;
        }
        // Compares only whether each side is at its end, not where it stands.
        bool operator==(const Iterator& other) const { return AtEnd() == other.AtEnd(); }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        bool AtEnd() const { return !reader_ || reader_->AtEnd(); }
        BlockReader* reader_;
    };

private:
    const std::function<std::size_t(char*, std::size_t)>& read_;
    // On the heap: a web build's stack is small.
    std::vector<char> block_ = std::vector<char>(64 * 1024);
    std::size_t next_ = 0, size_ = 0;
    bool done_ = false;
};

// The parse of what first..last gives; the text again, from wholeText, only for a
// message that names a line.
template <class Iterator>
std::string Parse(Iterator first, Iterator last, std::string_view name, nlohmann::json& out,
                  const std::function<std::string_view()>& wholeText) {
    // Built apart from out, so a failure halfway leaves the caller's value untouched.
    nlohmann::json parsed;
    GuardedBuilder builder(parsed);
    if (nlohmann::json::sax_parse(std::move(first), std::move(last), &builder)) {
        out = std::move(parsed);
        return "";
    }
    // The duplicate message names a pointer and no line, so the text is not fetched again for it.
    const std::string_view text = builder.duplicate.empty() ? wholeText() : std::string_view();
    if (builder.tooDeep)
        return At(name, text, FirstTooDeep(text)) + "nested deeper than " +
               std::to_string(kMaxJsonDepth) + " levels";
    if (!builder.duplicate.empty())
        return OneLine(std::string(name) + ": " + builder.duplicate + ": duplicate key \"" +
                       builder.duplicateKey + "\"");
    return At(name, text, builder.errorByte) + "malformed JSON: " + Reason(builder.error);
}
}  // namespace

std::string ParseJson(std::string_view text, std::string_view name, nlohmann::json& out) {
    return Parse(text.begin(), text.end(), name, out, [&] { return text; });
}

std::string ParseJsonBlocks(const std::function<std::size_t(char*, std::size_t)>& read,
                            std::string_view name, nlohmann::json& out,
                            const std::function<std::string()>& wholeText) {
    BlockReader reader(read);
    // Owns the text fetched again. Parse holds only a view of it, so the string has to live out
    // here and not inside the lambda.
    std::string again;
    return Parse(BlockReader::Iterator(&reader), BlockReader::Iterator(), name, out,
                 [&]() -> std::string_view {
                     again = wholeText();
                     return again;
                 });
}

std::string OneLine(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (char c : message) {
        // Unsigned, so that bytes from 0x80 up are not taken for negative control values; UTF-8
        // text passes through unchanged.
        auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            // Byte 0x1b gives hex[1] and hex[11], written as "\x1b".
            const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else
            out += c;
    }
    return out;
}

void AppendPointerToken(std::string& pointer, std::string_view token) {
    // One pass over the token, so the "~" of an escape just written is not escaped again: "a/b~c"
    // becomes "/a~1b~0c".
    pointer += '/';
    for (char c : token) {
        if (c == '~')
            pointer += "~0";
        else if (c == '/')
            pointer += "~1";
        else
            pointer += c;
    }
}

std::string JsonPointer(const std::vector<std::string>& segments) {
    // PointerTokens takes "/" back as no tokens, the whole document.
    if (segments.empty()) return "/";
    std::string out;
    for (const auto& s : segments) AppendPointerToken(out, s);
    return out;
}

namespace {
size_t SkipSpace(std::string_view text, size_t i) {
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t'))
        ++i;
    return i;
}

// From the opening quote to just past the closing one; the text between, its escapes
// read (a \u escape is kept as written), in out.
size_t ReadString(std::string_view text, size_t i, std::string* out) {
    // With no closing quote the result lies past the end of text, so callers compare with
    // text.size() before they index.
    for (++i; i < text.size() && text[i] != '"'; ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            // Steps over the escaped character here, so that an escaped quote is not seen by the
            // loop's test.
            c = text[++i];
            if (c == 'n')
                c = '\n';
            else if (c == 't')
                c = '\t';
            else if (c == 'r')
                c = '\r';
            else if (c == 'b')
                c = '\b';
            else if (c == 'f')
                c = '\f';
            else if (c == 'u' && out)
                *out += '\\';
        }
        if (out) *out += c;
    }
    return i + 1;
}

// Past the value that starts at i.
size_t SkipValue(std::string_view text, size_t i) {
    // Counts both kinds of bracket together, which is enough in text that parses. For "[1,[2]],3"
    // from 0 the depth goes 1, 2, 1, 0 and the result is 7, the comma after the list.
    int depth = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            // Strings are passed over whole, so brackets and commas in them have no effect.
            i = ReadString(text, i, nullptr);
            if (depth == 0) return i;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            // At depth 0 a closing bracket belongs to the container around a number or word, so it
            // is left for the caller to see.
            if (depth == 0) return i;
            if (--depth == 0) return i + 1;
        } else if (depth == 0 && (c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t')) {
            return i;
        }
        ++i;
    }
    return i;
}

std::vector<std::string> PointerTokens(std::string_view pointer) {
    std::vector<std::string> tokens;
    if (pointer.empty() || pointer == "/") return tokens;
    // Runs one step past the last character so that a trailing "/" still gives its empty token:
    // "/a/" gives "a" and "". The test looks at the raw character before, so a slash that came
    // from "~1" starts no new token.
    for (size_t i = 1; i <= pointer.size(); ++i) {
        if (i == 1 || pointer[i - 1] == '/') tokens.emplace_back();
        if (i == pointer.size()) break;
        char c = pointer[i];
        if (c == '/') continue;
        if (c == '~' && i + 1 < pointer.size()) {
            tokens.back() += pointer[i + 1] == '1' ? '/' : '~';
            ++i;
        } else {
            tokens.back() += c;
        }
    }
    return tokens;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

size_t EditDistance(const std::string& a, const std::string& b) {
    // Levenshtein distance in a single row: before step i, row[j] is the distance from the first i
    // - 1 letters of a to the first j of b.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's entry at j - 1, which the loop has by then overwritten. The
        // three choices are dropping a letter of a, adding one of b, and keeping or replacing.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}
}  // namespace

bool LocateJsonPointer(std::string_view text, std::string_view pointer, size_t& line,
                       size_t& column) {
    // From here i stands on the first character of the value reached so far. In {"a":[10,20]} the
    // pointer "/a/1" takes it from 0 to 5 and then to 9, so column 10.
    size_t i = SkipSpace(text, 0);
    for (const std::string& token : PointerTokens(pointer)) {
        if (i >= text.size()) return false;
        if (text[i] == '{') {
            i = SkipSpace(text, i + 1);
            while (true) {
                // Also ends the search in an empty object, where a closing brace stands in place
                // of a key.
                if (i >= text.size() || text[i] != '"') return false;
                std::string key;
                i = SkipSpace(text, ReadString(text, i, &key));
                if (i >= text.size() || text[i] != ':') return false;
                i = SkipSpace(text, i + 1);
                if (key == token) break;
                i = SkipSpace(text, SkipValue(text, i));
                if (i >= text.size() || text[i] != ',') return false;
                i = SkipSpace(text, i + 1);
            }
        } else if (text[i] == '[') {
            // At most nine digits, so std::stoul cannot overflow even where unsigned long has 32
            // bits.
            if (token.empty() || token.size() > 9 ||
                !std::all_of(token.begin(), token.end(),
                             [](unsigned char c) { return std::isdigit(c); }))
                return false;
            size_t index = std::stoul(token);
            i = SkipSpace(text, i + 1);
            for (size_t k = 0; k < index; ++k) {
                if (i >= text.size() || text[i] == ']') return false;
                i = SkipSpace(text, SkipValue(text, i));
                if (i >= text.size() || text[i] != ',') return false;
                i = SkipSpace(text, i + 1);
            }
            // Catches an index equal to the length, such as 0 in an empty array.
            if (i >= text.size() || text[i] == ']') return false;
        } else {
            return false;
        }
    }
    if (i >= text.size()) return false;
    // The outputs are written only on success; the earlier returns leave them alone.
    LineAndColumn(text, i, line, column);
    return true;
}

std::vector<std::string> NearestNames(std::string_view name,
                                      const std::vector<std::string>& candidates) {
    const std::string wanted = Lower(name);
    // Longer names may differ more: 5 letters allow 2 edits, 12 allow 4.
    const size_t limit = std::max<size_t>(2, wanted.size() / 3);
    std::vector<std::pair<size_t, std::string>> near;
    for (const std::string& candidate : candidates) {
        // An exact match is no suggestion, but a name that differs only in case stays in with
        // distance 0 and so sorts first.
        if (candidate == name) continue;
        const std::string lower = Lower(candidate);
        size_t distance = EditDistance(wanted, lower);
        // A name that holds the other is let in at the limit itself, behind closer slips: "light"
        // and "PointLight" are 5 edits apart but count as 2. Names under 3 letters are left out of
        // this, as they would turn up inside too many others.
        if (distance > limit && wanted.size() >= 3 &&
            (lower.find(wanted) != std::string::npos || wanted.find(lower) != std::string::npos))
            distance = limit;
        if (distance <= limit) near.emplace_back(distance, candidate);
    }
    // Stable, so equally near names keep the order of candidates.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    // A name listed twice among the candidates is offered once and does not use up a second of the
    // three places.
    for (size_t k = 0; k < near.size() && names.size() < 3; ++k)
        if (std::find(names.begin(), names.end(), near[k].second) == names.end())
            names.push_back(near[k].second);
    return names;
}

std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates) {
    std::vector<std::string> names = NearestNames(name, candidates);
    if (names.empty()) return "";
    std::string out = " (did you mean ";
    for (size_t k = 0; k < names.size(); ++k) {
        // "or" goes before the last name only: three names read "A", "B" or "C".
        if (k > 0) out += k + 1 == names.size() ? " or " : ", ";
        out += "\"" + names[k] + "\"";
    }
    return out + "?)";
}

}  // namespace platform
