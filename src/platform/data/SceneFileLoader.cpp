/*
 * Builds scene objects from JSON descriptions. SceneFileLoader finds and keeps the documents; a
 * Builder walks one of them, makes objects, applies their keys and queues references, which
 * Resolve fills in once everything exists. Errors are collected on the way, and a single one
 * discards all that the Builder made. A template is compiled once into a prototype, and each use
 * is a copy with the placing entry's keys on top; a template with variants has no prototype and is
 * expanded where it is placed. Instantiate wakes its copy, while MakeScene returns its objects
 * unwoken.
 */
#include "platform/data/SceneFileLoader.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>

#include "platform/core/Declaration.h"
#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/PhysicsLimits.h"
#include "platform/core/Scene.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/data/Json.h"
#include "platform/data/LoadErrors.h"
#include "platform/data/TiledMap.h"
#include "platform/files/DataFolder.h"

namespace platform {

const std::string& TemplateName(const ObjectTemplate& t) {
    return t.name;
}

namespace {
// Stricter than IsAssetName: '/' and a leading dot are refused, so the name stays a single file
// directly in its folder. Taking each character as unsigned char keeps std::isalnum defined for
// bytes above 127.
bool ValidAssetName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ' ';
    });
}
}  // namespace

// Makes objects from their descriptions while collecting errors and references; one per file
// being made (a scene, a clone, or the check of a template).
class Builder : public LoadContext {
public:
    Builder(SceneFileLoader& loader, std::vector<SceneObject*> searchRoots, bool wholeScene)
        : loader_(loader),
          scene_(loader.GetScene()),
          searchRoots_(std::move(searchRoots)),
          wholeScene_(wholeScene) {}

    struct Context {
        std::string file;
        std::vector<std::string> path;
        ObjectRef base;  // root of the template being made, for relative paths
        // True until the root of a template or variant is made; Make then stores that object in
        // base. This has to happen before the root's own keys are applied, because the references
        // among them copy base.
        bool rootPending = false;
    };
    Context ctx;
    LoadErrors errors;
    std::vector<SceneObject*> made;  // roots made, to discard on error
    bool compiling = false;          // making a template's prototype

    // An error at the value being read, in the object being made.
    DataError Here(const std::string& message) const {
        // current_ is empty while a scene's top-level keys are checked, and the error then names
        // no object.
        DataError e{ctx.file, JsonPointer(ctx.path), "", "", message};
        if (!current_.empty()) {
            e.objectName = current_.back()->name;
            e.objectPath = PathOf(*current_.back());
        }
        return e;
    }
    void Error(const std::string& message) override { errors.Add(Here(message)); }
    void PushPath(const std::string& segment) override { ctx.path.push_back(segment); }
    void PopPath() override { ctx.path.pop_back(); }
    void ReferenceObject(ObjectRef& target, const std::string& path,
                         std::function<std::string(SceneObject&)> check) override {
        // The reference is only queued, as the object it names may come later in the file. The
        // base and the error's place are copied now because both will have moved on when Resolve
        // runs. The target must stay at its address until then.
        fixups_.push_back({&target, path, ctx.base, Here(""), std::move(check)});
    }

    // The object's path among what this builder made, as references write it: "/A/B[1]"
    // for the second child named B of A.
    std::string PathOf(const SceneObject& object) const {
        const SceneObject* parent = object.Parent();
        const std::vector<SceneObject*>& siblings = parent ? parent->Children() : made;
        // Only earlier siblings of the same name count, so the first has no index: of the children
        // A, B, B, the last is written "B[1]".
        size_t earlier = 0;
        for (const SceneObject* s : siblings) {
            if (s == &object) break;
            if (s->name == object.name) ++earlier;
        }
        std::string own = earlier ? object.name + "[" + std::to_string(earlier) + "]" : object.name;
        return (parent ? PathOf(*parent) : std::string()) + "/" + own;
    }
    const ObjectTemplate* FindTemplate(const std::string& name) override {
        std::string error;
        const ObjectTemplate* t = loader_.FindTemplate(name, error);
        if (!t) Error(error);
        return t;
    }
    int LayerIndex(const std::string& name) const override {
        return scene_.Build().LayerIndex(name);
    }
    Services& GetServices() override { return scene_.GetServices(); }
    std::string AssetPath(const std::string& relative) const override {
        return scene_.Build().AssetPath(relative);
    }

    // Makes one object and everything below it, either from a template or from nothing. Null means
    // that no object could be made; a mistake in a single key is only recorded and the object is
    // still returned, so that the rest of the file is checked as well.
    SceneObject* Make(const nlohmann::json& desc, SceneObject* parent) {
        if (!desc.is_object()) {
            Error("expected an object, found " + JsonTypeName(desc));
            return nullptr;
        }
        if (auto it = desc.find("template"); it != desc.end()) {
            if (!it->is_string()) {
                PushPath("template");
                Error("expected a template name");
                PopPath();
                return nullptr;
            }
            // Variants are looked for first, because such a template has no prototype and
            // PrototypeFor would refuse it.
            if (const ObjectTemplate* group = loader_.VariantsTemplate(it->get<std::string>()))
                return MakeVariants(*group, desc, parent);
            PushPath("template");
            const SceneObject* prototype = loader_.PrototypeFor(it->get<std::string>(), *this);
            PopPath();
            if (!prototype) return nullptr;
            SceneObject* object = loader_.CopyPrototype(*prototype, parent);
            // Roots are listed before their keys are applied, because PathOf counts among made
            // when an error has to name the object.
            if (!parent) made.push_back(object);
            if (compiling && !parent) SceneInternals::Lifecycle(scene_).MarkPrototype(*object);
            if (ctx.rootPending) {
                ctx.base = object->Ref();
                ctx.rootPending = false;
            }
            // The name is set ahead of the other keys. Items come sorted by key, so "children" and
            // "components" would otherwise be read while the object still had the prototype's
            // name, and their errors would quote it.
            if (auto name = desc.find("name"); name != desc.end() && name->is_string())
                object->name = name->get<std::string>();
            Record(*object, desc);
            current_.push_back(object);
            // As an override, the entry can change the components and children that came with the
            // copy.
            Apply(*object, desc, true);
            current_.pop_back();
            return object;
        }
        std::string name = "Object";
        if (auto it = desc.find("name"); it != desc.end() && it->is_string())
            name = it->get<std::string>();
        SceneObject& object = SceneInternals::Objects(scene_).CreateDetached(name, parent);
        if (!parent) made.push_back(&object);
        if (compiling && !parent) SceneInternals::Lifecycle(scene_).MarkPrototype(object);
        if (ctx.rootPending) {
            ctx.base = object.Ref();
            ctx.rootPending = false;
        }
        Record(object, desc);
        current_.push_back(&object);
        Apply(object, desc, false);
        current_.pop_back();
        return &object;
    }

    // One object for each of a template's variants, made here as if each were written in
    // place: the template's keys, then the variant's over them, then the placing entry's.
    // Paths from "/" in them name objects of the placing file, other paths are below the
    // object made and "." is that object. Returns the last one made.
    SceneObject* MakeVariants(const ObjectTemplate& group, const nlohmann::json& placing,
                              SceneObject* parent) {
        // expanding_ holds the templates being expanded further up the call chain. Meeting one of
        // them again would recurse without end.
        if (std::find(expanding_.begin(), expanding_.end(), group.name) != expanding_.end()) {
            PushPath("template");
            Error("template \"" + group.name + "\" places itself in one of its variants");
            PopPath();
            return nullptr;
        }
        nlohmann::json shared = group.desc;
        shared.erase("variants");
        // The placing entry loses its "template" key, or each merged description would be sent
        // straight back here. A "template" in the shared part or in the variant stays, and Make
        // then uses that one.
        nlohmann::json own = placing;
        own.erase("template");
        expanding_.push_back(group.name);
        const ObjectRef base = ctx.base;
        const bool rootPending = ctx.rootPending;
        SceneObject* last = nullptr;
        for (const nlohmann::json& variant : group.desc["variants"]) {
            // Merged from the weakest to the strongest: with layer "A" in the template, "B" in the
            // variant and none in the placing entry, the object gets "B".
            nlohmann::json one = shared;
            MergeOver(one, variant);
            MergeOver(one, own);
            // As in a template file, other paths are below the object made, "." is the object.
            ctx.rootPending = true;
            // A nested expansion can add to expanded_ while Make is still reading this
            // description. A deque keeps references to its elements valid when it grows at the
            // end; a vector would not.
            last = Make(expanded_.emplace_back(std::move(one)), parent);
            if (!last) break;  // the same reason would stop every variant
        }
        // Put back so that later references of the placing file are again resolved against its own
        // root.
        ctx.base = base;
        ctx.rootPending = rootPending;
        expanding_.pop_back();
        return last;
    }

    // Objects merge key by key, children add to the children; any other value replaces.
    static void MergeOver(nlohmann::json& into, const nlohmann::json& over) {
        // For example, {"position": [0, 0], "components": {"X": {"a": 1}}} with {"position": [5,
        // 0], "components": {"X": {"b": 2}}} over it gives position [5, 0] and an X with both a
        // and b. An array other than "children" is replaced whole, not element by element.
        for (auto& [key, value] : over.items()) {
            auto at = into.find(key);
            if (at == into.end()) {
                into[key] = value;
            } else if (key == "children" && at->is_array() && value.is_array()) {
                for (const nlohmann::json& child : value) at->push_back(child);
            } else if (at->is_object() && value.is_object()) {
                MergeOver(*at, value);
            } else {
                *at = value;
            }
        }
    }

    // Sets what the desc gives; an override matches components and children that exist.
    void Apply(SceneObject& object, const nlohmann::json& desc, bool isOverride) {
        for (auto& [key, value] : desc.items()) {
            PushPath(key);
            ApplyKey(object, key, value, isOverride);
            PopPath();
        }
    }

    // Fills in the queued references. A path without a leading '/' is looked up below the base, if
    // there is one. Other paths are tried among the roots passed in, then among the objects made
    // here, then in the scene itself if wholeScene_ is set; the first match wins.
    void Resolve() {
        for (auto& f : fixups_) {
            SceneObject* found = nullptr;
            std::string_view path = f.path;
            if (path.empty()) {
                // An empty path means no reference and is no error here; CheckRequired reports it
                // if the field must be set.
                f.target->Reset();
                continue;
            }
            if (path.front() != '/' && f.base) {
                found = ObjectStore::FindPathBelow(*f.base.Get(), path);
            } else if (path == ".") {
                // Without a base there is no object for "." to stand for, so it is reported as
                // unknown.
                found = nullptr;
            } else {
                found = ObjectStore::FindPathAmong(searchRoots_, path);
                if (!found) found = ObjectStore::FindPathAmong(made, path);
                if (!found && wholeScene_) found = scene_.FindPath(path);
            }
            if (!found) {
                // The suggestions follow the search: paths below the base for a relative
                // reference, full paths otherwise.
                f.where.message =
                    "unknown reference \"" + f.path + "\"" +
                    DidYouMean(f.path, KnownPaths(f.path.front() != '/' && f.base ? f.base.Get()
                                                                                  : nullptr));
                errors.Add(std::move(f.where));
                continue;
            }
            // check returns the reason why the object found will not do, or an empty string. A
            // refused object is not assigned to the target.
            if (f.check) {
                std::string wrong = f.check(*found);
                if (!wrong.empty()) {
                    f.where.message = wrong;
                    errors.Add(std::move(f.where));
                    continue;
                }
            }
            *f.target = found->Ref();
        }
        fixups_.clear();
    }

    // Every required reference of the objects made is set (after Resolve); each one left
    // unset is an error at the component, or at the object when the file does not name
    // the component there (it came from a template).
    void CheckRequired() {
        // Filling the stack in reverse gives a visit in file order: with roots A and B, and A1
        // below A, the order is A, A1, B.
        std::vector<SceneObject*> stack(made.rbegin(), made.rend());
        while (!stack.empty()) {
            SceneObject* object = stack.back();
            stack.pop_back();
            for (const auto& c : object->Components()) {
                for (const FieldInfo& f : c->Type().fields) {
                    if (!f.required || !f.member || !f.codec->Empty(f.member.In(*c))) continue;
                    DataError e =
                        AtComponent(*object, *c,
                                    c->Type().name + " needs \"" + f.name + "\", which is not set");
                    // A reference that named nothing has its error already.
                    const std::string at = e.pointer + "/" + f.name;
                    if (std::any_of(errors.All().begin(), errors.All().end(),
                                    [&](const DataError& o) { return o.pointer == at; }))
                        continue;
                    errors.Add(std::move(e));
                }
            }
            const auto& children = object->Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }

    DataError AtComponent(SceneObject& object, const Component& c, const std::string& message) {
        DataError e{ctx.file, "/", object.name, PathOf(object), message};
        // An object that merely came along with a template's copy has no record, so the search
        // climbs to the nearest ancestor that has one. For a child inside a placed template the
        // pointer therefore stops at the placing entry, while the object's name and path in the
        // error remain the child's own.
        const SceneObject* authored = &object;
        while (authored && !records_.count(authored)) authored = authored->Parent();
        if (!authored) return e;
        const Made& record = records_.at(authored);
        e.pointer = record.pointer;
        if (authored != &object) return e;
        // Puts the key together the way ApplyComponents splits it: type "Sound" with label "hit"
        // gives "Sound:hit".
        const std::string key = c.Label().empty() ? c.Type().name : c.Type().name + ":" + c.Label();
        if (std::find(record.components.begin(), record.components.end(), key) !=
            record.components.end()) {
            AppendPointerToken(e.pointer, "components");
            AppendPointerToken(e.pointer, key);
        }
        return e;
    }

    // Objects are made before their "active" keys are all read; settle the hierarchy.
    static void SettleActive(SceneObject& object, bool parentActive) {
        // The parent's result is worked out first and passed down, so one inactive object turns
        // off everything below it, while each child keeps its own activeSelf_.
        object.activeInHierarchy_ = parentActive && object.activeSelf_;
        for (SceneObject* child : object.Children())
            SettleActive(*child, object.activeInHierarchy_);
    }

    void DiscardMade() {
        for (SceneObject* o : made) SceneInternals::Lifecycle(scene_).DiscardNow(*o);
        // Emptied so that a second call finds nothing to discard.
        made.clear();
    }

private:
    // A reference waiting for Resolve. where is an error prepared while the value was being read,
    // complete but for its message, which is filled in only if the reference fails.
    struct Fixup {
        ObjectRef* target;
        std::string path;
        ObjectRef base;
        DataError where;
        std::function<std::string(SceneObject&)> check;
    };

    // Where an object came from in the file, for errors found once it is made, and the
    // component keys it was written with (its part of the document may be gone by then).
    struct Made {
        std::string pointer;
        std::vector<std::string> components;
    };
    void Record(SceneObject& object, const nlohmann::json& desc) {
        Made& made = records_[&object];
        // The variants of one placing entry are all made under the same ctx.path, so their roots
        // share one pointer.
        made.pointer = JsonPointer(ctx.path);
        if (auto components = desc.find("components");
            components != desc.end() && components->is_object())
            for (const auto& entry : components->items()) made.components.push_back(entry.key());
    }

    // The paths a reference could have named: every object made (below base, relative to
    // it, when base is given).
    std::vector<std::string> KnownPaths(SceneObject* base) const {
        std::vector<std::string> paths;
        std::vector<std::pair<const SceneObject*, std::string>> stack;
        // Below a base the prefix starts empty, giving relative paths such as "Arm/Hand";
        // otherwise it starts as "/", giving "/Robot/Arm".
        if (base) {
            for (const SceneObject* child : base->Children()) stack.push_back({child, ""});
        } else {
            for (const SceneObject* root : made) stack.push_back({root, "/"});
            for (const SceneObject* root : searchRoots_) stack.push_back({root, "/"});
        }
        while (!stack.empty()) {
            auto [object, prefix] = stack.back();
            stack.pop_back();
            const std::vector<SceneObject*>& siblings =
                object->Parent() ? object->Parent()->Children() : made;
            size_t earlier = 0;
            for (const SceneObject* s : siblings) {
                if (s == object) break;
                if (s->name == object->name) ++earlier;
            }
            std::string path = prefix + object->name;
            if (earlier) path += "[" + std::to_string(earlier) + "]";
            paths.push_back(path);
            for (const SceneObject* child : object->Children())
                stack.push_back({child, path + "/"});
        }
        return paths;
    }

    // Applies one key of a description. When a simple value such as a name, layer or position is
    // bad, the error is recorded and the property keeps what it had, whether a default or the
    // prototype's value, and reading goes on with the next key.
    void ApplyKey(SceneObject& object, const std::string& key, const nlohmann::json& value,
                  bool isOverride) {
        Transform& t = object.GetTransform();
        // Make has dealt with this key before the keys are applied.
        if (key == "template") return;
        if (key == "name") {
            if (value.is_string())
                object.name = value.get<std::string>();
            else
                Error("expected a string");
        } else if (key == "tag") {
            if (value.is_string())
                object.tag = value.get<std::string>();
            else
                Error("expected a string");
        } else if (key == "layer") {
            // A value that is not a string becomes -1 and so shares the error for an unknown
            // layer.
            int layer = value.is_string() ? LayerIndex(value.get<std::string>()) : -1;
            if (layer < 0)
                Error("unknown layer " + value.dump() + " (layers are listed in build.json)");
            else
                object.layer = layer;
        } else if (key == "active") {
            bool active = true;
            // Only the object's own flag is set; SettleActive works out the effective state later.
            if (FieldCodec<bool>::Load(value, active, *this)) object.activeSelf_ = active;
        } else if (key == "position") {
            Vec3 p{0, 0, 0};
            // The range is tested before the conversion, and a failure of either leaves the
            // position as it was.
            if (detail::NumbersWithin(value, -PhysicsLimits::kMaxCoordinate,
                                      PhysicsLimits::kMaxCoordinate, *this) &&
                FieldCodec<Vec3>::Load(value, p, *this))
                t.SetLocalPosition(p);
        } else if (key == "rotation") {
            Vec3 r{0, 0, 0};
            // A single number is the angle about z: 90 means the same as [0, 0, 90].
            if (value.is_number()) {
                if (!detail::FloatInRange(value, *this)) return;
                r.z = value.get<float>();
                t.SetLocalEulerAngles(r);
            } else if (FieldCodec<Vec3>::Load(value, r, *this)) {
                t.SetLocalEulerAngles(r);
            }
        } else if (key == "scale") {
            // Starts at 1 because z may be left out: [2, 3] gives a scale of (2, 3, 1).
            float s[3] = {1, 1, 1};
            if (detail::NumbersWithin(value, -PhysicsLimits::kMaxScale, PhysicsLimits::kMaxScale,
                                      *this) &&
                detail::ReadFloats(value, s, 2, 3, "[x, y] or [x, y, z]", *this))
                t.SetLocalScale({s[0], s[1], s[2]});
        } else if (key == "components") {
            ApplyComponents(object, value, isOverride);
        } else if (key == "children") {
            if (!value.is_array()) {
                Error("expected an array of objects");
                return;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                PushPath(std::to_string(i));
                const auto& child = value[i];
                SceneObject* existing = nullptr;
                // Only an override entry without a "template" can match a child that is already
                // there, and it does so by name. Thus {"name": "Arm"} changes the copied Arm,
                // while an entry that has a "template" adds another child even if the names are
                // equal.
                if (isOverride && child.is_object() && !child.contains("template") &&
                    child.contains("name") && child["name"].is_string())
                    existing = object.FindChild(child["name"].get<std::string>());
                if (existing) {
                    // Pushed so that errors inside name this child and not its parent.
                    current_.push_back(existing);
                    Apply(*existing, child, true);
                    current_.pop_back();
                } else
                    Make(child, &object);
                PopPath();
            }
        } else {
            Error("unknown key \"" + key + "\" of a scene object");
        }
    }

    void ApplyComponents(SceneObject& object, const nlohmann::json& value, bool isOverride) {
        if (!value.is_object()) {
            Error("expected an object of components by type name");
            return;
        }
        for (auto& [key, fields] : value.items()) {
            PushPath(key);
            std::string typeName = key, label;
            // The split is at the first colon: "Sound:hit" is type "Sound" with label "hit". A key
            // without a colon has an empty label.
            if (size_t colon = key.find(':'); colon != std::string::npos) {
                typeName = key.substr(0, colon);
                label = key.substr(colon + 1);
            }
            const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
            if (!type) {
                std::vector<std::string> names;
                for (const ComponentType* t : ComponentRegistry::Instance().All())
                    names.push_back(t->name);
                Error("unknown component \"" + typeName + "\"" + DidYouMean(typeName, names));
                PopPath();
                continue;
            }
            // Only an override reuses a component, and both type and label must match. A key with
            // a new label therefore adds a second component of a type that the copy already has.
            Component* component = nullptr;
            if (isOverride)
                for (auto& c : object.Components())
                    if (&c->Type() == type && c->Label() == label) component = c.get();
            if (!component) component = &AddComponentTo(object, *type, label);
            if (!fields.is_object()) {
                Error("expected an object of fields");
            } else {
                for (auto& [name, v] : fields.items()) {
                    PushPath(name);
                    const FieldInfo* field = type->FindField(name);
                    if (!field) {
                        // The suggestions leave out run-time fields, since a file may not set
                        // those.
                        std::vector<std::string> names;
                        for (const FieldInfo& f : type->fields)
                            if (f.authored) names.push_back(f.name);
                        Error("unknown field \"" + name + "\" of " + typeName +
                              DidYouMean(name, names));
                    } else if (!field->authored)
                        Error("field \"" + name + "\" of " + typeName +
                              " is run-time state, not authored");
                    else
                        field->load(*component, v, *this);
                    PopPath();
                }
                // Called after the written fields are loaded, so that it can weigh them against
                // each other. References queued during the load are not filled in yet.
                if (type->validate) type->validate(*component, *this);
            }
            PopPath();
        }
    }

    static Component& AddComponentTo(SceneObject& object, const ComponentType& type,
                                     const std::string& label);

    SceneFileLoader& loader_;
    Scene& scene_;
    // Roots from outside this document that its references may name; MakeScene passes the objects
    // kept across scenes.
    std::vector<SceneObject*> searchRoots_;
    bool wholeScene_;
    std::vector<Fixup> fixups_;
    std::vector<SceneObject*> current_;  // the objects being made, innermost last
    std::map<const SceneObject*, Made> records_;
    std::deque<nlohmann::json> expanded_;  // the descs variants were made from, kept for errors
    std::vector<std::string> expanding_;   // templates whose variants are being made
};

SceneFileLoader::SceneFileLoader(Scene& scene) : scene_(scene) {}
SceneFileLoader::~SceneFileLoader() = default;

// A scene file, else a map drawn in Tiled of the same name.
std::string SceneFileLoader::SceneFile(const std::string& sceneName) const {
    std::string file = scene_.Build().AssetPath("scenes/" + sceneName + ".json");
    if (DataFolder::Exists(file)) return file;
    std::string map = scene_.Build().AssetPath("scenes/" + sceneName + ".tmj");
    // With neither file on disk the .json path is returned, so that is the file the error will
    // name.
    return DataFolder::Exists(map) ? map : file;
}

void SceneFileLoader::RegisterScene(const std::string& name, nlohmann::json desc) {
    // This description lasts: MakeScene erases entries from read_ but not from scenes_, so the
    // scene can be made any number of times.
    scenes_[name] = std::move(desc);
}

void SceneFileLoader::RegisterSceneOnce(const std::string& name, nlohmann::json desc) {
    // scenes_ is searched before read_, so an earlier lasting entry would hide this one. Once the
    // scene has been made, the name is looked up on disk again.
    scenes_.erase(name);
    read_[name] = std::move(desc);
}

void SceneFileLoader::RegisterTemplate(const std::string& name, nlohmann::json desc) {
    // The old prototype is an object held in the scene, so it has to be discarded before the entry
    // that points to it is overwritten.
    if (auto it = templates_.find(name); it != templates_.end() && it->second.prototype)
        SceneInternals::Lifecycle(scene_).DiscardNow(*it->second.prototype);
    TemplateEntry entry;
    entry.tmpl = std::make_unique<ObjectTemplate>(
        ObjectTemplate{name, "templates/" + name + ".json", std::move(desc)});
    // This frees the earlier ObjectTemplate of the same name; pointers to it must not be used
    // afterwards.
    templates_[name] = std::move(entry);
}

// Looks in memory first, in scenes_ and then in read_, and only then on disk. The document belongs
// to the loader, and a pointer into read_ is good only until MakeScene erases the entry.
const nlohmann::json* SceneFileLoader::SceneDescription(const std::string& sceneName,
                                                        std::string& error) {
    if (auto it = scenes_.find(sceneName); it != scenes_.end()) return &it->second;
    if (auto it = read_.find(sceneName); it != read_.end()) return &it->second;
    if (!ValidAssetName(sceneName)) {
        error = "Not a scene name: \"" + sceneName + "\"";
        return nullptr;
    }
    nlohmann::json desc;
    const std::string file = SceneFile(sceneName);
    error = ParseJsonFile(file, desc);
    if (!error.empty()) return nullptr;
    if (file.ends_with(".tmj")) {
        TiledConversion how;
        how.readBase = [&](const std::string& base, nlohmann::json& out, std::string& why) {
            // A base must be a different scene and, as checked below, a JSON file, so a map can
            // lead neither back to itself nor into a chain of maps.
            if (!ValidAssetName(base) || base == sceneName) {
                why = "not a scene that can be a base";
                return false;
            }
            const std::string baseFile = SceneFile(base);
            if (baseFile.ends_with(".tmj")) {
                why = "a map cannot be the base of a map";
                return false;
            }
            why = ParseJsonFile(baseFile, out);
            return why.empty();
        };
        how.templateExists = [&](const std::string& name) {
            return templates_.contains(name) ||
                   (ValidAssetName(name) &&
                    DataFolder::Exists(scene_.Build().AssetPath("templates/" + name + ".json")));
        };
        how.templateObjectName = [&](const std::string& name) {
            std::string why;
            const ObjectTemplate* t = FindTemplate(name, why);
            if (t && t->desc.is_object())
                if (auto own = t->desc.find("name"); own != t->desc.end() && own->is_string())
                    return own->get<std::string>();
            // The template's own name serves when it cannot be loaded or its description gives no
            // "name".
            return name;
        };
        // Moved out first, because the converter reads the map while desc receives the scene.
        nlohmann::json map = std::move(desc);
        if (!TiledMapToScene(map, file, how, desc, error)) return nullptr;
    }
    return &(read_[sceneName] = std::move(desc));
}

bool SceneFileLoader::Prepare(const std::string& sceneName, std::string& error) {
    // A document read here stays in read_, so the MakeScene that follows does not read the scene
    // file again.
    return SceneDescription(sceneName, error) != nullptr;
}

std::string SceneFileLoader::MakeScene(const std::string& sceneName,
                                       std::vector<SceneObject*>& made) {
    std::string error;
    const nlohmann::json* desc = SceneDescription(sceneName, error);
    if (!desc) return error;
    const nlohmann::json& owned = *desc;
    // A document read for this one making (a file's) gives up each object's part once that
    // object is made, so the document shrinks as the objects grow.
    auto read = read_.find(sceneName);
    // Only a document in read_ may be used up; one from scenes_ has to stay whole for later
    // makings.
    nlohmann::json* consumed =
        read != read_.end() && &read->second == desc ? &read->second : nullptr;
    std::vector<SceneObject*> kept;
    for (SceneObject* root : scene_.Roots())
        if (root->KeptAcrossScenes()) kept.push_back(root);
    Builder b(*this, kept, false);
    b.ctx.file = SceneFile(sceneName);
    if (!owned.is_object()) {
        b.Error("expected an object with \"objects\"");
    } else {
        for (auto& [key, value] : owned.items())
            if (key != "objects") {
                b.PushPath(key);
                b.Error("unknown key \"" + key + "\" of a scene");
                b.PopPath();
            }
        b.PushPath("objects");
        const auto it = owned.find("objects");
        if (it == owned.end() || !it->is_array()) {
            b.Error("expected an array of objects");
        } else {
            nlohmann::json* objects = consumed ? &(*consumed)["objects"] : nullptr;
            for (size_t i = 0; i < it->size(); ++i) {
                b.PushPath(std::to_string(i));
                b.Make((*it)[i], nullptr);
                b.PopPath();
                // Set to null and not erased, so that the indexes of the objects after it, and
                // with them the pointers in errors, do not shift. Record has already copied what
                // CheckRequired needs from this part.
                if (objects) (*objects)[i] = nullptr;
            }
        }
        b.PopPath();
    }
    // Resolve has to come first: until then a queued reference still looks unset to CheckRequired.
    b.Resolve();
    b.CheckRequired();
    // If the document came from read_, then desc, owned and consumed all lead into this entry and
    // must not be used below.
    read_.erase(sceneName);  // the objects are made: what is left of the document goes
    if (!b.errors.Empty()) {
        // One error is the reason the caller gives; more are each written on their own
        // line, and the reason counts them.
        std::vector<std::string> lines = b.errors.Lines();
        b.DiscardMade();
        if (b.errors.Count() == 1) return lines.front();
        for (const auto& line : lines) scene_.GetServices().log->Error(line);
        // Count gives the full number of errors, while the lines logged stop at LoadErrors::kLimit
        // and a summary.
        return b.ctx.file + ": " + std::to_string(b.errors.Count()) + " load errors";
    }
    for (SceneObject* root : b.made) Builder::SettleActive(*root, true);
    made = b.made;
    return "";
}

std::string SceneFileLoader::CheckScene(const std::string& sceneName,
                                        const std::function<void(SceneObject&)>& visit) {
    std::vector<SceneObject*> made;
    std::string error = MakeScene(sceneName, made);
    // After a failure made is still empty, as MakeScene fills it only on success and discards its
    // own objects otherwise.
    for (SceneObject* root : made) {
        if (visit) visit(*root);
        SceneInternals::Lifecycle(scene_).DiscardNow(*root);
    }
    return error;
}

std::vector<std::string> SceneFileLoader::TemplateNames() const {
    std::vector<std::string> names;
    // A failed lookup leaves an entry without tmpl, which must not be offered as a name; the
    // folder scan below still lists it if the file exists.
    for (const auto& [name, entry] : templates_)
        if (entry.tmpl) names.push_back(name);
    // With the error_code overload a folder that cannot be opened gives an end iterator, so the
    // loop simply does not run.
    std::error_code ec;
    for (const auto& file :
         std::filesystem::directory_iterator(scene_.Build().AssetPath("templates"), ec)) {
        if (file.path().extension() != ".json") continue;
        std::string name = file.path().stem().string();
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each outcome is stored under the name, failures too, so a bad template is read and logged once
// and later calls return the same error. ForgetTemplateFiles or a RegisterTemplate of that name
// clears it.
const ObjectTemplate* SceneFileLoader::FindTemplate(const std::string& name, std::string& error) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        TemplateEntry entry;
        const std::string file = scene_.Build().AssetPath("templates/" + name + ".json");
        std::error_code ec;
        if (!ValidAssetName(name) || !std::filesystem::exists(file, ec)) {
            entry.error = "unknown template \"" + name + "\"" + DidYouMean(name, TemplateNames());
            // Marked as checked because there is no description to compile.
            entry.checked = true;
        } else {
            nlohmann::json desc;
            std::string parseError = ParseJsonFile(file, desc);
            if (!parseError.empty()) {
                entry.error = "template \"" + name + "\" cannot be read (" + parseError + ")";
                entry.checked = true;
                scene_.GetServices().log->Error(parseError);
            } else {
                entry.tmpl =
                    std::make_unique<ObjectTemplate>(ObjectTemplate{name, file, std::move(desc)});
                entry.fromFile = true;
            }
        }
        it = templates_.emplace(name, std::move(entry)).first;
    }
    // Compile can add other templates to templates_ while this reference is in use, so that
    // container must keep its elements in place.
    TemplateEntry& entry = it->second;
    // A template still being compiled is already marked and has no error, so a field that refers
    // to its own template gets the pointer here. Only PrototypeFor insists on a finished
    // prototype.
    if (!entry.checked) Compile(entry);
    if (!entry.error.empty()) {
        error = entry.error;
        return nullptr;
    }
    return entry.tmpl.get();
}

const SceneObject* SceneFileLoader::PrototypeFor(const std::string& name, LoadContext& ctx) {
    std::string error;
    const ObjectTemplate* t = FindTemplate(name, error);
    if (!t) {
        ctx.Error(error);
        return nullptr;
    }
    TemplateEntry& entry = templates_.at(name);
    if (entry.compiling || !entry.prototype) {
        std::string chain;
        // The chain starts at the repeated name and leaves out what led to the loop: with
        // compiling_ at [X, A, B] and name A, the message ends in "A -> B -> A".
        auto from = std::find(compiling_.begin(), compiling_.end(), name);
        for (auto it = from; it != compiling_.end(); ++it) chain += *it + " -> ";
        ctx.Error(from == compiling_.end()
                      ? "template \"" + name + "\" cannot be made"
                      : "templates hold each other in a loop: " + chain + name);
        return nullptr;
    }
    return entry.prototype;
}

SceneFileLoader::TemplateEntry* SceneFileLoader::EntryOf(const ObjectTemplate& tmpl) {
    auto it = templates_.find(tmpl.name);
    // The address is compared as well as the name, because after ForgetTemplateFiles the name may
    // belong to a newly read template while the caller still holds the old one.
    if (it != templates_.end() && it->second.tmpl.get() == &tmpl) return &it->second;
    for (TemplateEntry& entry : forgotten_)
        if (entry.tmpl.get() == &tmpl) return &entry;
    return nullptr;
}

// Makes the next use of a file's template read the disk again, and drops failed lookups so that
// they are retried. Templates registered in memory stay, as no file could bring them back. Entries
// with a description move to forgotten_, where EntryOf still finds them for holders of the old
// ObjectTemplate.
void SceneFileLoader::ForgetTemplateFiles() {
    for (auto it = templates_.begin(); it != templates_.end();) {
        if (it->second.fromFile || !it->second.tmpl) {
            if (it->second.tmpl) forgotten_.push_back(std::move(it->second));
            it = templates_.erase(it);
        } else {
            ++it;
        }
    }
}

const ObjectTemplate* SceneFileLoader::VariantsTemplate(const std::string& name) {
    // The error is dropped on purpose of the result alone: Make goes on to PrototypeFor, which
    // asks again and reports it.
    std::string error;
    const ObjectTemplate* t = FindTemplate(name, error);
    return t && t->desc.is_object() && t->desc.contains("variants") ? t : nullptr;
}

bool SceneFileLoader::Compile(TemplateEntry& entry) {
    // Marked first: a template that refers to itself (through a field) is being made.
    entry.checked = true;
    const nlohmann::json& desc = entry.tmpl->desc;
    if (desc.is_object() && desc.contains("variants")) {
        // Made where it is placed, one object a variant; nothing to clone at run time.
        const nlohmann::json& variants = desc["variants"];
        // MakeVariants relies on this check: an empty list would yield no object, and MergeOver
        // takes the keys of each variant.
        bool wellFormed = variants.is_array() && !variants.empty() &&
                          std::all_of(variants.begin(), variants.end(),
                                      [](const nlohmann::json& v) { return v.is_object(); });
        if (!wellFormed) {
            LoadErrors errors;
            errors.Add({entry.tmpl->file, "/variants", "", "",
                        "expected a non-empty array of objects, one a variant"});
            entry.error = errors.Lines().front();
            scene_.GetServices().log->Error(entry.error);
            return false;
        }
        return true;
    }
    entry.compiling = true;
    Builder b(*this, {}, false);
    b.compiling = true;
    b.ctx = Builder::Context{entry.tmpl->file, {}, {}, true};
    // Make can compile further templates from inside; the name is listed for just that time, so
    // that PrototypeFor can recognise a loop.
    compiling_.push_back(entry.tmpl->name);
    b.Make(entry.tmpl->desc, nullptr);
    compiling_.pop_back();
    // CheckRequired is not called for a prototype, because the entry that places it may still set
    // the reference. MakeScene checks the objects that result.
    b.Resolve();
    entry.compiling = false;
    // A prototype is exactly one root. A template whose root places another template with several
    // variants makes several roots and is refused here.
    if (b.errors.Empty() && b.made.size() == 1) {
        entry.prototype = b.made.front();
        return true;
    }
    b.DiscardMade();
    std::vector<std::string> lines = b.errors.Lines();
    for (const auto& line : lines) scene_.GetServices().log->Error(line);
    entry.error = lines.empty() ? entry.tmpl->file + ": expected one object" : lines.front();
    return false;
}

// Works in two passes. The first copies objects, components and field values, with references
// still pointing into the prototype; the second repoints them, which has to wait until all the
// copies exist. The caller still has to settle the active state and wake the result.
SceneObject* SceneFileLoader::CopyPrototype(const SceneObject& prototype, SceneObject* parent) {
    // Objects in the same order on both sides, so a reference finds its copy.
    std::vector<std::pair<const SceneObject*, SceneObject*>> copies;
    std::vector<std::pair<const SceneObject*, SceneObject*>> stack{{&prototype, parent}};
    SceneObject* root = nullptr;
    while (!stack.empty()) {
        auto [from, under] = stack.back();
        stack.pop_back();
        SceneObject& to = SceneInternals::Objects(scene_).CreateDetached(from->name, under);
        if (!root) root = &to;
        to.tag = from->tag;
        to.layer = from->layer;
        to.activeSelf_ = from->activeSelf_;
        Transform& t = to.GetTransform();
        const Transform& ft = from->GetTransform();
        t.SetLocalPosition(ft.LocalPosition());
        t.SetLocalRotation(ft.LocalRotation());
        t.SetLocalScale(ft.LocalScale());
        for (const auto& c : from->Components()) {
            Component& made = scene_.AddComponent(to, c->Type());
            made.SetLabel(c->Label());
            for (const FieldInfo& f : c->Type().fields) f.copy(made, *c);
        }
        copies.push_back({from, &to});
        const auto& children = from->GetTransform().Children();
        // Pushed in reverse so that the first child is popped first. Siblings are then made in
        // their original order, on which indexed paths such as "B[1]" depend.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({&(*it)->Object(), &to});
    }
    // Sorted by the address of the prototype's object, which is what repoint searches by.
    std::sort(copies.begin(), copies.end());
    auto repoint = [&](ObjectRef& ref) {
        SceneObject* target = ref.Get();
        // A reference to an object that is not part of a prototype is kept. One into this
        // prototype moves to the matching copy, and one into some other prototype is cleared, as
        // no copy of its object was made here.
        if (!target || !target->prototype_) return;
        auto it = std::lower_bound(copies.begin(), copies.end(),
                                   std::pair<const SceneObject*, SceneObject*>(target, nullptr));
        ref = it != copies.end() && it->first == target ? it->second->Ref() : ObjectRef();
    };
    for (auto& [from, to] : copies)
        for (const auto& c : to->Components())
            for (const FieldInfo& f : c->Type().fields) f.visitRefs(*c, repoint);
    return root;
}

SceneObject* SceneFileLoader::Instantiate(const ObjectTemplate& tmpl, Vec2 position,
                                          SceneObject* parent) {
    TemplateEntry* entry = EntryOf(tmpl);
    // A template with variants ends here too, as it has no prototype to copy; the stored error is
    // added only when there is one.
    if (!entry || !entry->prototype) {
        scene_.GetServices().log->Write(
            tmpl.file + ": template \"" + tmpl.name + "\" cannot be cloned" +
            (entry && !entry->error.empty() ? " (" + entry->error + ")" : ""));
        return nullptr;
    }
    SceneObject* object = CopyPrototype(*entry->prototype, parent);
    Builder::SettleActive(*object, parent ? parent->ActiveInHierarchy() : true);
    // The rotation of the template's root is replaced, while its scale and the transforms of its
    // children stay as copied.
    object->GetTransform().SetLocalRotation(Quat());
    object->GetTransform().SetPosition(position);
    // Waking comes last, when the active state, rotation and position are already set.
    SceneInternals::Lifecycle(scene_).Awake(*object);
    return object;
}

Component& Builder::AddComponentTo(SceneObject& object, const ComponentType& type,
                                   const std::string& label) {
    Component& c = object.Scene().AddComponent(object, type);
    c.SetLabel(label);
    return c;
}

}  // namespace platform
