#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Scene;
class SceneObject;

// A stored scene object that is cloned at run time: assets/templates/NAME.json.
class ObjectTemplate {
public:
    std::string name;
    std::string file;  // for error messages
    nlohmann::json desc;
};

// Reads scene and template files and makes their objects, checking every value
// against the component declarations.
//
// A scene file: {"objects": [OBJECT, ...]}. An OBJECT:
//   {"name": "Ground", "tag": "Ground", "layer": "Ground", "active": true,
//    "position": [x, y], "rotation": z or [x, y, z] (degrees), "scale": [x, y],
//    "components": {"TypeName": {"field": value, ...}, "TypeName:label": {...}},
//    "children": [OBJECT, ...]}
// or an instance of a template, with any of the keys above overriding it:
//   {"template": "Coin", "position": [3, 1], "components": {"Coin": {"value": 2}},
//    "children": [{"name": "ChildOfTheTemplate", ...overrides}, {...a new child}]}
// A reference is an object path: "/A/B" from the scene root; in a template file
// "A/B" is below the template's root and "." is the root itself; in a scene file
// "A/B" is from the scene root.
class SceneLoader {
public:
    explicit SceneLoader(Scene& scene);
    ~SceneLoader();

    // Makes the scene's objects without waking them. Returns "" or the first error
    // (every error is logged); on error nothing is left behind.
    std::string MakeScene(const std::string& sceneName, std::vector<SceneObject*>& made);
    // Reads and parses a scene ahead of making it (loading over several frames).
    bool Prepare(const std::string& sceneName, std::string& error);
    const ObjectTemplate* FindTemplate(const std::string& name, std::string& error);
    // A woken copy of the template at a world position with no rotation; null on error.
    SceneObject* Instantiate(const ObjectTemplate& tmpl, Vec2 position, SceneObject* parent);

    // Scenes and templates given as JSON in memory (tests, tools).
    void RegisterScene(const std::string& name, nlohmann::json desc);
    void RegisterTemplate(const std::string& name, nlohmann::json desc);

    Scene& GetScene() { return scene_; }

private:
    friend class Builder;
    struct TemplateEntry {
        std::unique_ptr<ObjectTemplate> tmpl;
        std::string error;
        bool checked = false;
    };
    std::string SceneFile(const std::string& sceneName) const;
    const nlohmann::json* SceneDescription(const std::string& sceneName, std::string& error);
    bool CheckTemplate(TemplateEntry& entry);

    Scene& scene_;
    std::map<std::string, nlohmann::json> scenes_;
    std::map<std::string, TemplateEntry> templates_;
};

}  // namespace platform
