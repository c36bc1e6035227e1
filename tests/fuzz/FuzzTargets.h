#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

// The readers that take outside bytes, each as one entry point that feeds a whole
// input through the game's own code (the fuzzers in fuzz/ and the replay test use
// the same ones). An entry returns "" when the game handled the input as it should,
// or what it did wrong (an error that is not one line naming the file, a sprite
// frame outside its picture, ...). A crash, a sanitizer report or an uncaught
// exception ends the process, as it would end the game.
struct Target {
    const char* name;
    std::string (*run)(const std::uint8_t* data, std::size_t size);
};

// scene, template, input, sheet, graph, picture.
const std::vector<Target>& Targets();
const Target* FindTarget(const std::string& name);

}  // namespace fuzzing
