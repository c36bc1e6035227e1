#pragma once

namespace app {

// Parses the command line, wires the engine and its services, runs the frame
// loop and writes the dump. Returns the process exit status.
int GameMain(int argc, char** argv);

}  // namespace app
