/*
 * Joins two sources into one JSON array: the template files, scanned for the component types they
 * name, and the component registry, which gives fields and operations. The templates are read
 * first into a map from type name to template names, which is then looked up for each registered
 * type. Files and types are both sorted, so the same build and assets give the same text.
 */
#include "app/DescribeComponents.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Declaration.h"
#include "platform/data/Json.h"

namespace app {

using namespace platform;

namespace {
// The demangler allocates its result with malloc, hence std::free as the deleter. The text is
// copied into the returned string before that release; if demangling fails, the raw name is
// returned.
std::string Demangled(const std::string& name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && out ? out.get() : name;
}

// An operation without an argument gets an empty text, so the "argument" key is present in each
// entry.
const char* ArgumentKind(OperationArg::Kind kind) {
    switch (kind) {
        case OperationArg::Kind::None:
            return "";
        case OperationArg::Kind::Int:
            return "int";
        case OperationArg::Kind::Float:
            return "float";
        case OperationArg::Kind::String:
            return "string";
    }
    return "";
}

// The component types an object description names, with those of its children.
void CollectTypes(const nlohmann::json& object, std::set<std::string>& types) {
    if (!object.is_object()) return;
    // A key may carry a suffix after a colon: "Foo:2" counts as "Foo". Without a colon, find gives
    // npos and substr keeps the whole key.
    if (auto components = object.find("components");
        components != object.end() && components->is_object())
        for (const auto& [key, fields] : components->items())
            types.insert(key.substr(0, key.find(':')));
    if (auto children = object.find("children"); children != object.end() && children->is_array())
        for (const auto& child : *children) CollectTypes(child, types);
}
}  // namespace

std::string DescribeComponents(const std::string& assetsRoot) {
    std::map<std::string, std::vector<std::string>> usedBy;
    std::vector<std::filesystem::path> files;
    // Passing an error code makes a folder that cannot be opened yield no entries instead of
    // throwing; the types are then described with empty template lists.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(assetsRoot + "/templates", ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        nlohmann::json desc;
        // A template that does not parse is left out without a message.
        if (!ParseJsonFile(file.string(), desc).empty()) continue;
        // A set, so a template using a type on several objects is listed once for it.
        std::set<std::string> types;
        CollectTypes(desc, types);
        for (const std::string& type : types) usedBy[type].push_back(file.stem().string());
    }

    nlohmann::json out = nlohmann::json::array();
    std::vector<const ComponentType*> types = ComponentRegistry::Instance().All();
    std::sort(types.begin(), types.end(),
              [](const ComponentType* a, const ComponentType* b) { return a->name < b->name; });
    for (const ComponentType* type : types) {
        // A new instance is made just to read the default value of each field from it.
        std::unique_ptr<Component> fresh = type->create();
        nlohmann::json fields = nlohmann::json::array();
        for (const FieldInfo& f : type->fields) {
            nlohmann::json field = {{"name", f.name},
                                    {"authored", f.authored},
                                    {"required", f.required},
                                    {"default", f.dump(*fresh)},
                                    {"shared", f.shared != nullptr}};
            // The first push creates the "within" array, so a field without bounds has no such
            // key; a single range from 0 to 1 gives [[0, 1]].
            for (const auto& [lo, hi] : f.bounds) field["within"].push_back({lo, hi});
            fields.push_back(std::move(field));
        }
        nlohmann::json operations = nlohmann::json::array();
        for (const OperationInfo& op : type->operations)
            operations.push_back({{"name", op.name}, {"argument", ArgumentKind(op.arg)}});
        // Looking up a type no template uses adds an empty list to the map, so "templates" comes
        // out as [] and not null.
        out.push_back({{"name", type->name},
                       {"class", Demangled(type->cppName)},
                       {"fields", std::move(fields)},
                       {"operations", std::move(operations)},
                       {"templates", usedBy[type->name]}});
    }
    return out.dump(1) + "\n";
}

}  // namespace app
