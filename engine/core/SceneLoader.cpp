#include "engine/core/SceneLoader.h"

#include <yaml-cpp/yaml.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Layers.h"
#include "engine/core/Registry.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

int LineOf(const YAML::Node& n) { return n.Mark().line + 1; }

[[noreturn]] void Fail(const std::string& file, const YAML::Node& at, const std::string& objectPath,
                       const std::string& message) {
    std::ostringstream s;
    s << file;
    if (at && at.Mark().line >= 0) s << ":" << LineOf(at);
    s << ": ";
    if (!objectPath.empty()) s << "object '" << objectPath << "': ";
    s << message;
    throw LoadError(s.str());
}

YAML::Node ParseText(const std::string& text, const std::string& file) {
    try {
        return YAML::Load(text);
    } catch (const YAML::ParserException& e) {
        throw LoadError(file + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg);
    }
}

YAML::Node ParseFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file.string() + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseText(ss.str(), file.string());
}

// One field assignment waiting for every object of the scene to exist, so that references resolve.
struct FieldTask {
    Component* component;
    GameObject* owner;
    const FieldInfo* field;
    YAML::Node value;
    std::string file;
};

class Loader {
public:
    Loader(Scene& scene, fs::path dataRoot, TypeRegistry& registry)
        : scene_(scene), dataRoot_(std::move(dataRoot)), registry_(registry) {}

    void LoadDocument(const YAML::Node& doc, const std::string& file) {
        if (!doc.IsMap()) Fail(file, doc, "", "a scene file is a mapping with an 'objects' list");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            std::string key = it->first.as<std::string>();
            if (key != "objects" && key != "description")
                Fail(file, it->first, "", "unknown scene key '" + key + "' (expected 'objects' or 'description')");
        }
        YAML::Node objects = doc["objects"];
        if (!objects) Fail(file, doc, "", "missing 'objects' list");
        if (!objects.IsSequence()) Fail(file, objects, "", "'objects' must be a list");
        for (const auto& o : objects) BuildObject(o, nullptr, file, 0);
        for (const FieldTask& t : tasks_) Apply(t);
    }

private:
    GameObject* BuildObject(const YAML::Node& node, Transform* parent, const std::string& file, int depth) {
        std::string where = parent ? parent->gameObject().Path() + "/?" : "?";
        if (!node.IsMap()) Fail(file, node, where, "an object is a mapping");
        GameObject* obj = nullptr;
        if (YAML::Node prefab = node["prefab"]) {
            obj = BuildPrefab(prefab, parent, file, depth);
        } else {
            YAML::Node name = node["name"];
            if (!name || !name.IsScalar()) Fail(file, node, where, "an object needs a 'name'");
            obj = scene_.CreateGameObject(name.as<std::string>(), parent);
        }
        ApplyObjectKeys(*obj, node, file, depth);
        return obj;
    }

    GameObject* BuildPrefab(const YAML::Node& ref, Transform* parent, const std::string& file, int depth) {
        if (!ref.IsScalar()) Fail(file, ref, "", "'prefab' names a file under scenes/prefabs");
        if (depth > 16) Fail(file, ref, "", "prefabs nest too deep (a prefab that contains itself?)");
        std::string name = ref.as<std::string>();
        fs::path path = dataRoot_ / "scenes" / "prefabs" / name;
        if (path.extension() != ".yaml") path += ".yaml";
        auto cached = prefabs_.find(path.string());
        if (cached == prefabs_.end()) {
            if (!fs::exists(path)) Fail(file, ref, "", "no prefab '" + name + "' (" + path.string() + ")");
            cached = prefabs_.emplace(path.string(), ParseFile(path)).first;
        }
        const YAML::Node& doc = cached->second;
        YAML::Node root = doc["prefab"];
        if (!doc.IsMap() || !root) Fail(path.string(), doc, "", "a prefab file holds one object under 'prefab'");
        return BuildObject(root, parent, path.string(), depth + 1);
    }

    void ApplyObjectKeys(GameObject& obj, const YAML::Node& node, const std::string& file, int depth) {
        static const char* known[] = {"name",   "prefab",     "tag",      "layer",    "active", "position",
                                      "rotation", "scale",    "components", "children", "set",      "static"};
        for (auto it = node.begin(); it != node.end(); ++it) {
            std::string key = it->first.as<std::string>();
            bool ok = false;
            for (const char* k : known) ok = ok || key == k;
            if (!ok) Fail(file, it->first, obj.Path(), "unknown object key '" + key + "'");
        }
        if (YAML::Node n = node["name"]) obj.name = Scalar(n, file, obj);
        if (YAML::Node n = node["tag"]) obj.tag = Scalar(n, file, obj);
        if (YAML::Node n = node["layer"]) obj.layer = Layer(n, file, obj);
        if (YAML::Node n = node["active"]) obj.SetActive(Bool(n, file, obj));
        if (YAML::Node n = node["static"]) obj.isStatic = Bool(n, file, obj);
        if (YAML::Node n = node["position"]) obj.transform().SetLocalPosition(Vec3(n, file, obj));
        if (YAML::Node n = node["rotation"]) obj.transform().SetLocalRotation(Rotation(n, file, obj));
        if (YAML::Node n = node["scale"]) {
            if (n.IsScalar()) {
                float s = Number(n, file, obj);
                obj.transform().SetLocalScale({s, s, s});
            } else {
                obj.transform().SetLocalScale(Vec3(n, file, obj));
            }
        }
        if (YAML::Node list = node["components"]) {
            if (!list.IsSequence()) Fail(file, list, obj.Path(), "'components' must be a list");
            for (const auto& entry : list) AddComponent(obj, entry, file);
        }
        if (YAML::Node list = node["children"]) {
            if (!list.IsSequence()) Fail(file, list, obj.Path(), "'children' must be a list");
            for (const auto& child : list) BuildObject(child, &obj.transform(), file, depth);
        }
        if (YAML::Node set = node["set"]) ApplyOverrides(obj, set, file);
    }

    void AddComponent(GameObject& obj, const YAML::Node& entry, const std::string& file) {
        std::string typeName;
        YAML::Node fields;
        if (entry.IsScalar()) {
            typeName = entry.as<std::string>();
        } else if (entry.IsMap() && entry.size() == 1) {
            typeName = entry.begin()->first.as<std::string>();
            fields = entry.begin()->second;
        } else {
            Fail(file, entry, obj.Path(), "a component is 'Type' or 'Type: {field: value}'");
        }
        const TypeInfo* type = registry_.Find(typeName);
        if (!type) Fail(file, entry, obj.Path(), "unknown component type '" + typeName + "'");
        if (!type->create) Fail(file, entry, obj.Path(), "component type '" + typeName + "' cannot be created by a scene");
        Component* c = obj.AddComponent(typeName);
        QueueFields(*c, obj, fields, file);
    }

    // "Type" for the object itself, "Child/Path:Type" for a descendant.
    void ApplyOverrides(GameObject& obj, const YAML::Node& set, const std::string& file) {
        if (!set.IsMap()) Fail(file, set, obj.Path(), "'set' maps 'Type' or 'Child/Path:Type' to fields");
        for (auto it = set.begin(); it != set.end(); ++it) {
            std::string key = it->first.as<std::string>();
            GameObject* target = &obj;
            std::string typeName = key;
            if (auto colon = key.rfind(':'); colon != std::string::npos) {
                Transform* t = obj.transform().Find(key.substr(0, colon));
                if (!t) Fail(file, it->first, obj.Path(), "no child '" + key.substr(0, colon) + "'");
                target = &t->gameObject();
                typeName = key.substr(colon + 1);
            }
            Component* c = target->GetComponent(typeName);
            if (!c) Fail(file, it->first, target->Path(), "has no component '" + typeName + "' to override");
            QueueFields(*c, *target, it->second, file);
        }
    }

    void QueueFields(Component& c, GameObject& owner, const YAML::Node& fields, const std::string& file) {
        if (!fields || fields.IsNull()) return;
        if (!fields.IsMap()) Fail(file, fields, owner.Path(), "the fields of '" + c.type()->name + "' must be a mapping");
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            std::string fieldName = it->first.as<std::string>();
            const FieldInfo* f = c.type()->FindField(fieldName);
            if (!f) Fail(file, it->first, owner.Path(), "component '" + c.type()->name + "' has no field '" + fieldName + "'");
            tasks_.push_back({&c, &owner, f, it->second, file});
        }
    }

    void Apply(const FieldTask& t) {
        Value v;
        try {
            v = Convert(t.value, t.field->kind, t.field->elementKind, t.field->refType, t);
            t.field->set(*t.component, v);
        } catch (const ValueError& e) {
            Fail(t.file, t.value, t.owner->Path(),
                 "field '" + t.field->name + "' of '" + t.component->type()->name + "': " + e.what());
        } catch (const std::bad_variant_access&) {
            Fail(t.file, t.value, t.owner->Path(),
                 "field '" + t.field->name + "' of '" + t.component->type()->name + "' expects a " +
                     ValueKindName(t.field->kind));
        }
    }

    Value Convert(const YAML::Node& n, ValueKind kind, ValueKind element, const std::string& refType,
                  const FieldTask& t) {
        auto expect = [&](const char* what) -> ValueError {
            return ValueError(std::string("expected ") + what);
        };
        switch (kind) {
            case ValueKind::Bool: {
                bool b;
                if (!n.IsScalar() || !YAML::convert<bool>::decode(n, b)) throw expect("true or false");
                return Value(b);
            }
            case ValueKind::Int: {
                long long i;
                if (!n.IsScalar() || !YAML::convert<long long>::decode(n, i)) throw expect("an integer");
                return Value(static_cast<int64_t>(i));
            }
            case ValueKind::Float: {
                double d;
                if (!n.IsScalar() || !YAML::convert<double>::decode(n, d)) throw expect("a number");
                return Value(d);
            }
            case ValueKind::String:
                if (!n.IsScalar()) throw expect("a string");
                return Value(n.as<std::string>());
            case ValueKind::Vector2: {
                auto v = Numbers(n, 2, 2);
                return Value(Vector2{v[0], v[1]});
            }
            case ValueKind::Vector3: {
                auto v = Numbers(n, 3, 3);
                return Value(Vector3{v[0], v[1], v[2]});
            }
            case ValueKind::Quaternion: {
                auto v = Numbers(n, 3, 4);
                if (v.size() == 3) return Value(Quaternion::Euler(v[0], v[1], v[2]));
                return Value(Quaternion{v[0], v[1], v[2], v[3]}.Normalized());
            }
            case ValueKind::Color: return Value(ParseColor(n));
            case ValueKind::Object:
            case ValueKind::Component: {
                if (n.IsNull()) return Value();
                if (!n.IsScalar()) throw expect("an object path");
                GameObject* o = Resolve(*t.owner, n.as<std::string>());
                if (!o) throw ValueError("no object at '" + n.as<std::string>() + "'");
                return Value(o);
            }
            case ValueKind::Asset: {
                if (n.IsNull()) return Value();
                if (!n.IsScalar()) throw expect("an asset name");
                return Value(registry_.LoadAsset(refType, n.as<std::string>()));
            }
            case ValueKind::Binding: return Value(Binding(n, t));
            case ValueKind::List: {
                if (!n.IsSequence()) throw expect("a list");
                std::vector<Value> out;
                for (const auto& item : n) out.push_back(Convert(item, element, ValueKind::None, refType, t));
                return Value(std::move(out));
            }
            case ValueKind::None: break;
        }
        throw ValueError("field of unsupported kind");
    }

    // {target: path, call: Type.Operation, arg: value} or "path:Type.Operation".
    EventBinding Binding(const YAML::Node& n, const FieldTask& t) {
        std::string targetPath, call;
        // reset(), not '=': assigning a yaml-cpp node writes through to the node it refers to.
        YAML::Node arg;
        arg.reset(YAML::Node(YAML::NodeType::Undefined));
        if (n.IsScalar()) {
            std::string s = n.as<std::string>();
            auto colon = s.rfind(':');
            if (colon == std::string::npos) throw ValueError("expected 'path:Type.Operation'");
            targetPath = s.substr(0, colon);
            call = s.substr(colon + 1);
        } else if (n.IsMap() && n["target"] && n["call"]) {
            targetPath = n["target"].as<std::string>();
            call = n["call"].as<std::string>();
            if (n["arg"]) arg.reset(n["arg"]);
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
        if (!target->GetComponent(b.component))
            throw ValueError("object '" + target->Path() + "' has no component '" + b.component + "'");
        const OperationInfo* op = type->FindOperation(b.operation);
        if (!op) throw ValueError("component '" + b.component + "' has no operation '" + b.operation + "'");
        // Without a fixed argument, an operation that takes one receives the event's own value.
        if (arg.IsDefined() && !arg.IsNull() && op->argument == ValueKind::None)
            throw ValueError("operation '" + b.operation + "' takes no argument");
        if (arg.IsDefined() && !arg.IsNull()) b.argument = std::make_shared<Value>(Convert(arg, op->argument, ValueKind::None, {}, t));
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
            if (part.empty() || part == ".") continue;
            if (part == "..") {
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
        return at ? &at->gameObject() : nullptr;
    }

    std::vector<float> Numbers(const YAML::Node& n, size_t min, size_t max) {
        if (!n.IsSequence() || n.size() < min || n.size() > max)
            throw ValueError("expected a list of " + std::to_string(min) +
                             (min == max ? "" : " or " + std::to_string(max)) + " numbers");
        std::vector<float> out;
        for (const auto& item : n) {
            double d;
            if (!item.IsScalar() || !YAML::convert<double>::decode(item, d)) throw ValueError("expected numbers");
            out.push_back(static_cast<float>(d));
        }
        return out;
    }

    Color ParseColor(const YAML::Node& n) {
        if (n.IsScalar()) {
            std::string s = n.as<std::string>();
            if (s.size() != 7 && s.size() != 9) throw ValueError("expected a colour '#rrggbb' or '#rrggbbaa'");
            if (s[0] != '#') throw ValueError("expected a colour '#rrggbb' or '#rrggbbaa'");
            float c[4] = {1, 1, 1, 1};
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                std::string byte = s.substr(1 + i * 2, 2);
                char* end = nullptr;
                long v = std::strtol(byte.c_str(), &end, 16);
                if (*end) throw ValueError("expected a colour '#rrggbb' or '#rrggbbaa'");
                c[i] = static_cast<float>(v) / 255.0f;
            }
            return {c[0], c[1], c[2], c[3]};
        }
        auto v = Numbers(n, 3, 4);
        return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
    }

    std::string Scalar(const YAML::Node& n, const std::string& file, GameObject& obj) {
        if (!n.IsScalar()) Fail(file, n, obj.Path(), "expected a single value");
        return n.as<std::string>();
    }
    bool Bool(const YAML::Node& n, const std::string& file, GameObject& obj) {
        bool b;
        if (!n.IsScalar() || !YAML::convert<bool>::decode(n, b)) Fail(file, n, obj.Path(), "expected true or false");
        return b;
    }
    float Number(const YAML::Node& n, const std::string& file, GameObject& obj) {
        double d;
        if (!n.IsScalar() || !YAML::convert<double>::decode(n, d)) Fail(file, n, obj.Path(), "expected a number");
        return static_cast<float>(d);
    }
    int Layer(const YAML::Node& n, const std::string& file, GameObject& obj) {
        if (!n.IsScalar()) Fail(file, n, obj.Path(), "a layer is a number 0-31 or a layer name");
        int i;
        if (YAML::convert<int>::decode(n, i)) {
            if (i < 0 || i > 31) Fail(file, n, obj.Path(), "layer " + std::to_string(i) + " is outside 0-31");
            return i;
        }
        int named = Layers::FromName(n.as<std::string>());
        if (named < 0) Fail(file, n, obj.Path(), "unknown layer '" + n.as<std::string>() + "'");
        return named;
    }
    Vector3 Vec3(const YAML::Node& n, const std::string& file, GameObject& obj) {
        try {
            auto v = Numbers(n, 3, 3);
            return {v[0], v[1], v[2]};
        } catch (const ValueError& e) {
            Fail(file, n, obj.Path(), e.what());
        }
    }
    Quaternion Rotation(const YAML::Node& n, const std::string& file, GameObject& obj) {
        try {
            auto v = Numbers(n, 3, 4);
            if (v.size() == 3) return Quaternion::Euler(v[0], v[1], v[2]);
            return Quaternion{v[0], v[1], v[2], v[3]}.Normalized();
        } catch (const ValueError& e) {
            Fail(file, n, obj.Path(), std::string(e.what()) + " (Euler degrees or a quaternion x, y, z, w)");
        }
    }

    Scene& scene_;
    fs::path dataRoot_;
    TypeRegistry& registry_;
    std::map<std::string, YAML::Node> prefabs_;
    std::vector<FieldTask> tasks_;
};

}  // namespace

void LoadSceneText(Scene& scene, const std::string& text, const std::string& displayName,
                   const std::filesystem::path& dataRoot, TypeRegistry& registry) {
    Loader loader(scene, dataRoot, registry);
    try {
        loader.LoadDocument(ParseText(text, displayName), displayName);
    } catch (const YAML::Exception& e) {
        throw LoadError(displayName + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg);
    }
}

void LoadSceneInto(Scene& scene, const std::filesystem::path& file, const std::filesystem::path& dataRoot,
                   TypeRegistry& registry) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file.string() + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    LoadSceneText(scene, ss.str(), file.string(), dataRoot, registry);
}

std::vector<std::string> ReadBuildList(const std::filesystem::path& dataRoot) {
    fs::path file = dataRoot / "scenes" / "build.yaml";
    YAML::Node doc = ParseFile(file);
    YAML::Node list = doc["scenes"];
    if (!list || !list.IsSequence()) throw LoadError(file.string() + ": expected a 'scenes' list");
    std::vector<std::string> out;
    for (const auto& s : list) {
        if (!s.IsScalar()) throw LoadError(file.string() + ":" + std::to_string(LineOf(s)) + ": expected a file name");
        out.push_back(s.as<std::string>());
    }
    return out;
}

}  // namespace engine
