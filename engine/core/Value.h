#pragma once
// A dynamically typed value: what scene files, automation scripts and bindings hand to registered
// fields and operations.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Component;
class Asset;

enum class ValueKind {
    None,
    Bool,
    Int,
    Float,
    String,
    Vector2,
    Vector3,
    Quaternion,
    Color,
    Object,     // reference to a scene object
    Component,  // reference to a component (found on the referenced object)
    Asset,      // shared asset: sound clip, material, controller...
    Binding,    // an event binding: target object, component type, operation, argument
    List,
};

const char* ValueKindName(ValueKind k);

struct Value;

// One call that an event (a button click, a change event) makes when it fires.
struct EventBinding {
    Ref<GameObject> target;  // resolved when the scene loads
    std::string component;         // registered type name
    std::string operation;         // registered operation name
    std::shared_ptr<Value> argument;  // optional fixed argument
};

struct Value {
    using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Vector3, Quaternion,
                                 Color, GameObject*, Component*, std::shared_ptr<Asset>, EventBinding,
                                 std::vector<Value>>;
    Storage data;

    Value() = default;
    Value(bool b) : data(b) {}
    Value(int i) : data(int64_t{i}) {}
    Value(int64_t i) : data(i) {}
    Value(float f) : data(double{f}) {}
    Value(double d) : data(d) {}
    Value(const char* s) : data(std::string(s)) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(Vector2 v) : data(v) {}
    Value(Vector3 v) : data(v) {}
    Value(Quaternion q) : data(q) {}
    Value(Color c) : data(c) {}
    Value(GameObject* o) : data(o) {}
    Value(Component* c) : data(c) {}
    Value(std::shared_ptr<Asset> a) : data(std::move(a)) {}
    Value(EventBinding b) : data(std::move(b)) {}
    Value(std::vector<Value> l) : data(std::move(l)) {}

    ValueKind kind() const;
    bool IsNone() const { return std::holds_alternative<std::monostate>(data); }

    bool AsBool() const;
    int64_t AsInt() const;  // also from a float with no fraction
    double AsFloat() const;  // also from an int
    const std::string& AsString() const;
    template <class T>
    const T& As() const { return std::get<T>(data); }

    // Readable form for printing and comparisons in automation scripts.
    std::string ToString() const;
};

}  // namespace engine
