/*
 * Looks up component types by name or C++ class, loads and caches assets, and calls operations
 * that bindings name. Each TypeInfo is owned by the name map, while the class map only points to
 * it, so both must change together. Lookups return null for something unknown; conflicting
 * registrations, assets that cannot be found and numbers out of range throw.
 */
#include "engine/core/Registry.h"

#include <cmath>
#include <limits>

namespace engine {

int CheckedInt(int64_t value) {
    // The comparison is made in 64 bits, before narrowing: 3000000000 throws where int has 32
    // bits, and both limits themselves pass.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw ValueError(std::to_string(value) + " is out of range for an int");
    return static_cast<int>(value);
}

float CheckedFloat(double value) {
    // Infinity and NaN convert as they are; a finite value beyond the float range has no float.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        throw ValueError(Value(value).ToString() + " is out of range for a float");
    return static_cast<float>(value);
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(const std::string& n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

const TypeInfo* TypeRegistry::Known(const std::string& name, const std::type_info& cppType) const {
    const TypeInfo* byName = Find(name);
    const TypeInfo* byClass = Find(cppType);
    // Only the same name with the same class counts as a repeat. Past this line, either one being
    // known is a conflict.
    if (byName && byName == byClass) return byName;
    if (byName) throw RegistryError("the type name '" + name + "' is already given to another class");
    if (byClass)
        throw RegistryError("the class of '" + name + "' is already registered as '" + byClass->name + "'");
    return nullptr;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    TypeInfo& ref = *info;
    // The class map takes its pointer before the move below empties info. The TypeInfo itself
    // stays at the same address, so ref remains valid.
    byType_[info->cppType] = &ref;
    byName_[info->name] = std::move(info);
    return ref;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(const std::type_info& t) const {
    auto it = byType_.find(std::type_index(t));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [name, info] : byName_) out.push_back(name);
    return out;
}

void TypeRegistry::RegisterAssetKind(const std::string& kind, AssetLoader loader) {
    assetLoaders_[kind] = std::move(loader);
}

void TypeRegistry::AddAssetSource(const std::string& kind, const std::string& sourceName, AssetLoader source) {
    for (AssetSource& s : assetSources_)
        if (s.kind == kind && s.name == sourceName) {
            // Replacing in place keeps the source's turn in the order. Assets already cached from
            // the old one are still returned until ClearAssetCache.
            s.load = std::move(source);
            return;
        }
    assetSources_.push_back({kind, sourceName, std::move(source)});
}

std::shared_ptr<Asset> TypeRegistry::LoadAsset(const std::string& kind, const std::string& name) {
    std::string key = kind + ":" + name;
    if (auto it = assetCache_.find(key); it != assetCache_.end()) return it->second;
    std::shared_ptr<Asset> asset;
    // The first source to return an asset ends the search, so a kind's loader is needed only when
    // every source for it returns null.
    for (const AssetSource& s : assetSources_)
        if (s.kind == kind && (asset = s.load(name))) break;
    if (!asset) {
        auto loader = assetLoaders_.find(kind);
        if (loader == assetLoaders_.end()) throw ValueError("no loader for assets of kind '" + kind + "'");
        asset = loader->second(name);
    }
    if (!asset) throw ValueError("unknown " + kind + " '" + name + "'");
    if (asset->name.empty()) asset->name = name;
    // Reached only on success: a failed load throws earlier and is tried afresh next time.
    assetCache_[key] = asset;
    return asset;
}

void TypeRegistry::ClearAssetCache() { assetCache_.clear(); }

bool Invoke(const EventBinding& binding, const Value& eventArgument) {
    GameObject* target = binding.target.get();
    if (!target) return false;
    Component* c = target->GetComponent(binding.component);
    if (!c || !c->type()) return false;
    const OperationInfo* op = c->type()->FindOperation(binding.operation);
    if (!op) return false;
    // An argument written in the binding wins over the one the event supplies.
    op->call(*c, binding.argument ? *binding.argument : eventArgument);
    return true;
}

}  // namespace engine
