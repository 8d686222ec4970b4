/*
 * Turns parsed YAML nodes into live objects in two passes. The first walks the entries from the
 * top down, creates objects and components at once and checks key and field names, but only queues
 * the field values. The second runs the queue after the last entry is built, so a field may refer
 * to an object written further down. The queue holds bare pointers into the parsed documents, so
 * the scene text, prefab files and kept documents must stay where they are until it has run.
 * Mistakes in values and structure surface as LoadError with a position and, where known, an
 * object path.
 */
#include "engine/core/SceneLoader.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneExtensions.h"
#include "engine/data/DataFile.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// An empty `objectPath` drops the object part of the message, for mistakes that belong to a file
// rather than an object. Callers rely on this not returning: the code after a failed check uses
// the value as good.
[[noreturn]] void Fail(const DataNode& at, const std::string& objectPath, const std::string& message) {
    std::ostringstream s;
    s << at.Where() << ": ";
    if (!objectPath.empty()) s << "object '" << objectPath << "': ";
    s << message;
    throw LoadError(s.str());
}

// The reader's own complaints (aliases, depth, repeated keys, unreadable files) as load errors.
template <class F>
auto Reading(F read) {
    // Only DataError is translated. A LoadError thrown inside `read` passes through unchanged, so
    // its position and object path are kept when calls are nested.
    try {
        return read();
    } catch (const DataError& e) {
        throw LoadError(e.what());
    }
}

// The map is created on first use, so a module may register keys from a static initialiser
// whatever the order in which source files are initialised. It is sorted by key, which also fixes
// the order in which handlers run.
std::map<std::string, SceneKeyHandler>& SceneKeys() {
    static std::map<std::string, SceneKeyHandler> keys;
    return keys;
}

// One field assignment waiting for every object of the scene to exist, so that references resolve.
// The node lives in a document the loader keeps until every task has run.
struct FieldTask {
    // The pointers are borrowed. Components, their owners and the registry's field records must
    // keep their addresses from QueueFields until Apply.
    Component* component;
    GameObject* owner;
    const FieldInfo* field;
    const DataNode* value;
};

// Serves one load. It is also the SceneBuild that key handlers receive, so entries they build
// share the prefab cache and the task queue with the scene's own entries.
class Loader : public SceneBuild {
public:
    Loader(Scene& scene, fs::path dataRoot, TypeRegistry& registry)
        : scene_(scene), dataRoot_(std::move(dataRoot)), registry_(registry) {}

    Scene& scene() override { return scene_; }
    const fs::path& dataRoot() const override { return dataRoot_; }
    TypeRegistry& registry() override { return registry_; }
    // Prefab depth starts again at 0 for an entry built by a handler. With a null parent the entry
    // counts as a root and may carry a 'parent' key.
    GameObject* BuildEntry(const DataNode& entry, Transform* parent) override { return BuildObject(entry, parent, 0); }
    const DataNode& Keep(DataNode document) override {
        // Adding to a std::list leaves earlier elements in place, so references returned by
        // previous calls and node pointers in queued tasks stay valid.
        kept_.push_back(std::move(document));
        return kept_.back();
    }
    [[noreturn]] void FailAt(const DataNode& at, const GameObject* object, const std::string& message) override {
        Fail(at, object ? object->Path() : std::string(), message);
    }

    // Top-level keys are checked before anything is built, so a misspelt 'objects' is reported as
    // an unknown key and not as a missing list. 'description' is accepted and otherwise ignored.
    void LoadDocument(const DataNode& doc) {
        if (!doc.IsMap()) Fail(doc, "", "a scene file is a mapping with an 'objects' list");
        for (const auto& [key, value] : doc.entries()) {
            if (key.Text() != "objects" && key.Text() != "description")
                Fail(key, "", "unknown scene key '" + key.Text() + "' (expected 'objects' or 'description')");
        }
        const DataNode& objects = doc["objects"];
        if (!objects) Fail(doc, "", "missing 'objects' list");
        if (!objects.IsList()) Fail(objects, "", "'objects' must be a list");
        for (const DataNode& o : objects.items()) BuildObject(o, nullptr, 0);
        // Tasks run in the order they were queued, so the last value written to a field wins. That
        // is how an instance's 'set' beats the prefab's own value.
        for (const FieldTask& t : tasks_) Apply(t);
    }

private:
    // `depth` counts nested prefabs, not levels of children. The "?" in `where` stands for the
    // object that does not exist yet, so early messages can still name its parent.
    GameObject* BuildObject(const DataNode& node, Transform* parent, int depth) {
        std::string where = parent ? parent->gameObject().Path() + "/?" : "?";
        if (!node.IsMap()) Fail(node, where, "an object is a mapping");
        // A root entry may go under an object built earlier: a chapter's note into a room of the house.
        if (const DataNode& p = node["parent"]) {
            if (parent) Fail(p, where, "'parent' is for entries of the 'objects' list");
            if (!p.IsScalar() || p.Text().empty()) Fail(p, where, "'parent' is an object path such as /House/Hall");
            const std::string& path = p.Text();
            // The search starts at the scene roots with or without the leading slash:
            // '/House/Hall' and 'House/Hall' look up the same path. Text() was found non-empty
            // above, so path[0] can be read.
            GameObject* under = scene_.FindAny(path[0] == '/' ? path.substr(1) : path);
            if (!under) Fail(p, where, "no object at '" + path + "' (it must come earlier in the file)");
            parent = &under->transform();
        }
        GameObject* obj = nullptr;
        if (const DataNode& prefab = node["prefab"]) {
            // The prefab's root has already had its own keys applied when it comes back, and the
            // instance's keys are applied on top below. So 'position' replaces the prefab's
            // position, while 'components' and 'children' add to what the prefab built. 'name' is
            // optional here because the prefab's root supplies one.
            obj = BuildPrefab(prefab, parent, depth);
        } else {
            const DataNode& name = node["name"];
            if (!name || !name.IsScalar()) Fail(node, where, "an object needs a 'name'");
            obj = scene_.CreateGameObject(name.Text(), parent);
        }
        ApplyObjectKeys(*obj, node, depth);
        return obj;
    }

    GameObject* BuildPrefab(const DataNode& ref, Transform* parent, int depth) {
        if (!ref.IsScalar()) Fail(ref, "", "'prefab' names a file under scenes/prefabs");
        // A scene entry starts at depth 0 and each prefab inside a prefab adds 1, so depths 0 to
        // 16 are allowed. A prefab that contains itself stops at 17 instead of recursing until the
        // stack runs out.
        if (depth > 16) Fail(ref, "", "prefabs nest too deep (a prefab that contains itself?)");
        const std::string& name = ref.Text();
        fs::path path = dataRoot_ / "scenes" / "prefabs" / name;
        // Appends to the name rather than replacing an extension: 'door' becomes 'door.yaml' and
        // 'lamp.v2' becomes 'lamp.v2.yaml'.
        if (path.extension() != ".yaml") path += ".yaml";
        auto cached = prefabs_.find(path.string());
        if (cached == prefabs_.end()) {
            std::error_code ec;
            // With the error code overload, a path that cannot be examined does not throw a
            // filesystem exception but is reported as a missing prefab, at the line that asked for
            // it.
            if (!fs::exists(path, ec)) Fail(ref, "", "no prefab '" + name + "' (" + path.string() + ")");
            cached = prefabs_.emplace(path.string(), Reading([&] { return ReadDataFile(path); })).first;
        }
        // This reference outlives further insertions: nested prefabs add to the same std::map
        // during the call below, and map elements do not move.
        const DataNode& doc = cached->second;
        const DataNode& root = doc["prefab"];
        if (!doc.IsMap() || !root) Fail(doc, "", "a prefab file holds one object under 'prefab'");
        return BuildObject(root, parent, depth + 1);
    }

    // Runs on a new object, on a prefab instance a second time, and on an existing object through
    // 'edit'. Keys are applied in the fixed order below, whatever their order in the file.
    void ApplyObjectKeys(GameObject& obj, const DataNode& node, int depth) {
        // A new built-in key must be added here as well as handled below, or it is refused as
        // unknown. 'prefab' and 'parent' are listed although only BuildObject acts on them.
        static const char* known[] = {"name",       "prefab",   "tag", "layer", "active", "position", "rotation",
                                      "scale",      "components", "children", "set", "static", "edit",   "parent"};
        const auto& extensions = SceneKeys();
        for (const auto& [key, value] : node.entries()) {
            bool ok = extensions.count(key.Text()) > 0;
            for (const char* k : known) ok = ok || key.Text() == k;
            if (!ok) Fail(key, obj.Path(), "unknown object key '" + key.Text() + "'");
        }
        if (const DataNode& n = node["name"]) obj.name = Scalar(n, obj);
        if (const DataNode& n = node["tag"]) obj.tag = Scalar(n, obj);
        if (const DataNode& n = node["layer"]) obj.layer = Layer(n, obj);
        if (const DataNode& n = node["active"]) obj.SetActive(Bool(n, obj));
        if (const DataNode& n = node["static"]) obj.isStatic = Bool(n, obj);
        if (const DataNode& n = node["position"]) obj.transform().SetLocalPosition(Vec3(n, obj));
        if (const DataNode& n = node["rotation"]) obj.transform().SetLocalRotation(Rotation(n, obj));
        if (const DataNode& n = node["scale"]) {
            // A single number scales evenly: 'scale: 2' gives {2, 2, 2}.
            if (n.IsScalar()) {
                float s = Number(n, obj);
                obj.transform().SetLocalScale({s, s, s});
            } else {
                obj.transform().SetLocalScale(Vec3(n, obj));
            }
        }
        if (const DataNode& list = node["components"]) {
            if (!list.IsList()) Fail(list, obj.Path(), "'components' must be a list");
            for (const DataNode& entry : list.items()) AddComponent(obj, entry);
        }
        if (const DataNode& list = node["children"]) {
            if (!list.IsList()) Fail(list, obj.Path(), "'children' must be a list");
            // Passing a parent makes a 'parent' key inside a child an error. The depth is
            // unchanged because plain children do not count as prefab nesting.
            for (const DataNode& child : list.items()) BuildObject(child, &obj.transform(), depth);
        }
        // Handlers run after the children exist and before the overrides, so 'edit' and 'set' can
        // also reach objects that a handler built.
        for (const auto& [key, handler] : extensions)
            if (const DataNode& value = node[key]) handler(obj, value, *this);
        // Edits come before 'set', so 'set' can target a component that an edit has just added,
        // and its values are queued later and win.
        if (const DataNode& edit = node["edit"]) ApplyEdits(obj, edit, depth);
        if (const DataNode& set = node["set"]) ApplyOverrides(obj, set);
    }

    // "Child/Path": {object keys}: changes to objects inside an instance (a prefab's or a plan's),
    // made after the instance is built.
    void ApplyEdits(GameObject& obj, const DataNode& edit, int depth) {
        // An edit goes through ApplyObjectKeys again, so it may add components and children and
        // hold an 'edit' or 'set' of its own, with paths relative to the edited object.
        if (!edit.IsMap()) Fail(edit, obj.Path(), "'edit' maps 'Child/Path' to object keys");
        for (const auto& [keyNode, keys] : edit.entries()) {
            Transform* t = obj.transform().Find(keyNode.Text());
            if (!t) Fail(keyNode, obj.Path(), "no child '" + keyNode.Text() + "' to edit");
            if (!keys.IsMap()) Fail(keys, t->gameObject().Path(), "an edit is a mapping of object keys");
            // Both keys matter only while an object is being created. ApplyObjectKeys knows them
            // and would accept them here without any effect, so they are refused explicitly.
            for (const char* banned : {"prefab", "parent"})
                if (const DataNode& b = keys[banned])
                    Fail(b, t->gameObject().Path(), std::string("'") + banned + "' cannot be edited");
            ApplyObjectKeys(t->gameObject(), keys, depth);
        }
    }

    void AddComponent(GameObject& obj, const DataNode& entry) {
        std::string typeName;
        const DataNode* fields = nullptr;
        if (entry.IsScalar()) {
            typeName = entry.Text();
        } else if (entry.IsMap() && entry.size() == 1) {
            typeName = entry.entries().front().key.Text();
            fields = &entry.entries().front().value;
        } else {
            Fail(entry, obj.Path(), "a component is 'Type' or 'Type: {field: value}'");
        }
        const TypeInfo* type = registry_.Find(typeName);
        if (!type) Fail(entry, obj.Path(), "unknown component type '" + typeName + "'");
        if (!type->create) Fail(entry, obj.Path(), "component type '" + typeName + "' cannot be created by a scene");
        // The component is created now although its fields wait, so that 'set' can find it during
        // this pass and event bindings can find it when the queue runs.
        Component* c = obj.AddComponent(*type);
        if (fields) QueueFields(*c, obj, *fields);
    }

    // "Type" for the object itself, "Child/Path:Type" for a descendant.
    void ApplyOverrides(GameObject& obj, const DataNode& set) {
        if (!set.IsMap()) Fail(set, obj.Path(), "'set' maps 'Type' or 'Child/Path:Type' to fields");
        for (const auto& [keyNode, fields] : set.entries()) {
            const std::string& key = keyNode.Text();
            GameObject* target = &obj;
            std::string typeName = key;
            // Splits at the last colon: 'Hall/Door:Light' gives the path 'Hall/Door' and the type
            // 'Light'. Without a colon the whole key is the type and the target is the object
            // itself.
            if (auto colon = key.rfind(':'); colon != std::string::npos) {
                Transform* t = obj.transform().Find(key.substr(0, colon));
                if (!t) Fail(keyNode, obj.Path(), "no child '" + key.substr(0, colon) + "'");
                target = &t->gameObject();
                typeName = key.substr(colon + 1);
            }
            Component* c = target->GetComponent(typeName);
            if (!c) Fail(keyNode, target->Path(), "has no component '" + typeName + "' to override");
            QueueFields(*c, *target, fields);
        }
    }

    void QueueFields(Component& c, GameObject& owner, const DataNode& fields) {
        // A type written with a colon but nothing after it, as in 'Light:', is valid and queues no
        // fields.
        if (!fields || fields.IsNull()) return;
        if (!fields.IsMap()) Fail(fields, owner.Path(), "the fields of '" + c.type()->name + "' must be a mapping");
        // The binding must stay a reference: the task stores the address of `value`, which would
        // dangle if the loop copied the entry.
        for (const auto& [key, value] : fields.entries()) {
            const FieldInfo* f = c.type()->FindField(key.Text());
            // Field names are checked here, while the values are converted only in Apply. A wrong
            // name is therefore reported before a wrong value, even one earlier in the file.
            if (!f) Fail(key, owner.Path(), "component '" + c.type()->name + "' has no field '" + key.Text() + "'");
            tasks_.push_back({&c, &owner, f, &value});
        }
    }

    void Apply(const FieldTask& t) {
        Value v;
        // Convert and its helpers throw ValueError without a position, and this is where the line,
        // object and field are added. The variant exception covers a setter that reads another
        // type than the converted Value holds.
        try {
            v = Convert(*t.value, t.field->kind, t.field->elementKind, t.field->refType, t);
            t.field->set(*t.component, v);
        } catch (const ValueError& e) {
            Fail(*t.value, t.owner->Path(),
                 "field '" + t.field->name + "' of '" + t.component->type()->name + "': " + e.what());
        } catch (const std::bad_variant_access&) {
            Fail(*t.value, t.owner->Path(),
                 "field '" + t.field->name + "' of '" + t.component->type()->name + "' expects a " +
                     ValueKindName(t.field->kind));
        }
    }

    // `element` matters only for lists and `refType` only for assets, including lists of assets.
    // `t` supplies the owner from which relative paths start.
    Value Convert(const DataNode& n, ValueKind kind, ValueKind element, const std::string& refType,
                  const FieldTask& t) {
        auto expect = [&](const char* what) -> ValueError {
            return ValueError(std::string("expected ") + what);
        };
        switch (kind) {
            case ValueKind::Bool: {
                std::optional<bool> b = n.Bool();
                if (!b) throw expect("true or false");
                return Value(*b);
            }
            case ValueKind::Int: {
                std::optional<std::int64_t> i = n.Int();
                if (!i) throw expect("an integer");
                return Value(*i);
            }
            case ValueKind::Float: {
                std::optional<double> d = n.Number();
                if (!d) throw expect("a number");
                return Value(*d);
            }
            case ValueKind::String:
                if (!n.IsScalar()) throw expect("a string");
                return Value(n.Text());
            case ValueKind::Vector2: {
                auto v = Numbers(n, 2, 2);
                return Value(Vector2{v[0], v[1]});
            }
            case ValueKind::Vector3: {
                auto v = Numbers(n, 3, 3);
                return Value(Vector3{v[0], v[1], v[2]});
            }
            case ValueKind::Quaternion: {
                // Three numbers are Euler angles and four are x, y, z, w. Four are normalised, so
                // [0, 0, 0, 2] becomes [0, 0, 0, 1].
                auto v = Numbers(n, 3, 4);
                if (v.size() == 3) return Value(Quaternion::Euler(v[0], v[1], v[2]));
                return Value(Quaternion{v[0], v[1], v[2], v[3]}.Normalized());
            }
            case ValueKind::Color: return Value(ParseColor(n));
            case ValueKind::Object:
            case ValueKind::Component: {
                // Null yields an empty Value, so a file can state that a reference is unset. For
                // both kinds the Value carries the game object, even where the field wants a
                // component.
                if (n.IsNull()) return Value();
                if (!n.IsScalar()) throw expect("an object path");
                GameObject* o = Resolve(*t.owner, n.Text());
                if (!o) throw ValueError("no object at '" + n.Text() + "'");
                return Value(o);
            }
            case ValueKind::Asset: {
                if (n.IsNull()) return Value();
                if (!n.IsScalar()) throw expect("an asset name");
                return Value(registry_.LoadAsset(refType, n.Text()));
            }
            case ValueKind::Binding: return Value(Binding(n, t));
            case ValueKind::List: {
                if (!n.IsList()) throw expect("a list");
                std::vector<Value> out;
                // Items are converted with no element kind of their own, so an item that is itself
                // a non-empty list ends in the unsupported kind error.
                for (const DataNode& item : n.items()) out.push_back(Convert(item, element, ValueKind::None, refType, t));
                return Value(std::move(out));
            }
            case ValueKind::None: break;
        }
        throw ValueError("field of unsupported kind");
    }

    // {target: path, call: Type.Operation, arg: value} or "path:Type.Operation".
    EventBinding Binding(const DataNode& n, const FieldTask& t) {
        std::string targetPath, call;
        const DataNode* arg = nullptr;
        if (n.IsScalar()) {
            const std::string& s = n.Text();
            // 'Hall/Door:Door.Open' is cut at the last colon into the target 'Hall/Door' and the
            // call 'Door.Open', which the first dot below splits into component 'Door' and
            // operation 'Open'. This short form has no place for an argument.
            auto colon = s.rfind(':');
            if (colon == std::string::npos) throw ValueError("expected 'path:Type.Operation'");
            targetPath = s.substr(0, colon);
            call = s.substr(colon + 1);
        } else if (n.IsMap() && n["target"].IsScalar() && n["call"].IsScalar()) {
            targetPath = n["target"].Text();
            call = n["call"].Text();
            if (n["arg"]) arg = &n["arg"];
        } else {
            throw ValueError("expected {target: path, call: Type.Operation, arg: value}");
        }
        auto dot = call.find('.');
        if (dot == std::string::npos) throw ValueError("'call' is Type.Operation");
        EventBinding b;
        b.component = call.substr(0, dot);
        b.operation = call.substr(dot + 1);
        GameObject* target = Resolve(*t.owner, targetPath);
        if (!target) throw ValueError("no object at '" + targetPath + "'");
        b.target = target;
        const TypeInfo* type = registry_.Find(b.component);
        if (!type) throw ValueError("unknown component type '" + b.component + "'");
        // Target, component and operation are checked during the load, so a misspelt binding fails
        // here with its line and not when the event fires.
        if (!target->GetComponent(b.component))
            throw ValueError("object '" + target->Path() + "' has no component '" + b.component + "'");
        const OperationInfo* op = type->FindOperation(b.operation);
        if (!op) throw ValueError("component '" + b.component + "' has no operation '" + b.operation + "'");
        // Without a fixed argument, an operation that takes one receives the event's own value.
        const bool hasArg = arg && !arg->IsNull();
        if (hasArg && op->argument == ValueKind::None) throw ValueError("operation '" + b.operation + "' takes no argument");
        // The argument takes the kind the operation declares, and object paths in it are relative
        // to the owner of the field, not to the binding's target. It sits behind a pointer because
        // a Value can itself hold an EventBinding, and a type cannot contain itself.
        if (hasArg) b.argument = std::make_shared<Value>(Convert(*arg, op->argument, ValueKind::None, {}, t));
        return b;
    }

    // "/Root/Child" from the scene roots; otherwise relative to the owner ("." itself, ".." its parent).
    GameObject* Resolve(GameObject& owner, const std::string& path) {
        if (path.empty()) return nullptr;
        if (path[0] == '/') return scene_.FindAny(path.substr(1));
        // `at` null means the scene itself, the parent of the roots.
        Transform* at = &owner.transform();
        std::stringstream ss(path);
        std::string part;
        while (std::getline(ss, part, '/')) {
            // Empty parts come from doubled slashes and are skipped like '.', so 'Hall//Door'
            // equals 'Hall/Door'.
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                // Already above the roots, so there is nothing further up and the path is invalid.
                if (!at) return nullptr;
                at = at->parent();
                continue;
            }
            if (at) {
                at = at->Find(part);
            } else {
                GameObject* root = scene_.FindAny(part);
                at = root ? &root->transform() : nullptr;
            }
            if (!at) return nullptr;
        }
        // A path that ends above the roots, such as '..' from a root object, names no object and
        // gives null.
        return at ? &at->gameObject() : nullptr;
    }

    // A number a float can hold; anything larger is a mistake, not infinity.
    static std::optional<float> Float(const DataNode& n) {
        std::optional<double> d = n.Number();
        // The check must come before the cast: 1e39 fits a double but is outside the range of
        // float, and converting it would be undefined.
        if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
        return static_cast<float>(*d);
    }

    std::vector<float> Numbers(const DataNode& n, size_t min, size_t max) {
        // Callers index the result up to `min` without checking, so the length has to be settled
        // here.
        if (!n.IsList() || n.size() < min || n.size() > max)
            throw ValueError("expected a list of " + std::to_string(min) +
                             (min == max ? "" : " or " + std::to_string(max)) + " numbers");
        std::vector<float> out;
        for (const DataNode& item : n.items()) {
            std::optional<float> f = Float(item);
            if (!f) throw ValueError("expected numbers");
            out.push_back(*f);
        }
        return out;
    }

    Color ParseColor(const DataNode& n) {
        if (n.IsScalar()) {
            const std::string& s = n.Text();
            const char* usage = "expected a colour '#rrggbb' or '#rrggbbaa'";
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#') throw ValueError(usage);
            float c[4] = {1, 1, 1, 1};
            // Seven characters give three passes and nine give four, so without alpha digits c[3]
            // keeps its 1. '#ff8000' becomes 1, 128/255 (about 0.5) and 0.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const char hi = s[1 + i * 2], lo = s[2 + i * 2];
                // std::stoi alone would accept a sign, a leading space or a single digit followed
                // by junk, so both characters are tested first. The cast is needed because
                // isxdigit is undefined for negative char values.
                if (!std::isxdigit(static_cast<unsigned char>(hi)) || !std::isxdigit(static_cast<unsigned char>(lo)))
                    throw ValueError(usage);
                c[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
            }
            return {c[0], c[1], c[2], c[3]};
        }
        // List components are used as written, neither divided by 255 nor clamped: [1, 0.5, 0] is
        // orange with alpha 1.
        auto v = Numbers(n, 3, 4);
        return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
    }

    // This and the helpers below read object keys. They are applied at once with the object at
    // hand, so they report through Fail directly instead of throwing ValueError for Apply to
    // complete.
    std::string Scalar(const DataNode& n, GameObject& obj) {
        if (!n.IsScalar()) Fail(n, obj.Path(), "expected a single value");
        return n.Text();
    }
    bool Bool(const DataNode& n, GameObject& obj) {
        std::optional<bool> b = n.Bool();
        if (!b) Fail(n, obj.Path(), "expected true or false");
        return *b;
    }
    float Number(const DataNode& n, GameObject& obj) {
        std::optional<float> f = Float(n);
        if (!f) Fail(n, obj.Path(), "expected a number");
        return *f;
    }
    int Layer(const DataNode& n, GameObject& obj) {
        if (!n.IsScalar()) Fail(n, obj.Path(), "a layer is a number 0-31 or a layer name");
        // The number is tried first, so text that reads as an integer is not looked up as a name.
        // 0 and 31 are accepted, while -1 and 32 fail here.
        if (std::optional<std::int64_t> i = n.Int()) {
            if (*i < 0 || *i > 31) Fail(n, obj.Path(), "layer " + n.Text() + " is outside 0-31");
            return static_cast<int>(*i);
        }
        int named = Layers::FromName(n.Text());
        if (named < 0) Fail(n, obj.Path(), "unknown layer '" + n.Text() + "'");
        return named;
    }
    Vector3 Vec3(const DataNode& n, GameObject& obj) {
        try {
            auto v = Numbers(n, 3, 3);
            return {v[0], v[1], v[2]};
        } catch (const ValueError& e) {
            // Numbers does not know the object, so its message is passed on with the node and path
            // added. Fail does not return, which is why no value follows.
            Fail(n, obj.Path(), e.what());
        }
    }
    Quaternion Rotation(const DataNode& n, GameObject& obj) {
        try {
            auto v = Numbers(n, 3, 4);
            if (v.size() == 3) return Quaternion::Euler(v[0], v[1], v[2]);
            return Quaternion{v[0], v[1], v[2], v[3]}.Normalized();
        } catch (const ValueError& e) {
            Fail(n, obj.Path(), std::string(e.what()) + " (Euler degrees or a quaternion x, y, z, w)");
        }
    }

    Scene& scene_;
    fs::path dataRoot_;
    TypeRegistry& registry_;
    // The tasks point into the documents of this map and of `kept_`. Both containers keep elements
    // at fixed addresses as they grow; a std::vector would move them and break those pointers.
    std::map<std::string, DataNode> prefabs_;
    std::list<DataNode> kept_;
    std::vector<FieldTask> tasks_;
};

}  // namespace

void LoadSceneText(Scene& scene, const std::string& text, const std::string& displayName,
                   const std::filesystem::path& dataRoot, TypeRegistry& registry) {
    // `doc` is a local that outlives LoadDocument, as the queued tasks require. A failed load
    // throws with the objects built so far still in the scene, since nothing here removes them.
    DataNode doc = Reading([&] { return ParseData(text, displayName); });
    Loader loader(scene, dataRoot, registry);
    // The second Reading is needed because nodes are still being read while objects are built, and
    // a DataError from there must also reach the caller as a LoadError.
    Reading([&] {
        loader.LoadDocument(doc);
        return 0;
    });
}

void LoadSceneInto(Scene& scene, const std::filesystem::path& file, const std::filesystem::path& dataRoot,
                   TypeRegistry& registry) {
    std::string text = Reading([&] { return ReadDataBytes(file); });
    LoadSceneText(scene, text, file.string(), dataRoot, registry);
}

// A key has to be registered before a scene that uses it is loaded, or ApplyObjectKeys refuses it
// as unknown.
void RegisterSceneKey(const std::string& key, SceneKeyHandler handler) { SceneKeys()[key] = std::move(handler); }

std::vector<std::string> ReadBuildList(const std::filesystem::path& dataRoot) {
    fs::path file = dataRoot / "scenes" / "build.yaml";
    DataNode doc = Reading([&] { return ReadDataFile(file); });
    const DataNode& list = doc["scenes"];
    // Points at the 'scenes' node when it exists but is not a list, and at the whole document when
    // it is missing.
    if (!list.IsList()) Fail(list ? list : doc, "", "expected a 'scenes' list");
    std::vector<std::string> out;
    for (const DataNode& s : list.items()) {
        if (!s.IsScalar()) Fail(s, "", "expected a file name");
        // Names are returned as written, in file order and with duplicates kept, because the
        // position in the list is the scene's number. Whether the files exist is not checked here.
        out.push_back(s.Text());
    }
    return out;
}

}  // namespace engine
