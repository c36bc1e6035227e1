#pragma once

#include <string>

namespace app {

// Every component type of the build as its declaration gives it, as JSON: its name in
// data, its C++ class, each field (authored or run-time state, required, bounds, the
// value a new component has) and each operation a button may call, with the templates of
// assetsRoot/templates that use it. tools/components_doc.py makes docs/components.md of it.
std::string DescribeComponents(const std::string& assetsRoot);

}  // namespace app
