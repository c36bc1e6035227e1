#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Data files nest at most this deep; deeper ones are refused while parsing, since
// nlohmann-json writes deep values back out recursively.
constexpr int kMaxJsonDepth = 64;
// Larger data files are refused before they are read.
constexpr std::size_t kMaxJsonFileBytes = 16u << 20;

// Parses text in one linear pass; on failure returns one line "NAME: line L, column C:
// what" (empty on success, and out is left as it was): "nested deeper than 64 levels"
// or "malformed JSON: ..." (syntax, or a number too large for a double). A key repeated
// in one object is refused too: "NAME: /json/pointer: duplicate key "k"".
std::string ParseJson(std::string_view text, std::string_view nameForErrors, nlohmann::json& out);
// The same parse of a text that `read` gives a block at a time (filling the buffer, the
// bytes given returned, 0 at its end), so that the whole text is never held beside its
// document; a message that names a line and column has the text again from wholeText.
std::string ParseJsonBlocks(const std::function<std::size_t(char* buffer, std::size_t size)>& read,
                            std::string_view nameForErrors, nlohmann::json& out,
                            const std::function<std::string()>& wholeText);

// The message with every control character written out ("\n", "\t", "\x1b"), so names
// taken from a file keep an error on its one line.
std::string OneLine(std::string_view message);

// Appends "/" and the token with "~" and "/" escaped as "~0" and "~1".
void AppendPointerToken(std::string& pointer, std::string_view token);
// "/objects/3/components" from path segments ("/" for none).
std::string JsonPointer(const std::vector<std::string>& segments);

// Where the value at the JSON pointer starts in text, which parses: line and column from
// 1. False when the pointer names no value there.
bool LocateJsonPointer(std::string_view text, std::string_view pointer, std::size_t& line,
                       std::size_t& column);

// The names among candidates closest to name (a slip of a few letters, another case, or
// one holding the other), nearest first, at most three.
std::vector<std::string> NearestNames(std::string_view name,
                                      const std::vector<std::string>& candidates);
// " (did you mean \"A\" or \"B\"?)" for the nearest names, or "" when none is near.
std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace platform
