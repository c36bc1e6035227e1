#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

// Running the built game as a player or a tool would, and reading its state dump.
namespace testing_support {

// Runs the game binary with these options, its output discarded; the exit status.
inline int RunGame(const std::string& args) {
    std::string command = VARNOK_BINARY " " + args + " >/dev/null 2>&1";
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The dumped object at this path; null when the dump has none.
inline const nlohmann::json* DumpedObject(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// The player object that is switched on (a level holds one per bullet type).
inline const nlohmann::json* ActivePlayer(const nlohmann::json& dump) {
    for (const auto& o : dump["objects"])
        if (o["tag"] == "Player" && o["active"] == true) return &o;
    return nullptr;
}

}  // namespace testing_support
