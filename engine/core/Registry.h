#pragma once
// The type registry: every component type lists, in its one static Describe function, the fields that
// scene files may set and the operations that bindings and animation events may call by name.
//
//     void Door::Describe(TypeBuilder<Door>& t) {
//         t.Field("isLocked", &Door::isLocked);
//         t.Op("OpenCloseDoor", &Door::OpenCloseDoor);
//     }
//     registry.Register<Door>("Door");
//
// Each engine owns its registry (Engine::types()), so two engines, or two tests, never see each
// other's types. Nothing else in the program parses component names.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

// Raised when a value does not fit a field or an argument; loaders add file and line.
struct ValueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The narrowing every int and float field and argument goes through: a value the C++ type cannot
// hold is a ValueError, never a wrapped int or an overflowed float.
int CheckedInt(int64_t value);
float CheckedFloat(double value);

// A mistake in the program's own type descriptions (a field declared twice, a name given to two
// classes), raised while the types are registered at start-up.
struct RegistryError : std::logic_error {
    using std::logic_error::logic_error;
};

struct FieldInfo {
    std::string name;
    ValueKind kind = ValueKind::None;
    ValueKind elementKind = ValueKind::None;  // for lists
    std::string refType;  // component type of a component reference, asset kind of an asset
    std::function<void(Component&, const Value&)> set;
    std::function<Value(const Component&)> get;
};

struct OperationInfo {
    std::string name;
    ValueKind argument = ValueKind::None;
    std::function<void(Component&, const Value&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    const ComponentClass* componentClass = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(const std::string& n) const;
    const OperationInfo* FindOperation(const std::string& n) const;
};

// How a C++ field type maps onto a value kind.
template <class M, class = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static constexpr ValueKind kind = ValueKind::Bool;
    static void Set(bool& f, const Value& v) { f = v.AsBool(); }
    static Value Get(bool f) { return Value(f); }
};
template <>
struct FieldTraits<Component::EnabledFlag> {
    static constexpr ValueKind kind = ValueKind::Bool;
    static void Set(Component::EnabledFlag& f, const Value& v) { f = v.AsBool(); }
    static Value Get(const Component::EnabledFlag& f) { return Value(static_cast<bool>(f)); }
};
template <>
struct FieldTraits<int> {
    static constexpr ValueKind kind = ValueKind::Int;
    static void Set(int& f, const Value& v) { f = CheckedInt(v.AsInt()); }
    static Value Get(int f) { return Value(f); }
};
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr ValueKind kind = ValueKind::Int;
    static void Set(E& f, const Value& v) { f = static_cast<E>(CheckedInt(v.AsInt())); }
    static Value Get(E f) { return Value(static_cast<int>(f)); }
};
template <>
struct FieldTraits<float> {
    static constexpr ValueKind kind = ValueKind::Float;
    static void Set(float& f, const Value& v) { f = CheckedFloat(v.AsFloat()); }
    static Value Get(float f) { return Value(f); }
};
template <>
struct FieldTraits<std::string> {
    static constexpr ValueKind kind = ValueKind::String;
    static void Set(std::string& f, const Value& v) { f = v.AsString(); }
    static Value Get(const std::string& f) { return Value(f); }
};
#define DUSK_PLAIN_FIELD(Type)                                                 \
    template <>                                                                \
    struct FieldTraits<Type> {                                                 \
        static constexpr ValueKind kind = ValueKind::Type;                     \
        static void Set(Type& f, const Value& v) { f = v.As<Type>(); }        \
        static Value Get(const Type& f) { return Value(f); }                  \
    };
DUSK_PLAIN_FIELD(Vector2)
DUSK_PLAIN_FIELD(Vector3)
DUSK_PLAIN_FIELD(Quaternion)
DUSK_PLAIN_FIELD(Color)
#undef DUSK_PLAIN_FIELD

template <>
struct FieldTraits<Ref<GameObject>> {
    static constexpr ValueKind kind = ValueKind::Object;
    static void Set(Ref<GameObject>& f, const Value& v) {
        f = v.IsNone() ? nullptr : v.As<GameObject*>();
    }
    static Value Get(const Ref<GameObject>& f) { return Value(f.get()); }
};
template <>
struct FieldTraits<GameObject*> {
    static constexpr ValueKind kind = ValueKind::Object;
    static void Set(GameObject*& f, const Value& v) { f = v.IsNone() ? nullptr : v.As<GameObject*>(); }
    static Value Get(GameObject* f) { return Value(f); }
};
// A component reference is written as the path of the object that carries it.
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr ValueKind kind = ValueKind::Component;
    static void Set(Ref<C>& f, const Value& v) {
        if (v.IsNone()) {
            f = nullptr;
            return;
        }
        // An unset reference read back from a component (Instantiate copies fields that way) is null.
        C* found = nullptr;
        if (auto* c = std::get_if<Component*>(&v.data)) {
            if (!*c) {
                f = nullptr;
                return;
            }
            found = dynamic_cast<C*>(*c);
        } else if (GameObject* o = v.As<GameObject*>()) {
            found = o->GetComponent<C>();
        } else {
            f = nullptr;
            return;
        }
        if (!found) throw ValueError("the object has no component of the referenced type");
        f = found;
    }
    static Value Get(const Ref<C>& f) { return Value(static_cast<Component*>(f.get())); }
};
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static constexpr ValueKind kind = ValueKind::Asset;
    static void Set(std::shared_ptr<A>& f, const Value& v) {
        if (v.IsNone()) {
            f = nullptr;
            return;
        }
        const auto& asset = v.As<std::shared_ptr<Asset>>();
        f = std::dynamic_pointer_cast<A>(asset);
        if (asset && !f) throw ValueError("the asset is of another kind");
    }
    static Value Get(const std::shared_ptr<A>& f) { return Value(std::static_pointer_cast<Asset>(f)); }
};
template <>
struct FieldTraits<EventBinding> {
    static constexpr ValueKind kind = ValueKind::Binding;
    static void Set(EventBinding& f, const Value& v) { f = v.As<EventBinding>(); }
    static Value Get(const EventBinding& f) { return Value(f); }
};
template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr ValueKind kind = ValueKind::List;
    static void Set(std::vector<E>& f, const Value& v) {
        f.clear();
        for (const Value& item : v.As<std::vector<Value>>()) {
            E e{};
            FieldTraits<E>::Set(e, item);
            f.push_back(std::move(e));
        }
    }
    static Value Get(const std::vector<E>& f) {
        std::vector<Value> out;
        for (const E& e : f) out.push_back(FieldTraits<E>::Get(e));
        return Value(std::move(out));
    }
};

// The kind name an asset type is loaded as: a static `kAssetKind` on the asset class.
template <class M>
std::string RefTypeOf();

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class Owner, class M>
    TypeBuilder& Field(const std::string& name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f;
        f.name = name;
        f.kind = FieldTraits<M>::kind;
        if constexpr (FieldTraits<M>::kind == ValueKind::List) {
            using E = typename M::value_type;
            f.elementKind = FieldTraits<E>::kind;
            f.refType = RefName<E>();
        } else {
            f.refType = RefName<M>();
        }
        f.set = [member](Component& c, const Value& v) { FieldTraits<M>::Set(static_cast<T&>(c).*member, v); };
        f.get = [member](const Component& c) { return FieldTraits<M>::Get(static_cast<const T&>(c).*member); };
        AddOnce(info_.fields, std::move(f), "field");
        return *this;
    }

    // A field of a plain struct member, listed as "member.field" beside the component's own fields.
    template <class Owner, class Sub, class M>
    TypeBuilder& Field(const std::string& name, Sub Owner::*sub, M Sub::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        static_assert(FieldTraits<M>::kind != ValueKind::List, "a nested field holds one value");
        FieldInfo f;
        f.name = name;
        f.kind = FieldTraits<M>::kind;
        f.refType = RefName<M>();
        f.set = [sub, member](Component& c, const Value& v) {
            FieldTraits<M>::Set(static_cast<T&>(c).*sub.*member, v);
        };
        f.get = [sub, member](const Component& c) {
            return FieldTraits<M>::Get(static_cast<const T&>(c).*sub.*member);
        };
        AddOnce(info_.fields, std::move(f), "field");
        return *this;
    }

    // A field whose values must pass `check` (which throws ValueError for one it refuses) before
    // they are stored: a name that must be one of a known set, say.
    template <class Owner, class M, class Check>
    TypeBuilder& Field(const std::string& name, M Owner::*member, Check check) {
        Field(name, member);
        for (FieldInfo& f : info_.fields)
            if (f.name == name)
                f.set = [member, check](Component& c, const Value& v) {
                    M value{};
                    FieldTraits<M>::Set(value, v);
                    check(static_cast<const M&>(value));
                    static_cast<T&>(c).*member = std::move(value);
                };
        return *this;
    }

    template <class Owner>
    TypeBuilder& Op(const std::string& name, void (Owner::*method)()) {
        return AddOp(name, ValueKind::None, [method](Component& c, const Value&) { (static_cast<T&>(c).*method)(); });
    }
    template <class Owner>
    TypeBuilder& Op(const std::string& name, void (Owner::*method)(int)) {
        return AddOp(name, ValueKind::Int, [method](Component& c, const Value& v) {
            (static_cast<T&>(c).*method)(CheckedInt(v.AsInt()));
        });
    }
    template <class Owner>
    TypeBuilder& Op(const std::string& name, void (Owner::*method)(float)) {
        return AddOp(name, ValueKind::Float, [method](Component& c, const Value& v) {
            (static_cast<T&>(c).*method)(CheckedFloat(v.AsFloat()));
        });
    }
    template <class Owner>
    TypeBuilder& Op(const std::string& name, void (Owner::*method)(bool)) {
        return AddOp(name, ValueKind::Bool,
                     [method](Component& c, const Value& v) { (static_cast<T&>(c).*method)(v.AsBool()); });
    }
    template <class Owner>
    TypeBuilder& Op(const std::string& name, void (Owner::*method)(const std::string&)) {
        return AddOp(name, ValueKind::String,
                     [method](Component& c, const Value& v) { (static_cast<T&>(c).*method)(v.AsString()); });
    }
    template <class Owner>
    TypeBuilder& Op(const std::string& name, void (Owner::*method)(std::string)) {
        return AddOp(name, ValueKind::String,
                     [method](Component& c, const Value& v) { (static_cast<T&>(c).*method)(v.AsString()); });
    }

private:
    template <class M>
    static std::string RefName() {
        if constexpr (requires { M::element_type::kAssetKind; })
            return M::element_type::kAssetKind;
        else
            return {};
    }
    // A name declared twice would silently shadow the first declaration, so it is refused.
    template <class Info>
    void AddOnce(std::vector<Info>& list, Info item, const char* what) {
        for (const auto& existing : list)
            if (existing.name == item.name)
                throw RegistryError("type '" + info_.name + "' declares the " + what + " '" + item.name + "' twice");
        list.push_back(std::move(item));
    }
    TypeBuilder& AddOp(const std::string& name, ValueKind arg, std::function<void(Component&, const Value&)> fn) {
        AddOnce(info_.operations, OperationInfo{name, arg, std::move(fn)}, "operation");
        return *this;
    }
    TypeInfo& info_;
};

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Registers T under `name`. Registering the same class under the same name again does nothing, so
    // a module's list may be run by several callers; a name taken by another class, or a class under a
    // second name, is a RegistryError. T may have `static void Describe(TypeBuilder<T>&)` listing its
    // fields and operations (a base class's fields are described by a helper that T's Describe calls).
    template <class T>
    const TypeInfo& Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        if (const TypeInfo* known = Known(name, typeid(T))) return *known;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->cppType = typeid(T);
        info->componentClass = &ClassOf<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->create = [] { return std::unique_ptr<Component>(new T()); };
        TypeBuilder<T> builder(*info);
        DescribeComponentBase(builder);
        if constexpr (requires(TypeBuilder<T>& b) { T::Describe(b); })
            T::Describe(builder);
        else
            static_assert(!requires { &T::Describe; },
                          "T inherits a Describe that takes its base's builder: give T a Describe of its own");
        return Add(std::move(info));
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(const std::type_info& t) const;
    std::vector<std::string> Names() const;

    // Asset kinds: a loader that turns a name from a scene file into an asset, or throws ValueError.
    using AssetLoader = std::function<std::shared_ptr<Asset>(const std::string& name)>;
    void RegisterAssetKind(const std::string& kind, AssetLoader loader);
    // A source asked before the kind's loader, for the assets a game makes itself (its sounds): it
    // returns null for a name it does not have. Sources are asked in the order they were added; adding
    // one under the same name again replaces it.
    void AddAssetSource(const std::string& kind, const std::string& sourceName, AssetLoader source);
    std::shared_ptr<Asset> LoadAsset(const std::string& kind, const std::string& name);
    void ClearAssetCache();

private:
    template <class T>
    static void DescribeComponentBase(TypeBuilder<T>& b) {
        b.Field("enabled", &Component::enabled);
    }
    // The type already registered as `name` for this class, null when neither is known; throws when
    // the name or the class is registered otherwise.
    const TypeInfo* Known(const std::string& name, const std::type_info& cppType) const;
    TypeInfo& Add(std::unique_ptr<TypeInfo> info);

    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::map<std::string, AssetLoader> assetLoaders_;
    struct AssetSource {
        std::string kind, name;
        AssetLoader load;
    };
    std::vector<AssetSource> assetSources_;
    std::map<std::string, std::shared_ptr<Asset>> assetCache_;
};

// Calls a binding: the named operation on the first component of the named type on the target.
// Returns false when the target is gone or has no such component or operation.
bool Invoke(const EventBinding& binding, const Value& eventArgument = {});

}  // namespace engine
