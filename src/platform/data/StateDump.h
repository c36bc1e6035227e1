#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class Scene;

// The state of the running scene as JSON: frame, time, time scale, scene, every
// object with every declared field of every component, and the log.
nlohmann::ordered_json StateDump(const Scene& scene);
// Writes the dump to a file; false when it cannot be written, with the reason in
// whyNot when given.
bool WriteStateDump(const Scene& scene, const std::string& path, std::string* whyNot = nullptr);

}  // namespace platform
