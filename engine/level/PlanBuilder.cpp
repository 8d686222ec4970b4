// The scene keys `plan` and `opening`: builds a plan's objects while the scene loads, so that the
// rest of the scene file (and every path in it) can refer to the rooms, openings and doors.

#include <cmath>
#include <optional>
#include <sstream>

#include "engine/core/SceneExtensions.h"
#include "engine/core/SceneLoader.h"
#include "engine/level/Level.h"
#include "engine/level/PlanData.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using level::Piece;
using level::Plan;

// Turns material names from the plan into loaded materials. A name that can't be loaded and an
// asset of another kind both end as a LoadError that gives the plan's file and the material's
// name.
class Materials {
public:
    Materials(TypeRegistry& registry, const std::string& file) : registry_(registry), file_(file) {}
    std::shared_ptr<Material> Get(const std::string& name) {
        try {
            // An asset that isn't a Material makes the cast null. That is thrown as a ValueError,
            // so the handler below adds the file and name to it as well.
            auto m = std::dynamic_pointer_cast<Material>(registry_.LoadAsset(Material::kAssetKind, name));
            if (!m) throw ValueError("not a material");
            return m;
        } catch (const ValueError& e) {
            throw LoadError(file_ + ": material '" + name + "': " + e.what());
        }
    }

private:
    TypeRegistry& registry_;
    const std::string& file_;
};

// Builds the objects of one plan under a root object and is thrown away after its single Build
// call. Rooms, storeys and openings are looked up by the plan's own indices, so the vectors of
// made objects must keep the plan's order.
class PlanObjects {
public:
    PlanObjects(GameObject& root, SceneBuild& build, std::shared_ptr<const Plan> plan,
                std::shared_ptr<const level::Geometry> geometry, bool exteriorOnly)
        : root_(root),
          build_(build),
          scene_(build.scene()),
          plan_(std::move(plan)),
          geometry_(std::move(geometry)),
          exteriorOnly_(exteriorOnly),
          materials_(build.registry(), plan_->file) {}

    // The order matters: rooms hang under storeys, pieces need the rooms for their shells, and
    // furniture and doors need their room or opening to exist as a parent.
    void Build() {
        root_.isStatic = true;
        for (const level::Storey& s : plan_->storeys) storeys_.push_back(Child(root_.transform(), s.name));
        for (size_t i = 0; i < plan_->rooms.size(); ++i) rooms_.push_back(MakeRoom(static_cast<int>(i)));
        // Visible and invisible pieces both pass through here; which of them exist was settled
        // when the geometry was built.
        for (const Piece& p : geometry_->pieces) Place(p);
        for (const level::Opening& o : plan_->openings) MakeOpening(o);
        for (const level::View& v : plan_->views) MakeView(v);
        // An exterior build leaves out furniture and doors, but still makes the rooms, openings,
        // views and grounds.
        if (!exteriorOnly_) {
            for (size_t i = 0; i < plan_->rooms.size(); ++i)
                for (const DataNode& entry : plan_->rooms[i].furniture) build_.BuildEntry(entry, &rooms_[i]->transform());
            for (const level::DoorEntry& d : plan_->doors) {
                // The index is one into the plan's openings. It serves for openings_ too, because
                // MakeOpening adds one object for each opening in the same order.
                int o = plan_->FindOpening(d.opening);
                build_.BuildEntry(d.entry, &openings_[static_cast<size_t>(o)]->transform());
            }
        }
        if (plan_->grounds.present) {
            Transform& grounds = Group("Grounds");
            for (const DataNode& entry : plan_->grounds.props) build_.BuildEntry(entry, &grounds);
            for (const level::Road& road : plan_->grounds.roads) PlaceLamps(road, grounds);
        }
    }

private:
    GameObject* Child(Transform& parent, const std::string& name) {
        GameObject* o = scene_.CreateGameObject(name, &parent);
        o->isStatic = true;
        return o;
    }

    // Puts the room's origin at the low x, low z corner of its floor, so furniture is placed from
    // that corner. With x0 = 2 and z0 = 1, an entry at local (1, 0, 1) stands at plan x 3, z 2.
    // The bounds stored in PlanRoom stay in plan coordinates.
    GameObject* MakeRoom(int index) {
        const level::Room& r = plan_->rooms[static_cast<size_t>(index)];
        GameObject* o = Child(storeys_[static_cast<size_t>(r.storey)]->transform(), r.name);
        o->transform().SetLocalPosition({r.rect.x0, r.floor, r.rect.z0});
        auto* info = o->AddComponent<PlanRoom>();
        info->storey = plan_->storeys[static_cast<size_t>(r.storey)].name;
        info->min = {r.rect.x0, r.rect.z0};
        info->max = {r.rect.x1, r.rect.z1};
        info->floor = r.floor;
        info->height = r.height;
        return o;
    }

    // The object a group path names ("Grounds/Road"), made on first use under the root or a storey.
    Transform& Group(const std::string& path, int storey = -1) {
        // The storey is part of the key, so equal group paths on two storeys give two objects; -1
        // stands for the root.
        std::string key = std::to_string(storey) + ":" + path;
        if (auto it = groups_.find(key); it != groups_.end()) return it->second->transform();
        Transform* parent = storey >= 0 ? &storeys_[static_cast<size_t>(storey)]->transform() : &root_.transform();
        auto slash = path.rfind('/');
        // Parents are made first by recursion. "Grounds/Road" with storey -1 finds or makes
        // "Grounds" under the root, then adds a child named "Road" to it.
        if (slash != std::string::npos) parent = &Group(path.substr(0, slash), storey);
        GameObject* o = Child(*parent, path.substr(slash == std::string::npos ? 0 : slash + 1));
        groups_[key] = o;
        return o->transform();
    }

    // Where a piece's box goes: under its room's shell, or its group; the shell or group carries one
    // mesh collider for all of its boxes.
    GameObject& ShellFor(const Piece& p) {
        std::string key = p.room >= 0 ? "room:" + std::to_string(p.room) : std::to_string(p.storey) + ":" + p.group;
        if (auto it = shells_.find(key); it != shells_.end()) return *it->second;
        // Groups at or below "Grounds" go under the root whatever storey the piece has. The cache
        // key still holds the storey, but Group hands back the same object, so such pieces share
        // one collider.
        GameObject* shell = p.room >= 0 ? Child(rooms_[static_cast<size_t>(p.room)]->transform(), "Shell")
                                        : &Group(p.group, p.group == "Grounds" || p.group.rfind("Grounds/", 0) == 0 ? -1 : p.storey).gameObject();
        shells_[key] = shell;
        return *shell;
    }

    void Place(const Piece& p) {
        GameObject& shell = ShellFor(p);
        Transform& st = shell.transform();
        // The centre and rotation are taken as world values and brought into the shell's space
        // once, so the collider box and the drawn object get the same pose.
        Vector3 local = st.InverseTransformPoint(p.centre);
        Quaternion rot = Quaternion::Inverse(st.rotation()) * p.rotation;
        if (p.collider) {
            auto* mesh = shell.GetComponent<MeshCollider>();
            if (!mesh) mesh = shell.AddComponent<MeshCollider>();
            mesh->AddBox(local, p.size, rot);
        }
        // Collision and drawing are independent: an invisible piece can still have added its box
        // above.
        if (!p.visible) return;
        GameObject* o = Child(st, level::PieceRoleName(p.role));
        o->transform().SetLocalPosition(local);
        o->transform().SetLocalRotation(rot);
        // The size goes on the drawn child, not on the shell, whose scale would distort the other
        // pieces and boxes it carries.
        o->transform().SetLocalScale(p.size);
        auto* renderer = o->AddComponent<MeshRenderer>();
        renderer->mesh = p.mesh;
        renderer->materials = {materials_.Get(p.material)};
    }

    void MakeOpening(const level::Opening& o) {
        const level::Room& a = plan_->rooms[static_cast<size_t>(o.roomA)];
        // Where the two floors differ, the opening stands on the higher one: floors at 0 and 0.15
        // give a base of 0.15.
        float base = a.FloorAt(o.BasePoint(0).x, o.BasePoint(0).z);
        if (o.roomB >= 0) base = std::max(base, plan_->rooms[static_cast<size_t>(o.roomB)].FloorAt(o.BasePoint(0).x, o.BasePoint(0).z));
        GameObject* obj = Child(storeys_[static_cast<size_t>(o.storey)]->transform(), o.name);
        obj->transform().SetPosition(o.BasePoint(base));
        // +z toward the room a door opens into: the swing room, or away from room A when it opens outdoors.
        int into = o.swingRoom;
        // Without a swing room, the centre of room A is mirrored through the opening to get a
        // point on the far side. For a centre at x = 2 and an opening at x = 4, that point is x =
        // 6.
        Vector3 towards = into >= 0 ? plan_->rooms[static_cast<size_t>(into)].rect.Centre()
                                    : o.BasePoint(0) * 2.0f - a.rect.Centre();
        // The line is a z value for an opening along x, and an x value otherwise. Continuing the
        // example, 6 lies beyond 4, so the yaw is 90 and +z points to +x.
        float yaw = o.alongX ? (towards.z > o.line ? 0.0f : 180.0f) : (towards.x > o.line ? 90.0f : -90.0f);
        obj->transform().SetRotation(Quaternion::Euler(0, yaw, 0));
        auto* info = obj->AddComponent<PlanOpening>();
        info->kind = level::OpeningKindName(o.kind);
        info->width = o.width;
        info->height = o.height;
        info->sill = o.sill;
        info->roomA = a.name;
        info->roomB = o.roomB >= 0 ? plan_->rooms[static_cast<size_t>(o.roomB)].name : "";
        // Windows are added too; skipping any opening would shift the indices that doors are
        // looked up by.
        openings_.push_back(obj);
    }

    void MakeView(const level::View& v) {
        GameObject* obj = Child(root_.transform(), v.name);
        obj->transform().SetPosition(v.at);
        // The view direction is the difference of the two points, so they have to differ.
        obj->transform().SetRotation(Quaternion::LookRotation(v.lookAt - v.at));
        obj->AddComponent<Viewpoint>()->fieldOfView = v.fieldOfView;
    }

    // Street lamps every so often along a road, on its left side seen from its first point.
    void PlaceLamps(const level::Road& road, Transform& grounds) {
        if (road.lampPrefab.empty()) return;
        // Both next and walked are distances from the road's start, so the spacing carries on
        // around bends. With lampEvery 10 and segments of 12 and 10, lamps stand at 5 on the first
        // segment and at 15, which is 3 into the second; 25 is past the end.
        float next = road.lampEvery * 0.5f;
        float walked = 0;
        int n = 0;
        for (size_t i = 0; i + 1 < road.points.size(); ++i) {
            Vector3 a = road.points[i], b = road.points[i + 1];
            float len = (b - a).Magnitude();
            // Coinciding points have no direction, and dividing by their distance would spoil the
            // positions.
            if (len < 1e-4f) continue;
            Vector3 u = (b - a) / len;
            // The direction turned a quarter to the left on the ground: heading along +z gives -x.
            Vector3 left{-u.z, 0, u.x};
            // Only lampEvery moves next forward, so it must be above zero for this loop to end.
            while (next <= walked + len) {
                Vector3 p = a + u * (next - walked) + left * (road.width * 0.5f + road.lampOffset);
                // Lamps face the road.
                float yaw = std::atan2(-left.x, -left.z) * kRad2Deg;
                // Each lamp is written as a scene entry and built like the plan's props. Its
                // height is the level of the grounds, not that of the road's points, and n runs on
                // across segments, so names within a road don't repeat.
                std::ostringstream entry;
                entry << "prefab: \"" << road.lampPrefab << "\"\nname: \"" << road.name << "Lamp" << ++n
                      << "\"\nposition: [" << p.x << ", " << plan_->grounds.level << ", " << p.z << "]\nrotation: [0, "
                      << yaw << ", 0]\n";
                // The parsed node is handed to the build, and the entry is built from the
                // reference that Keep returns rather than from a local.
                const DataNode& node =
                    build_.Keep(ParseData(entry.str(), plan_->file + " (lamps of road '" + road.name + "')"));
                build_.BuildEntry(node, &grounds);
                next += road.lampEvery;
            }
            walked += len;
        }
    }

    GameObject& root_;
    SceneBuild& build_;
    Scene& scene_;
    std::shared_ptr<const Plan> plan_;
    std::shared_ptr<const level::Geometry> geometry_;
    bool exteriorOnly_;
    // Holds a reference to the file name inside plan_, so plan_ must be declared earlier and live
    // as long.
    Materials materials_;
    std::vector<GameObject*> storeys_;
    std::vector<GameObject*> rooms_;
    std::vector<GameObject*> openings_;
    std::map<std::string, GameObject*> groups_;
    std::map<std::string, GameObject*> shells_;
};

// Handles the scene key `plan`, given as a bare name or as a map with file and exterior. It reads
// the plan, derives its geometry, records both on the object and then builds the children.
void BuildPlanKey(GameObject& object, const DataNode& value, SceneBuild& build) {
    std::string name;
    bool exterior = false;
    if (value.IsScalar()) {
        name = value.Text();
    } else if (value.IsMap() && value["file"].IsScalar()) {
        // Unknown keys are refused, so a misspelt "exterior" is reported instead of quietly
        // building the whole interior.
        for (const auto& [key, v] : value.entries())
            if (key.Text() != "file" && key.Text() != "exterior")
                build.FailAt(key, &object, "unknown key '" + key.Text() + "' in 'plan' (known: file, exterior)");
        name = value["file"].Text();
        if (const DataNode& e = value["exterior"]) {
            std::optional<bool> b = e.Bool();
            // The value is dereferenced right after this, which relies on FailAt not returning.
            if (!b) build.FailAt(e, &object, "'exterior' is true or false");
            exterior = *b;
        }
    } else {
        build.FailAt(value, &object, "'plan' names a file under scenes/plans, or is {file: NAME, exterior: true}");
    }
    fs::path path = build.dataRoot() / "scenes" / "plans" / name;
    // The ending may be left out: "house" becomes "house.yaml", and "house.v2" becomes
    // "house.v2.yaml".
    if (path.extension() != ".yaml") path += ".yaml";
    std::error_code ec;
    // With the error code, a failed file system query counts as a missing plan and is reported at
    // the value in the scene file.
    if (!fs::exists(path, ec)) build.FailAt(value, &object, "no plan '" + name + "' (" + path.string() + ")");
    auto plan = std::make_shared<Plan>(level::ReadPlanFile(path));
    auto geometry = std::make_shared<level::Geometry>(level::BuildGeometry(*plan, exterior));
    // The component shares ownership of the plan and geometry, which therefore outlast the
    // temporary builder below.
    auto* info = object.AddComponent<LevelPlan>();
    info->file = path.string();
    info->exteriorOnly = exterior;
    info->plan = plan;
    info->geometry = geometry;
    PlanObjects(object, build, plan, geometry, exterior).Build();
}

// The opening an entry names: a path, or the name of an object that carries a PlanOpening.
GameObject* FindOpening(Scene& scene, const std::string& name) {
    // Any slash makes the name a path, and a leading one is dropped: "/House/Door" is looked up as
    // "House/Door".
    if (name.find('/') != std::string::npos) {
        GameObject* o = scene.FindAny(name[0] == '/' ? name.substr(1) : name);
        return o && o->GetComponent<PlanOpening>() ? o : nullptr;
    }
    // Objects of the same name without a PlanOpening are passed over. Among several openings of
    // one name the first found wins, so a path is needed to pick another.
    for (GameObject* o : scene.AllObjects())
        if (o->name == name && o->GetComponent<PlanOpening>()) return o;
    return nullptr;
}

// Handles the scene key `opening`, which moves the object into an opening. The opening must
// already be in the scene when this runs, so its plan has to be built earlier.
void OpeningKey(GameObject& object, const DataNode& value, SceneBuild& build) {
    if (!value.IsScalar()) build.FailAt(value, &object, "'opening' names an opening of a plan");
    const std::string& name = value.Text();
    GameObject* opening = FindOpening(build.scene(), name);
    if (!opening) build.FailAt(value, &object, "no opening '" + name + "' to put the door into");
    if (opening->GetComponent<PlanOpening>()->kind == "window")
        build.FailAt(value, &object, "opening '" + name + "' is a window");
    FitIntoOpening(object, *opening);
}

// The extent along x of a model's boxes, in the model's own space.
void ModelExtent(const GameObject& model, float& minX, float& maxX) {
    // The range starts inside out. If no mesh is found it stays that way, which is how the caller
    // recognises an empty model.
    minX = 1e9f, maxX = -1e9f;
    const Transform& root = model.transform();
    std::vector<const Transform*> stack{&root};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        for (Transform* c : t->children()) stack.push_back(c);
        auto* r = t->gameObject().GetComponent<MeshRenderer>();
        const MeshData* mesh = r ? BuiltinMesh(r->mesh) : nullptr;
        if (!mesh) continue;
        // The bits of i pick the corner: 5 is max x, min y, max z. All eight are needed because a
        // rotated part may reach furthest in x with any of them.
        for (int i = 0; i < 8; ++i) {
            Vector3 corner{(i & 1) ? mesh->boundsMax.x : mesh->boundsMin.x, (i & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                           (i & 4) ? mesh->boundsMax.z : mesh->boundsMin.z};
            // Going through world space and back into the root's space cancels the root's own
            // position, rotation and scale.
            Vector3 p = root.InverseTransformPoint(t->TransformPoint(corner));
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
    }
}

}  // namespace

// Makes the door a child of the opening, clears its pose, measures it, then stretches and shifts
// it to fill the width. Any position, rotation or scale the door had before is lost. An opening
// without a PlanOpening counts as 1 wide.
void FitIntoOpening(GameObject& door, GameObject& opening) {
    const auto* info = opening.GetComponent<PlanOpening>();
    float width = info ? info->width : 1.0f;
    constexpr float kGap = 0.05f;  // between the leaf and each side of the frame
    door.transform().SetParent(&opening.transform(), false);
    door.transform().SetLocalPosition({});
    door.transform().SetLocalRotation(Quaternion::identity());
    door.transform().SetLocalScale(Vector3::one());
    float minX, maxX;
    ModelExtent(door, minX, maxX);
    if (maxX < minX) return;  // nothing drawn: leave it at the opening's middle
    // The leaf is taken to reach from the model's origin toward the side where it extends further;
    // a short overhang on the other side is ignored.
    bool leafToPlusX = maxX >= -minX;
    float leaf = leafToPlusX ? maxX : -minX;
    float clear = width - 2 * kGap;
    // Only the width is stretched. In an opening 1 wide, 0.9 is clear, so a leaf of 0.8 is scaled
    // by 1.125. A leaf within one percent keeps its size, and a nearly flat one is not divided by.
    if (leaf > 0.01f && std::fabs(clear / leaf - 1) > 0.01f) door.transform().SetLocalScale({clear / leaf, 1, 1});
    // Moves the origin to the frame on the side the leaf starts from. For width 1 and a leaf
    // toward +x it sits at -0.45, and the 0.9 leaf ends at 0.45.
    door.transform().SetLocalPosition({leafToPlusX ? -width * 0.5f + kGap : width * 0.5f - kGap, 0, 0});
}

// The shared plan and geometry are not described as fields; BuildPlanKey sets them.
void LevelPlan::Describe(TypeBuilder<LevelPlan>& t) {
    t.Field("file", &LevelPlan::file);
    t.Field("exteriorOnly", &LevelPlan::exteriorOnly);
}

void PlanRoom::Describe(TypeBuilder<PlanRoom>& t) {
    t.Field("storey", &PlanRoom::storey);
    t.Field("min", &PlanRoom::min);
    t.Field("max", &PlanRoom::max);
    t.Field("floor", &PlanRoom::floor);
    t.Field("height", &PlanRoom::height);
}

void PlanOpening::Describe(TypeBuilder<PlanOpening>& t) {
    t.Field("kind", &PlanOpening::kind);
    t.Field("width", &PlanOpening::width);
    t.Field("height", &PlanOpening::height);
    t.Field("sill", &PlanOpening::sill);
    t.Field("roomA", &PlanOpening::roomA);
    t.Field("roomB", &PlanOpening::roomB);
}

void Viewpoint::Describe(TypeBuilder<Viewpoint>& t) { t.Field("fieldOfView", &Viewpoint::fieldOfView); }

// The two key handlers are local to this source, so scenes can reach them only once this has run.
void RegisterLevelTypes(TypeRegistry& r) {
    r.Register<LevelPlan>("LevelPlan");
    r.Register<PlanRoom>("PlanRoom");
    r.Register<PlanOpening>("PlanOpening");
    r.Register<Viewpoint>("Viewpoint");
    RegisterSceneKey("plan", BuildPlanKey);
    RegisterSceneKey("opening", OpeningKey);
}

}  // namespace engine
