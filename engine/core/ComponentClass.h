#pragma once
// What the object model knows of a C++ component class without asking RTTI on every call: a dense
// number, which per-frame calls the class overrides, and a memo of "is this class a kind of that
// one". Typed lookups (GetComponent<T>, the scene's live lists) compare these instead of running
// dynamic_cast; a class meets a given kind through dynamic_cast once, the answer is kept.
//
// The memo is filled from the main thread only, as is the rest of the object model.

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

class ComponentClass {
public:
    // Per-frame calls a class overrides; the main loop calls only those.
    enum Callback : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };

    const std::type_info& type() const { return *type_; }
    int index() const { return index_; }
    bool Calls(Callback c) const { return (callbacks_ & c) != 0; }

    // 1 when this class is a kind of `kind`, 0 when it is not, -1 when not yet known.
    int KnownKindOf(const ComponentClass& kind) const {
        if (&kind == this) return 1;
        auto i = static_cast<size_t>(kind.index_);
        return i < kinds_.size() && kinds_[i] != 0 ? (kinds_[i] == 1 ? 1 : 0) : -1;
    }
    bool RememberKindOf(const ComponentClass& kind, bool is) const {
        auto i = static_cast<size_t>(kind.index_);
        if (kinds_.size() <= i) kinds_.resize(i + 1, 0);
        kinds_[i] = is ? 1 : 2;
        return is;
    }

    template <class T>
    static ComponentClass Make();

private:
    ComponentClass(const std::type_info& t, unsigned callbacks)
        : type_(&t), index_(NextIndex()), callbacks_(callbacks) {}
    static int NextIndex();

    const std::type_info* type_;
    int index_;
    unsigned callbacks_;
    mutable std::vector<uint8_t> kinds_;  // by kind index: 0 unknown, 1 yes, 2 no
};

// The one ComponentClass of T.
template <class T>
const ComponentClass& ClassOf() {
    static const ComponentClass c = ComponentClass::Make<T>();
    return c;
}

namespace detail {
// A class overrides a call when the member found by that name is no longer Component's own.
template <class T, class M>
constexpr bool Overrides(M) {
    return !std::is_same_v<M, void (Component::*)()>;
}
}  // namespace detail

template <class T>
ComponentClass ComponentClass::Make() {
    unsigned calls = 0;
    if constexpr (std::is_base_of_v<Component, T>) {
        if (detail::Overrides<T>(&T::FixedUpdate)) calls |= kFixedUpdate;
        if (detail::Overrides<T>(&T::Update)) calls |= kUpdate;
        if (detail::Overrides<T>(&T::LateUpdate)) calls |= kLateUpdate;
    }
    return ComponentClass(typeid(T), calls);
}

// The component as a T, or null: exact class first, then the memo, then dynamic_cast once per class.
template <class T>
T* ComponentAs(Component* c, const ComponentClass& cls) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);
    } else {
        int known = cls.KnownKindOf(ClassOf<T>());
        if (known < 0) known = cls.RememberKindOf(ClassOf<T>(), dynamic_cast<T*>(c) != nullptr) ? 1 : 0;
        return known ? static_cast<T*>(c) : nullptr;
    }
}

}  // namespace engine
