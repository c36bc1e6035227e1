/*
 * Loads data assets from JSON files and hands out shared read-only copies. The registry holds each
 * type's creator and fields; DataAssetLoader::Load finds the type the file names, creates an
 * object and runs each key through the matching field's codec, with AssetFileContext placing
 * errors in the asset's own file. AssetRefCodec is the way in from a field: it loads by name, then
 * checks that the asset has the type the field holds. Finished assets stay in one static map
 * without a lock, so loads must not run at the same time.
 */
#include "platform/data/DataAsset.h"

#include <cassert>
#include <filesystem>
#include <map>

#include "platform/core/FieldCodecs.h"
#include "platform/data/AssetPath.h"
#include "platform/data/Json.h"

namespace platform {

namespace {

// Reads the fields of one asset file: errors name that file and the JSON path
// inside it; everything else is the scene file's context.
class AssetFileContext : public LoadContext {
public:
    AssetFileContext(LoadContext& outer, std::string file)
        : outer_(outer), file_(std::move(file)) {}
    void Error(const std::string& message) override {
        // Only the first error is kept, because Load gives back a single string; the remaining
        // fields are still read.
        if (first_.empty()) first_ = OneLine(file_ + ": " + JsonPointer(path_) + ": " + message);
    }
    void PushPath(const std::string& segment) override { path_.push_back(segment); }
    void PopPath() override { path_.pop_back(); }
    void ReferenceObject(ObjectRef&, const std::string&,
                         std::function<std::string(SceneObject&)>) override {
        // One copy of an asset serves every scene, so there is no one scene in which a path could
        // be resolved.
        Error("a data asset cannot refer to scene objects");
    }
    const ObjectTemplate* FindTemplate(const std::string& name) override {
        return outer_.FindTemplate(name);
    }
    int LayerIndex(const std::string& name) const override { return outer_.LayerIndex(name); }
    Services& GetServices() override { return outer_.GetServices(); }
    std::string AssetPath(const std::string& relative) const override {
        return outer_.AssetPath(relative);
    }
    const std::string& FirstError() const { return first_; }

private:
    LoadContext& outer_;
    std::string file_;
    std::vector<std::string> path_;
    std::string first_;
};

struct CachedAsset {
    // The file's write time when the asset was read. Any difference, earlier or later, makes the
    // entry stale.
    std::filesystem::file_time_type written;
    std::shared_ptr<const DataAsset> asset;
};

// Assets are read-only once made, so one copy per file serves every scene; a file
// changed on disk is read again.
std::map<std::string, CachedAsset>& Cache() {
    static std::map<std::string, CachedAsset> cache;
    return cache;
}

}  // namespace

DataAssetRegistry& DataAssetRegistry::Instance() {
    static DataAssetRegistry registry;
    return registry;
}

DataAssetType& DataAssetRegistry::Add(std::string name) {
    // Find returns the first type of a name, so a second one would stay hidden behind it. The
    // check is gone in builds that define NDEBUG.
    assert(!Find(name) && "data asset type registered twice");
    // Each type is held by pointer, so the reference returned here and the pointers from Find stay
    // valid when the vector grows.
    types_.push_back(std::make_unique<DataAssetType>());
    types_.back()->name = std::move(name);
    return *types_.back();
}

const DataAssetType* DataAssetRegistry::Find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

std::shared_ptr<const DataAsset> DataAssetLoader::Load(const std::string& name, LoadContext& ctx,
                                                       std::string& error) {
    if (!IsAssetName(name)) {
        error =
            "expected the name of a data asset in assets/data/ such as \"HealthBuff\", found \"" +
            name + "\"";
        return nullptr;
    }
    std::string file = ctx.AssetPath("data/" + name + ".json");
    std::error_code ec;
    // The time is taken before the file is read. A write that lands in between leaves the older
    // time in the cache, and the next load reads the file again.
    auto written = std::filesystem::last_write_time(file, ec);
    // If the time cannot be read, the cache is neither searched here nor filled at the end.
    if (!ec) {
        auto found = Cache().find(file);
        if (found != Cache().end() && found->second.written == written) return found->second.asset;
    }
    nlohmann::json desc;
    error = ParseJsonFile(file, desc, "");
    if (!error.empty()) return nullptr;
    if (!desc.is_object()) {
        error = file + ": expected an object {\"type\": name, field: value, ...}, found " +
                JsonTypeName(desc);
        return nullptr;
    }
    auto typeName = desc.find("type");
    const DataAssetType* type =
        typeName != desc.end() && typeName->is_string()
            ? DataAssetRegistry::Instance().Find(typeName->get<std::string>())
            : nullptr;
    if (!type) {
        error = file + ": /type: expected the name of a data asset type, found " +
                (typeName == desc.end() ? std::string("nothing") : typeName->dump());
        return nullptr;
    }
    std::unique_ptr<DataAsset> asset = type->create();
    asset->name_ = name;
    AssetFileContext fileCtx(ctx, file);
    for (auto& [key, value] : desc.items()) {
        if (key == "type") continue;
        fileCtx.PushPath(key);
        const DataAssetType::Field* field = nullptr;
        for (const auto& f : type->fields)
            if (f.name == key) field = &f;
        if (field)
            field->load(*asset, value, fileCtx);
        else
            fileCtx.Error(type->name + " has no field \"" + key + "\"");
        fileCtx.PopPath();
    }
    // One error discards the whole asset: a half-read one is neither returned nor cached, so the
    // next reference to it reads the file again.
    if (!fileCtx.FirstError().empty()) {
        error = fileCtx.FirstError();
        return nullptr;
    }
    std::shared_ptr<const DataAsset> made = std::move(asset);
    // Replacing a stale entry does not disturb references that hold the older copy, since they
    // share its ownership.
    if (!ec) Cache()[file] = {written, made};
    return made;
}

bool DataAssetType::Field::load(DataAsset& asset, const nlohmann::json& j, LoadContext& ctx) const {
    return codec->Load(j, member.In(asset), ctx);
}

bool AssetRefCodec::Load(const nlohmann::json& j, void* value, LoadContext& ctx) const {
    // Cleared first, so that null and the failures below leave the reference empty instead of
    // holding an earlier asset.
    Assign(value, nullptr);
    if (j.is_null()) return true;
    if (!j.is_string()) {
        ctx.Error("expected the name of a data asset in assets/data/, found " + JsonTypeName(j));
        return false;
    }
    std::string error;
    std::shared_ptr<const DataAsset> asset =
        DataAssetLoader::Load(j.get<std::string>(), ctx, error);
    // A null asset skips Assign, and error keeps the loader's message; an asset that loaded but
    // has the wrong type gets the message below.
    bool held = asset && Assign(value, asset);
    if (asset && !held)
        error =
            "the data asset \"" + j.get<std::string>() + "\" is not of the type this field needs";
    if (!held) ctx.Error(error);
    return held;
}

nlohmann::json AssetRefCodec::Dump(const void* value) const {
    const DataAsset* asset = Get(value);
    return asset ? nlohmann::json(asset->Name()) : nlohmann::json(nullptr);
}

}  // namespace platform
