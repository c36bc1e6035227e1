#pragma once

#include <string>
#include <vector>

namespace bench {

// The peak memory of loading a scene: the resident memory a child process gains from
// just before the load to its highest point during it.
struct LoadMemory {
    std::string what;
    double textMb = 0;  // the scene file's size
    long gainKb = -1;   // -1: the child did not report
    long heldKb = -1;   // resident once made
};

// Scenes of 1, 4 and 16 MB read from files, and two shipped levels.
std::vector<LoadMemory> MeasureLoadMemory();
void PrintLoadMemory(const std::vector<LoadMemory>& rows);
// The child process: loads the scene and prints "gainKb heldKb".
int LoadMemoryChild(const std::string& scene);

}  // namespace bench
