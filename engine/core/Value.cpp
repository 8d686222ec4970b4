/*
 * Reads a dynamically typed value back out of its variant. kind() turns the index of the active
 * alternative into a ValueKind, and the other methods build on it: the As... conversions probe the
 * variant for the types they accept and otherwise throw a ValueError naming the kind they found,
 * while ToString picks a text form by kind and calls itself for the items of a list. Nothing here
 * changes a value.
 */
#include "engine/core/Value.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {

// These words end up in the "expected ..., got ..." messages below. The "?" after the switch is
// reached for a number outside the enum.
const char* ValueKindName(ValueKind k) {
    switch (k) {
        case ValueKind::None: return "nothing";
        case ValueKind::Bool: return "bool";
        case ValueKind::Int: return "int";
        case ValueKind::Float: return "float";
        case ValueKind::String: return "string";
        case ValueKind::Vector2: return "vector2";
        case ValueKind::Vector3: return "vector3";
        case ValueKind::Quaternion: return "quaternion";
        case ValueKind::Color: return "colour";
        case ValueKind::Object: return "object reference";
        case ValueKind::Component: return "component reference";
        case ValueKind::Asset: return "asset";
        case ValueKind::Binding: return "event binding";
        case ValueKind::List: return "list";
    }
    return "?";
}

ValueKind Value::kind() const {
    // Listed in the order of the alternatives in Value::Storage, since the variant's index picks
    // the entry: an int64_t is alternative 2 and gives Int. A type added to Storage needs its kind
    // at the same position here.
    static constexpr ValueKind kinds[] = {ValueKind::None,    ValueKind::Bool,       ValueKind::Int,
                                          ValueKind::Float,   ValueKind::String,     ValueKind::Vector2,
                                          ValueKind::Vector3, ValueKind::Quaternion, ValueKind::Color,
                                          ValueKind::Object,  ValueKind::Component,  ValueKind::Asset,
                                          ValueKind::Binding, ValueKind::List};
    return kinds[data.index()];
}

// Integers count as true when not zero; a float, a string or an empty value throws.
bool Value::AsBool() const {
    if (auto* b = std::get_if<bool>(&data)) return *b;
    if (auto* i = std::get_if<int64_t>(&data)) return *i != 0;
    throw ValueError(std::string("expected a bool, got ") + ValueKindName(kind()));
}

int64_t Value::AsInt() const {
    if (auto* i = std::get_if<int64_t>(&data)) return *i;
    if (auto* d = std::get_if<double>(&data)) {
        // 3.0 passes and gives 3, while 3.5 falls through to the throw. The bound lies just under
        // 2^63, so the cast cannot overflow; infinity fails it, and NaN fails the comparison with
        // its own floor.
        if (std::floor(*d) == *d && std::fabs(*d) < 9.2e18) return static_cast<int64_t>(*d);
    }
    if (auto* b = std::get_if<bool>(&data)) return *b ? 1 : 0;
    throw ValueError(std::string("expected an int, got ") + ValueKindName(kind()));
}

// A bool is refused here, although AsInt takes one. Integers beyond 2^53 may be rounded.
double Value::AsFloat() const {
    if (auto* d = std::get_if<double>(&data)) return *d;
    if (auto* i = std::get_if<int64_t>(&data)) return static_cast<double>(*i);
    throw ValueError(std::string("expected a number, got ") + ValueKindName(kind()));
}

// The reference points into this value, so it holds while the value lives and is not reassigned.
const std::string& Value::AsString() const {
    if (auto* s = std::get_if<std::string>(&data)) return *s;
    throw ValueError(std::string("expected a string, got ") + ValueKindName(kind()));
}

namespace {
std::string Num(double d) {
    char buf[64];
    // Nine significant digits tell any two floats apart: Value(0.1f) prints 0.100000001. A whole
    // number prints without a point, so 1.0 reads "1", like an int.
    std::snprintf(buf, sizeof buf, "%.9g", d);
    return buf;
}
}  // namespace

std::string Value::ToString() const {
    // kind() comes from the variant's own index, so the As<T>() in each case names the active
    // alternative and does not throw.
    switch (kind()) {
        case ValueKind::None: return "null";
        case ValueKind::Bool: return As<bool>() ? "true" : "false";
        case ValueKind::Int: return std::to_string(As<int64_t>());
        case ValueKind::Float: return Num(As<double>());
        case ValueKind::String: return As<std::string>();
        case ValueKind::Vector2: {
            auto v = As<Vector2>();
            return "(" + Num(v.x) + ", " + Num(v.y) + ")";
        }
        case ValueKind::Vector3: {
            auto v = As<Vector3>();
            return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")";
        }
        case ValueKind::Quaternion: {
            auto q = As<Quaternion>();
            return "(" + Num(q.x) + ", " + Num(q.y) + ", " + Num(q.z) + ", " + Num(q.w) + ")";
        }
        case ValueKind::Color: {
            auto c = As<Color>();
            return "(" + Num(c.r) + ", " + Num(c.g) + ", " + Num(c.b) + ", " + Num(c.a) + ")";
        }
        case ValueKind::Object: {
            auto* o = As<GameObject*>();
            return o ? o->Path() : "null";
        }
        case ValueKind::Component: {
            auto* c = As<Component*>();
            return c ? c->gameObject().Path() : "null";
        }
        case ValueKind::Asset: {
            auto& a = As<std::shared_ptr<Asset>>();
            return a ? a->name : "null";
        }
        case ValueKind::Binding: {
            auto& b = As<EventBinding>();
            // Reads "target:component.operation", with "null" for an unresolved target. The
            // argument is left out, so two bindings that differ just in it give the same text.
            return (b.target ? b.target.get()->Path() : "null") + ":" + b.component + "." + b.operation;
        }
        case ValueKind::List: {
            std::string s = "[";
            const auto& l = As<std::vector<Value>>();
            // Items are written without quotes: the string a and the int 1 give [a, 1], and an
            // empty list gives [].
            for (size_t i = 0; i < l.size(); ++i) s += (i ? ", " : "") + l[i].ToString();
            return s + "]";
        }
    }
    return "?";
}

}  // namespace engine
