#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneSource.h"

namespace platform {

class Scene;
class SceneObject;
class LoadContext;

// A stored scene object that is cloned at run time: assets/templates/NAME.json.
// It is read and checked once, on first use, into a prototype: objects with their
// components and authored fields, asset handles resolved, kept out of the world.
// A clone copies the prototype and touches no file.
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
// A template may make several objects where it is placed, one for each of its "variants":
//   {"template": "Varnok", "active": false, "components": {...},
//    "variants": [{"components": {"Weapons": {"bullet": "BulletBasic"}}}, {...}]}
// Each is the template's keys with the variant's merged over them and then the placing
// entry's (objects merge key by key, children add up); they are made in the placing file,
// so a path from "/" names one of its objects (other paths are below the object made, as in
// a template file). Such a template cannot be cloned at run time.
// A reference is an object path: "/A/B" from the scene root; in a template file
// "A/B" is below the template's root and "." is the root itself; in a scene file
// "A/B" is from the scene root.
class SceneFileLoader : public SceneSource {
public:
    explicit SceneFileLoader(Scene& scene);
    ~SceneFileLoader() override;

    std::string MakeScene(const std::string& sceneName, std::vector<SceneObject*>& made) override;
    bool Prepare(const std::string& sceneName, std::string& error) override;
    const ObjectTemplate* FindTemplate(const std::string& name, std::string& error) override;
    SceneObject* Instantiate(const ObjectTemplate& tmpl, Vec2 position,
                             SceneObject* parent) override;

    // The document a scene is made from (a scene file's, or the one a Tiled map
    // becomes), read and kept until the scene is made (each object's part goes as that
    // object is made); null and the error otherwise.
    const nlohmann::json* SceneDocument(const std::string& sceneName, std::string& error) {
        return SceneDescription(sceneName, error);
    }

    // Scenes and templates given as JSON in memory (tests, tools).
    void RegisterScene(const std::string& name, nlohmann::json desc);
    // A scene made once, as a file's is: its document goes as its objects are made.
    void RegisterSceneOnce(const std::string& name, nlohmann::json desc);
    void RegisterTemplate(const std::string& name, nlohmann::json desc);

    Scene& GetScene() { return scene_; }
    // Makes the scene's objects to check them, shows each root to visit, and removes them
    // again without waking them. Returns "" or the reason, as MakeScene does (the
    // errors of more than one are in the log, one a line).
    std::string CheckScene(const std::string& sceneName,
                           const std::function<void(SceneObject&)>& visit = {});
    // Forgets what it read of template files, so that their next use reads them again
    // (a live reload); what was made of them stays, for the objects that clone them.
    void ForgetTemplateFiles();
    // The template of that name when it makes one object for each of its variants, else null.
    const ObjectTemplate* VariantsTemplate(const std::string& name);
    // Every template the build can clone: those of assets/templates and those given in memory.
    std::vector<std::string> TemplateNames() const;

private:
    friend class Builder;
    struct TemplateEntry {
        std::unique_ptr<ObjectTemplate> tmpl;
        std::string error;
        bool checked = false;  // compiled, or failed
        bool compiling = false;
        SceneObject* prototype = nullptr;
        bool fromFile = false;  // read from assets/templates, not given in memory
    };
    std::string SceneFile(const std::string& sceneName) const;
    const nlohmann::json* SceneDescription(const std::string& sceneName, std::string& error);
    bool Compile(TemplateEntry& entry);
    // The compiled prototype of a template named in a file; null (an error in ctx) when
    // it cannot be made or would contain itself.
    const SceneObject* PrototypeFor(const std::string& name, LoadContext& ctx);
    TemplateEntry* EntryOf(const ObjectTemplate& tmpl);
    // A copy of a prototype below parent, its references pointed at its own objects;
    // not created yet.
    SceneObject* CopyPrototype(const SceneObject& prototype, SceneObject* parent);

    Scene& scene_;
    std::map<std::string, nlohmann::json> scenes_;  // registered in memory, kept
    std::map<std::string, nlohmann::json> read_;    // read from files, used up as the scene is made
    std::map<std::string, TemplateEntry> templates_;
    std::vector<TemplateEntry> forgotten_;  // kept alive for the clones of an older scene
    std::vector<std::string> compiling_;    // templates being compiled, outermost first
};

}  // namespace platform
