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
        const FieldCodecBase* codec = nullptr;
        MemberSlot<DataAsset> member;
        bool load(DataAsset& asset, const nlohmann::json& j, LoadContext& ctx) const;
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
        type_.fields.push_back(
            {std::move(name), &CodecOf<F>(), MemberSlot<DataAsset>::Of<T>(member)});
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
    static std::shared_ptr<const DataAsset> Load(const std::string& name, LoadContext& ctx,
                                                 std::string& error);
};

// A data asset of type T (or a type derived from it), authored by its name.
template <class T>
struct AssetRef {
    std::shared_ptr<const T> asset;
    const T* Get() const { return asset.get(); }
    const T* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
};

// Authored as the asset's name, or null for none.
class AssetRefCodec : public FieldCodecBase {
public:
    bool Load(const nlohmann::json& j, void* value, LoadContext& ctx) const override;
    nlohmann::json Dump(const void* value) const override;

protected:
    // Holds asset in the reference when it is of the reference's type; false when not.
    virtual bool Assign(void* value, const std::shared_ptr<const DataAsset>& asset) const = 0;
    virtual const DataAsset* Get(const void* value) const = 0;
};

template <class T>
class AssetRefCodecOf final : public AssetRefCodec {
public:
    void Copy(void* to, const void* from) const override {
        Ref(to) = *static_cast<const AssetRef<T>*>(from);
    }

protected:
    bool Assign(void* value, const std::shared_ptr<const DataAsset>& asset) const override {
        Ref(value).asset = std::dynamic_pointer_cast<const T>(asset);
        return Ref(value).asset != nullptr;
    }
    const DataAsset* Get(const void* value) const override {
        return static_cast<const AssetRef<T>*>(value)->Get();
    }

private:
    static AssetRef<T>& Ref(void* v) { return *static_cast<AssetRef<T>*>(v); }
};

template <class T>
struct CodecSelect<AssetRef<T>> : CodecInstance<AssetRefCodecOf<T>> {};
template <class T>
struct FieldCodec<AssetRef<T>> : CodecForward<AssetRef<T>> {};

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
#define VARNOK_DATA_ASSET(T)                                       \
    [[maybe_unused]] static const bool varnokAssetRegistered_##T = \
        ::platform::RegisterDataAsset<T>(#T)
