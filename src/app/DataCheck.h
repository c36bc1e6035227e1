#pragma once

#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace app {

// Loads every scene of the build (or only those named) and every template, checking them
// against the declarations without running them: each error on its own line on stderr,
// then a summary on stdout. Warns, without failing, of a level that finishing the levels
// before it never opens. Returns the exit status: 0, or 1 when any file has an error.
int CheckData(platform::Engine& engine, const std::vector<std::string>& scenes);

}  // namespace app
