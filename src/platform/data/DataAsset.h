#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/FieldCodecs.h"

namespace platform {

// A shared piece of authored data that is not a scene object: one file,
// assets/data/NAME.json, {"type": "TypeName", "field": value, ...}. Every field
// that refers to it shares one read-only copy.
class DataAsset {
public:
    virtual ~DataAsset() = default;
    const std::string& Name() const { return name_; }

private:
    friend struct DataAssetLoader;
    std::string name_;
};

struct DataAssetType {
    std::string name;
    std::function<std::unique_ptr<DataAsset>()> create;
    struct Field {
        std::string name;
        std::function<bool(DataAsset&, const nlohmann::json&, LoadContext&)> load;
    };
    std::vector<Field> fields;
};

// The fields of a data asset type, declared once in its static Declare.
template <class T>
class AssetDeclaration {
public:
    explicit AssetDeclaration(DataAssetType& type) : type_(type) {}
    template <class F, class B>
    AssetDeclaration& Field(std::string name, F B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        type_.fields.push_back({std::move(name), [member](DataAsset& a, const nlohmann::json& j, LoadContext& ctx) {
                                    return FieldCodec<F>::Load(j, static_cast<T&>(a).*member, ctx);
                                }});
        return *this;
    }

private:
    DataAssetType& type_;
};

class DataAssetRegistry {
public:
    static DataAssetRegistry& Instance();
    DataAssetType& Add(std::string name);
    const DataAssetType* Find(std::string_view name) const;

private:
    std::vector<std::unique_ptr<DataAssetType>> types_;
};

struct DataAssetLoader {
    // The asset called name (assets/data/NAME.json), read once and then shared; null
    // with error (the file, the JSON path and what is wrong) when it cannot be made.
    static std::shared_ptr<const DataAsset> Load(const std::string& name, LoadContext& ctx, std::string& error);
};

// A data asset of type T (or a type derived from it), authored by its name.
template <class T>
struct AssetRef {
    std::shared_ptr<const T> asset;
    const T* Get() const { return asset.get(); }
    const T* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    static bool Load(const nlohmann::json& j, AssetRef<T>& v, LoadContext& ctx) {
        v.asset.reset();
        if (j.is_null()) return true;
        if (!j.is_string()) {
            ctx.Error("expected the name of a data asset in assets/data/, found " + JsonTypeName(j));
            return false;
        }
        std::string error;
        std::shared_ptr<const DataAsset> asset = DataAssetLoader::Load(j.get<std::string>(), ctx, error);
        if (asset) v.asset = std::dynamic_pointer_cast<const T>(asset);
        if (asset && !v.asset) error = "the data asset \"" + j.get<std::string>() + "\" is not of the type this field needs";
        if (!v.asset) ctx.Error(error);
        return v.asset != nullptr;
    }
    static nlohmann::json Dump(const AssetRef<T>& v) {
        return v.asset ? nlohmann::json(v.asset->Name()) : nlohmann::json(nullptr);
    }
};

template <class T>
bool RegisterDataAsset(const char* name) {
    DataAssetType& type = DataAssetRegistry::Instance().Add(name);
    type.create = [] { return std::make_unique<T>(); };
    AssetDeclaration<T> d(type);
    T::Declare(d);
    return true;
}

}  // namespace platform

// In the asset type's source file: registers it under its class name.
#define VARNOK_DATA_ASSET(T) \
    [[maybe_unused]] static const bool varnokAssetRegistered_##T = ::platform::RegisterDataAsset<T>(#T)
