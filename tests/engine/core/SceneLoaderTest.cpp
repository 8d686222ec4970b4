// Scene files: what a broken file says, prefabs with per-instance overrides, and the build list.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "CoreTestTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneLoader.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using coretest::CountOf;
using coretest::EventsOf;
using coretest::Probe;
using coretest::Recorder;
using Events = std::vector<std::string>;

// A data root in a fresh temporary folder, holding scenes/ and scenes/prefabs/.
class DataRoot {
public:
    // mkdtemp writes the generated name over the six X's, so it needs a writable string that ends
    // in them. It also creates the folder, under a name not yet taken, so runs side by side do not
    // meet. When it fails the constructor throws, and with no finished object the destructor does
    // not run.
    DataRoot() {
        std::string tmpl = (fs::temp_directory_path() / "duskhouse-core-test-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
        fs::create_directories(path_ / "scenes" / "prefabs");
    }
    // The error_code overload of remove_all keeps a failed cleanup from throwing, because an
    // exception leaving a destructor would end the whole test program.
    ~DataRoot() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // The folder part of the relative path must exist already, since opening a stream creates a
    // file but no directories. An existing file is replaced. The stream is a temporary that closes
    // at the end of the statement, so the text is in the file before the caller goes on to load
    // it.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A door written once: the Probe aims at the door's own hinge.
constexpr const char* kDoorPrefab = R"(prefab:
  name: Door
  tag: Door
  components:
    - Probe: {count: 1, text: closed, target: Hinge}
  children:
    - name: Hinge
      position: [0.5, 0, 0]
      components:
        - Recorder: {label: hinge}
)";

// Line 5 names a component type nobody registered.
constexpr const char* kBrokenPrefab = R"(prefab:
  name: Cupboard
  components:
    - Probe
    - Wardrobe
)";

constexpr const char* kLoopPrefab = R"(prefab:
  name: Loop
  children:
    - prefab: Loop
)";

// GoogleTest builds a new fixture object for each test, so the type registry and the temporary
// folder start fresh and go away with it. The coretest log is not a member and outlives a test,
// which is why SetUp has to empty it.
class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        coretest::RegisterCoreTestTypes(types_);
        coretest::Log().clear();
        // A scene entry finds a prefab by its file name: 'prefab: Broken' reads Broken.yaml. The
        // name inside the file is the one the object gets, so the error from that prefab speaks of
        // 'Cupboard'.
        root_.Write("scenes/prefabs/Door.yaml", kDoorPrefab);
        root_.Write("scenes/prefabs/Broken.yaml", kBrokenPrefab);
        root_.Write("scenes/prefabs/Loop.yaml", kLoopPrefab);
    }
    // The name broken.yaml is only a label for messages; the text comes from memory and no such
    // file is written. The data root is still needed, because prefabs named in the text are read
    // from it. A LoadError passes through to the test.
    void Load(Scene& scene, const std::string& text) {
        LoadSceneText(scene, text, "broken.yaml", root_.path(), types_);
    }
    TypeRegistry types_;
    DataRoot root_;
};

// One scene that must be refused, with two parts of the message to expect. Both are looked for as
// substrings, so a row need not repeat the full wording, and 'prefabs/Broken.yaml:5' matches
// whatever folder comes before it.
struct BrokenCase {
    const char* what;
    const char* text;
    const char* where;  // file, line and object path, as the message starts
    const char* says;
};

// Scenes where Button carries a Probe with the given inline fields, on line 4.
#define BUTTON_WITH(fields) "objects:\n  - name: Button\n    components:\n      - Probe: {" fields "}\n"

const BrokenCase kBroken[] = {
    {"unknown component type",
     "objects:\n  - name: Room\n    children:\n      - name: Lamp\n        components:\n          - Lantern: {}\n",
     "broken.yaml:6: object 'Room/Lamp': ", "unknown component type 'Lantern'"},
    {"unknown field",
     "objects:\n  - name: Room\n    components:\n      - Probe:\n          count: 3\n          colour: red\n",
     "broken.yaml:6: object 'Room': ", "component 'Probe' has no field 'colour'"},
    {"unknown operation in a binding", BUTTON_WITH("onClick: '/Button:Probe.Explode'"),
     "broken.yaml:4: object 'Button': ", "component 'Probe' has no operation 'Explode'"},
    {"binding to an unknown type", BUTTON_WITH("onClick: '/Button:Ghost.Poke'"), "broken.yaml:4: object 'Button': ",
     "unknown component type 'Ghost'"},
    {"binding to a type the target lacks", BUTTON_WITH("onClick: '/Button:Echo.Poke'"),
     "broken.yaml:4: object 'Button': ", "has no component 'Echo'"},
    {"binding argument of the wrong kind", BUTTON_WITH("onClick: {target: /Button, call: Probe.SetInt, arg: lots}"),
     "broken.yaml:4: object 'Button': ", "expected an integer"},
    {"fixed argument for an operation that takes none", BUTTON_WITH("onClick: {target: /Button, call: Probe.Poke, arg: 1}"),
     "broken.yaml:4: object 'Button': ", ""},
    {"binding without an operation", BUTTON_WITH("onClick: '/Button:Probe'"), "broken.yaml:4: object 'Button': ",
     "Type.Operation"},
    {"text for an int", BUTTON_WITH("count: many"), "broken.yaml:4: object 'Button': ",
     "field 'count' of 'Probe': expected an integer"},
    {"fraction for an int", BUTTON_WITH("count: 1.5"), "broken.yaml:4: object 'Button': ", "expected an integer"},
    {"number for a bool", BUTTON_WITH("flag: 7"), "broken.yaml:4: object 'Button': ", "expected true or false"},
    {"text for a float", BUTTON_WITH("amount: loud"), "broken.yaml:4: object 'Button': ", "expected a number"},
    {"list for a string", BUTTON_WITH("text: [a, b]"), "broken.yaml:4: object 'Button': ", "expected a string"},
    {"short vector", BUTTON_WITH("offset: [1, 2]"), "broken.yaml:4: object 'Button': ", "expected a list of 3 numbers"},
    {"vector of words", BUTTON_WITH("size2: [a, b]"), "broken.yaml:4: object 'Button': ", "expected numbers"},
    {"bad colour", BUTTON_WITH("tint: '#12345g'"), "broken.yaml:4: object 'Button': ", "expected a colour"},
    {"bad list element", BUTTON_WITH("numbers: [1, x]"), "broken.yaml:4: object 'Button': ", "expected an integer"},
    {"scalar for a list", BUTTON_WITH("numbers: 4"), "broken.yaml:4: object 'Button': ", "expected a list"},
    {"reference to a missing object", BUTTON_WITH("target: /Nowhere"), "broken.yaml:4: object 'Button': ",
     "no object at '/Nowhere'"},
    {"component reference to an object without it", BUTTON_WITH("recorder: /Button"),
     "broken.yaml:4: object 'Button': ", "no component of the referenced type"},
    {"unknown asset", BUTTON_WITH("asset: missing"), "broken.yaml:4: object 'Button': ", "unknown probe-asset 'missing'"},
    {"fields that are not a mapping", "objects:\n  - name: Room\n    components:\n      - Probe: [1, 2]\n",
     "broken.yaml:4: object 'Room': ", "must be a mapping"},
    {"two types in one entry", "objects:\n  - name: Room\n    components:\n      - {Probe: {}, Echo: {}}\n",
     "broken.yaml:4: object 'Room': ", "a component is 'Type'"},
    {"unknown object key", "objects:\n  - name: Room\n    colour: red\n", "broken.yaml:3: object 'Room': ",
     "unknown object key 'colour'"},
    {"layer out of range", "objects:\n  - name: Room\n    layer: 40\n", "broken.yaml:3: object 'Room': ",
     "layer 40 is outside 0-31"},
    {"unknown layer name", "objects:\n  - name: Room\n    layer: Ghosts\n", "broken.yaml:3: object 'Room': ",
     "unknown layer 'Ghosts'"},
    {"bad position", "objects:\n  - name: Room\n    position: [1, 2]\n", "broken.yaml:3: object 'Room': ",
     "expected a list of 3 numbers"},
    {"bad active flag", "objects:\n  - name: Room\n    active: maybe\n", "broken.yaml:3: object 'Room': ",
     "expected true or false"},
    {"object without a name", "objects:\n  - name: Room\n    children:\n      - tag: Lamp\n",
     "broken.yaml:4: object 'Room/?': ", "needs a 'name'"},
    {"unknown scene key", "object:\n  - name: Room\n", "broken.yaml:1: ", "unknown scene key 'object'"},
    {"no objects list", "description: empty\n", "broken.yaml:1: ", "missing 'objects' list"},
    {"objects not a list", "objects: {name: Room}\n", "broken.yaml:1: ", "'objects' must be a list"},
    {"unclosed bracket", "objects:\n  - name: Room\n    position: [1, 2\n  - name: Hall\n", "broken.yaml:", ""},
    {"unknown prefab", "objects:\n  - prefab: Window\n", "broken.yaml:2: ", "no prefab 'Window'"},
    {"override on a missing child", "objects:\n  - prefab: Door\n    set:\n      'Frame:Recorder': {label: x}\n",
     "broken.yaml:4: object 'Door': ", "no child 'Frame'"},
    {"override of a missing component", "objects:\n  - prefab: Door\n    set:\n      Echo: {pokes: 1}\n",
     "broken.yaml:4: object 'Door': ", "has no component 'Echo' to override"},
    {"override of an unknown field", "objects:\n  - prefab: Door\n    set:\n      Probe: {colour: red}\n",
     "broken.yaml:4: object 'Door': ", "component 'Probe' has no field 'colour'"},
    {"override of the wrong kind", "objects:\n  - prefab: Door\n    set:\n      Probe: {count: many}\n",
     "broken.yaml:4: object 'Door': ", "expected an integer"},
    {"edit of a missing child", "objects:\n  - prefab: Door\n    edit:\n      Frame: {active: false}\n",
     "broken.yaml:4: object 'Door': ", "no child 'Frame' to edit"},
    {"edit that swaps in a prefab", "objects:\n  - prefab: Door\n    edit:\n      Hinge: {prefab: Door}\n",
     "broken.yaml:4: object 'Door/Hinge': ", "'prefab' cannot be edited"},
    {"edit with a bad key", "objects:\n  - prefab: Door\n    edit:\n      Hinge: {colour: red}\n",
     "broken.yaml:4: object 'Door/Hinge': ", "unknown object key 'colour'"},
    {"parent that is not there yet", "objects:\n  - name: Note\n    parent: /Hall\n  - name: Hall\n",
     "broken.yaml:3: ", "no object at '/Hall'"},
    {"parent on a child entry", "objects:\n  - name: Hall\n    children:\n      - {name: Note, parent: /Hall}\n",
     "broken.yaml:4: ", "'parent' is for entries of the 'objects' list"},
    // Mistakes inside a prefab name the prefab's own file.
    {"broken prefab file", "objects:\n  - prefab: Broken\n", "prefabs/Broken.yaml:5: object 'Cupboard': ",
     "unknown component type 'Wardrobe'"},
    {"prefab containing itself", "objects:\n  - prefab: Loop\n", "prefabs/Loop.yaml:4: ", "nest too deep"},
};

#undef BUTTON_WITH

// The rows run in one test, and the checks inside the loop are non-fatal, so one wrong message
// does not hide the rows after it. SCOPED_TRACE adds the row's description to a failure, which
// would otherwise show only the message.
TEST_F(SceneFiles, EveryMistakeNamesTheFileTheLineAndTheObject) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.what);
        // Each row gets its own scene, so objects built before an error cannot affect the lookups
        // of the next row.
        Scene scene("broken", -1);
        try {
            Load(scene, c.text);
            // Reached only when Load returns normally. Without this line a mistake that the loader
            // accepts would pass the test unnoticed.
            ADD_FAILURE() << "loaded without an error";
        } catch (const LoadError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(c.where), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        } catch (const std::exception& e) {
            // Handlers are tried in order, so this one gets only what is not a LoadError. An error
            // from a lower layer that the loader lets through unchanged ends up here and fails the
            // row.
            ADD_FAILURE() << "not a LoadError: " << e.what();
        }
    }
}

// The scenes folder exists and only the file is absent, so it is the failed read that must come
// out as a LoadError. Just the type is checked here, not the wording.
TEST_F(SceneFiles, AMissingFileIsALoadError) {
    Scene scene("missing", -1);
    EXPECT_THROW(LoadSceneInto(scene, root_.path() / "scenes" / "nope.yaml", root_.path(), types_),
                 LoadError);
}

// Covers the short and long forms of the keys. A single number for scale applies to all three
// axes, so 2 becomes (2, 2, 2), while a list sets each axis. Rotation takes three Euler angles, as
// on Floor, or the four numbers of a quaternion, as on Lamp.
TEST_F(SceneFiles, ObjectKeysSetTheObjectAndItsTransform) {
    // This has to come before Load, because a layer name that is not defined is an error, as the
    // 'Ghosts' row of kBroken shows. Layer names are shared by the whole program and stay after
    // the test, so other tests should pick other numbers and names.
    Layers::Define(13, "Targets");  // a layer the game names
    Engine engine{EngineConfig{}};
    Scene& scene = engine.NewEmptyScene();
    Load(scene, R"(
objects:
  - name: Floor
    tag: Ground
    layer: Targets
    static: true
    position: [1, 2, 3]
    rotation: [0, 90, 0]
    scale: 2
    children:
      - name: Lamp
        layer: 9
        active: false
        scale: [1, 3, 1]
        rotation: [0, 0, 0, 1]
  - name: Wall
)");
    GameObject* floor = scene.FindAny("Floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->tag, "Ground");
    EXPECT_EQ(floor->layer, 13);
    EXPECT_TRUE(floor->isStatic);
    EXPECT_FALSE(scene.FindAny("Floor/Lamp")->isStatic) << "static is not inherited";
    EXPECT_EQ(floor->transform().localPosition(), (Vector3{1, 2, 3}));
    // The rotation is compared by the angle between the two quaternions, since rounding can make
    // the components differ slightly. The positions and scales are whole numbers that a float
    // holds exactly, so those can use equality.
    EXPECT_LT(Quaternion::Angle(floor->transform().localRotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(floor->transform().localScale(), (Vector3{2, 2, 2}));
    // FindAny takes a path of names from a root object, and it finds the lamp even though the file
    // made it inactive.
    GameObject* lamp = scene.FindAny("Floor/Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->layer, 9);
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_EQ(lamp->transform().localScale(), (Vector3{1, 3, 1}));
    // Lamp is a child and does not count as a root. The roots keep the order of the file, which
    // puts Wall at index 1.
    ASSERT_EQ(scene.rootObjects().size(), 2u);
    EXPECT_EQ(scene.rootObjects()[1]->name, "Wall");
}

// The names form a one-to-one table: a layer keeps its first name, and a name belongs to one
// layer. Repeating the same pair is accepted, so setup code may run more than once in a program.
TEST(LayerNames, AGameNamesEachLayerOnce) {
    Layers::Define(21, "Mirrors");
    Layers::Define(21, "Mirrors");  // again the same: harmless
    EXPECT_EQ(Layers::FromName("Mirrors"), 21);
    EXPECT_EQ(Layers::Name(21), "Mirrors");
    EXPECT_EQ(Layers::FromName("Ignore Raycast"), Layers::IgnoreRaycast) << "the engine's own";
    struct Case {
        int layer;
        const char* name;
    };
    // 21 already has another name, 'Mirrors' already belongs to 21, and Default is named by the
    // engine. 32 and -1 lie just outside the range 0 to 31.
    const Case refused[] = {{21, "Glass"},    {22, "Mirrors"}, {Layers::Default, "Floor"},
                            {32, "Beyond"},   {-1, "Below"},   {23, ""}};
    for (const Case& c : refused) {
        SCOPED_TRACE(std::to_string(c.layer) + " " + c.name);
        EXPECT_THROW(Layers::Define(c.layer, c.name), Layers::LayerError);
    }
    // A refused Define must leave the table as it was: after the attempt to call it 'Glass', layer
    // 21 is still 'Mirrors'.
    EXPECT_EQ(Layers::Name(21), "Mirrors");
    EXPECT_EQ(Layers::Name(22), "");
}

// Two instances of one prefab stand side by side, so a value leaking from one into the other, or
// into the prefab, would show. In 'set', a bare type means a component on the instance's root, and
// 'Hinge:Recorder' means the Recorder on its child Hinge.
TEST_F(SceneFiles, PrefabInstancesTakeTheirOverridesAndKeepTheRest) {
    Engine engine{EngineConfig{}};
    Scene& scene = engine.NewEmptyScene();
    Load(scene, R"(
objects:
  - name: Hall
    children:
      - prefab: Door
        name: FrontDoor
        position: [1, 0, 2]
        set:
          Probe: {count: 5}
          'Hinge:Recorder': {label: front-hinge}
      - prefab: Door
        components:
          - Echo
)");
    GameObject* front = scene.FindAny("Hall/FrontDoor");
    // This entry gives no name, so the object takes the prefab's own name, Door.
    GameObject* plain = scene.FindAny("Hall/Door");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(plain, nullptr);

    EXPECT_EQ(front->tag, "Door");
    EXPECT_EQ(front->transform().localPosition(), (Vector3{1, 0, 2}));
    Probe* fp = front->GetComponent<Probe>();
    ASSERT_NE(fp, nullptr);
    // An override replaces single fields, not the whole component: count goes from 1 to 5, while
    // text keeps the prefab's 'closed'.
    EXPECT_EQ(fp->count, 5);
    EXPECT_EQ(fp->text, "closed");
    // The prefab says 'target: Hinge' without a leading slash, which is looked up inside the
    // instance. Each door must therefore aim at its own hinge, even when the root was renamed to
    // FrontDoor and another Hinge exists next door.
    EXPECT_EQ(fp->target.get(), scene.FindAny("Hall/FrontDoor/Hinge"));
    EXPECT_EQ(front->transform().Find("Hinge")->gameObject().GetComponent<Recorder>()->label, "front-hinge");
    EXPECT_EQ(front->GetComponent<coretest::Echo>(), nullptr);

    // The other instance is the prefab as written, plus its own extra component.
    Probe* pp = plain->GetComponent<Probe>();
    ASSERT_NE(pp, nullptr);
    EXPECT_NE(pp, fp);
    EXPECT_EQ(pp->count, 1);
    EXPECT_EQ(pp->target.get(), scene.FindAny("Hall/Door/Hinge"));
    EXPECT_EQ(plain->transform().Find("Hinge")->gameObject().GetComponent<Recorder>()->label, "hinge");
    EXPECT_NE(plain->GetComponent<coretest::Echo>(), nullptr);
    // The tag is written only in the prefab and reaches both instances, whatever name they carry.
    EXPECT_EQ(scene.FindGameObjectsWithTag("Door").size(), 2u);

    // Loading builds objects without waking them; the overrides are in place by the first Awake.
    EXPECT_TRUE(coretest::Log().empty());
    // StartScene is what wakes the objects. The two Recorders log their Awake in the order of the
    // file, and the first already uses its overridden label, so overrides cannot be applied later
    // than this.
    engine.StartScene();
    EXPECT_EQ(coretest::Log(), (Events{"front-hinge.Awake", "hinge.Awake"}));
}

// Where 'set' changes component fields, 'edit' takes a child of the instance and applies object
// keys to it: here a position, a nested 'set' and an added child. Note uses 'parent' to go under
// an object that an earlier entry built. In the opposite order the load fails, as the '/Hall' row
// of kBroken shows.
TEST_F(SceneFiles, EditsChangeObjectsInsideAnInstanceAndParentPutsAnEntryUnderOne) {
    Engine engine{EngineConfig{}};
    Scene& scene = engine.NewEmptyScene();
    Load(scene, R"(
objects:
  - name: House
    children:
      - prefab: Door
        name: FrontDoor
        edit:
          Hinge:
            position: [0.4, 0, 0]
            set:
              Recorder: {label: edited}
            children:
              - name: Latch
  - name: Note
    parent: /House/FrontDoor
    position: [0, 1, 0]
)");
    GameObject* hinge = scene.FindAny("House/FrontDoor/Hinge");
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->transform().localPosition(), (Vector3{0.4f, 0, 0}));
    EXPECT_EQ(hinge->GetComponent<Recorder>()->label, "edited");
    EXPECT_NE(scene.FindAny("House/FrontDoor/Hinge/Latch"), nullptr);
    // The prefab's own reference still points at the edited child.
    EXPECT_EQ(scene.FindAny("House/FrontDoor")->GetComponent<Probe>()->target.get(), hinge);
    GameObject* note = scene.FindAny("House/FrontDoor/Note");
    ASSERT_NE(note, nullptr);
    // Note is written at the top level but ends up under FrontDoor, so House is the only root
    // left.
    EXPECT_EQ(scene.rootObjects().size(), 1u);
    // The position in the entry is local to the new parent, not a place in the world.
    EXPECT_EQ(note->transform().localPosition(), (Vector3{0, 1, 0}));
}

// ---- Build list ---------------------------------------------------------------------------------

class BuildList : public SceneFiles {
protected:
    // The base SetUp comes first because it empties the log and writes the prefabs. The order in
    // build.yaml gives the numbers, so zero.yaml is 0 and one.yaml is 1, and its entries are
    // relative to the scenes folder. Each scene holds one Recorder with its own label, so a log
    // line tells which scene it came from.
    void SetUp() override {
        SceneFiles::SetUp();
        root_.Write("scenes/build.yaml", "scenes:\n  - zero.yaml\n  - one.yaml\n");
        root_.Write("scenes/zero.yaml", "objects:\n  - name: Zero\n    components:\n      - Recorder: {label: zero}\n");
        root_.Write("scenes/one.yaml", "objects:\n  - name: One\n    components:\n      - Recorder: {label: one}\n");
    }
    // Points an engine at the temporary folder. The files must be written before the engine is
    // built from this, because the scene count is expected to be right straight after
    // construction.
    EngineConfig Config() const {
        EngineConfig c;
        c.dataRoot = root_.path();
        return c;
    }
};

// Logs which scene each drawn picture shows.
struct DrawLog : EngineSystem {
    // front() needs at least one root object, so this system fits only scenes that are not empty.
    // The name of the first root stands for the scene, as each listed scene has just one.
    void Draw(Scene& scene) override { coretest::Log().push_back("draw " + scene.rootObjects().front()->name); }
};

// LoadSceneNow switches at once, while SceneManager::LoadScene only asks for a change that the end
// of the frame carries out. The log checks the exact order of the handover.
TEST_F(BuildList, LoadingByNumberReplacesTheSceneAtTheEndOfTheFrame) {
    Engine engine(Config());
    // The engine loads with its own registry, not with the fixture's types_, so the test types
    // have to be registered here before the first scene is loaded.
    coretest::RegisterCoreTestTypes(engine.types());
    engine.AddSystem(std::make_unique<DrawLog>());
    EXPECT_EQ(engine.sceneCount(), 2);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    engine.LoadSceneNow(0);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    // A Ref turns false once its object is destroyed, so it can be tested after the change, when a
    // plain pointer would dangle.
    Ref<GameObject> zero = engine.activeScene()->Find("Zero");
    ASSERT_TRUE(zero);
    // Runs zero's first frame now, so that its Start is over and does not appear in the log of the
    // last frame below.
    engine.Frame(0.001f);

    SceneManager::LoadScene(1);
    EXPECT_TRUE(engine.sceneChangePending());
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0) << "nothing changes before the frame ends";
    coretest::Log().clear();
    engine.Frame(0.001f);
    // The old scene ran its whole last frame and drew it (that picture stays up while the next scene
    // loads), then was destroyed; the new one woke but did not update or draw yet.
    EXPECT_EQ(coretest::Log(),
              (Events{"zero.Update", "zero.LateUpdate", "draw Zero", "zero.OnDestroy", "one.Awake"}));
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    EXPECT_FALSE(zero);
    EXPECT_NE(engine.activeScene()->Find("One"), nullptr);
    EXPECT_FALSE(engine.sceneChangePending());
    coretest::Log().clear();
    // The new scene woke in the previous frame but gets its Start only now, just before its first
    // Update.
    engine.Frame(0.001f);
    EXPECT_EQ(coretest::Log(), (Events{"one.Start", "one.Update", "one.LateUpdate", "draw One"}));
}

// A scene loaded by path is still matched against the build list: one.yaml is the second entry and
// reports 1. The file extra.yaml is not listed, so it reports -1.
TEST_F(BuildList, AFileInTheListKeepsItsNumberAndOneOutsideHasNone) {
    Engine engine(Config());
    coretest::RegisterCoreTestTypes(engine.types());
    engine.LoadSceneFileNow(root_.path() / "scenes" / "one.yaml");
    EXPECT_EQ(engine.activeScene()->buildIndex(), 1);
    root_.Write("scenes/extra.yaml", "objects:\n  - name: Extra\n");
    engine.LoadSceneFileNow(root_.path() / "scenes" / "extra.yaml");
    EXPECT_EQ(engine.activeScene()->buildIndex(), -1);
    // With two entries the valid numbers are 0 and 1, so 2 is the first one past the end. -1 marks
    // a scene outside the list and is not accepted as a number to load.
    EXPECT_THROW(engine.LoadSceneNow(2), LoadError);
    EXPECT_THROW(engine.LoadSceneNow(-1), LoadError);
}

}  // namespace
