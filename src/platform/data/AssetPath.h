#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace platform {

class LoadContext;

// A path below assets/: not empty, not absolute, never climbing out with "..".
bool IsAssetPath(const std::string& path);

// The name of an asset in its folder of assets/ (an animation graph, a data asset),
// perhaps in a subfolder: letters, digits, '_', '-', '.', ' ' and '/', never
// starting or ending with '/' and never climbing out with "..".
bool IsAssetName(const std::string& name);

// Reads an asset path authored below assets/ ("sprites/button.png") and checks
// that the file is there: false, with an error naming what was expected, when the
// value is not such a path or the file is missing. example shows the form.
bool LoadAssetPath(const nlohmann::json& j, std::string& path, LoadContext& ctx, const char* what,
                   const char* example);

}  // namespace platform
