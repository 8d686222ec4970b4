// The type registry: fields set by name from scene text, operations called by name, bindings.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "CoreTestTypes.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"

namespace {

using namespace engine;
using coretest::CodeScene;
using coretest::Echo;
using coretest::Probe;
using coretest::ProbeAsset;
using coretest::Recorder;

// Host carries a Probe whose fields the case sets; Other and Host/Child are reference targets.
std::string HostScene(const std::string& probeFields) {
    // The argument lands inside the braces of a YAML mapping, so it may hold several fields parted
    // by commas: "count: -12" gives "Probe: {count: -12}". Other carries both a Recorder and a
    // Probe, so that either kind of component reference can resolve to it, and Child has a
    // Recorder to serve as a target by relative path.
    return "objects:\n"
           "  - name: Host\n"
           "    components:\n"
           "      - Probe: {" + probeFields + "}\n"
           "    children:\n"
           "      - name: Child\n"
           "        components: [Recorder]\n"
           "  - name: Other\n"
           "    components:\n"
           "      - Recorder: {label: other}\n"
           "      - Probe\n";
}

// Loads the text into a fresh scene and keeps the two Probes: host has the fields under test, and
// other receives the calls its bindings make.
struct Loaded : CodeScene {
    explicit Loaded(const std::string& probeFields) {
        LoadSceneText(scene, HostScene(probeFields), "fields.yaml", {}, engine.types());
        // The result of Find is used unchecked, so the scene text must always hold active objects
        // called Host and Other.
        host = scene.Find("Host")->GetComponent<Probe>();
        other = scene.Find("Other")->GetComponent<Probe>();
    }
    // These initialisers run before the constructor's body, so the pointers assigned there stand.
    Probe* host = nullptr;
    Probe* other = nullptr;
};

// One row is a round trip: the value goes in as scene text and comes out through the field's
// getter as printed text, so that numbers, colours and references can share one comparison.
struct FieldCase {
    const char* field;
    const char* yaml;      // the value as a scene writes it
    const char* readBack;  // the field read back through the registry, printed
};

TEST(Registry, EveryFieldKindIsSetFromSceneText) {
    // A few results are derived. A colour of three numbers gets alpha 1, and the hex pair 80 is
    // 128 of 255, or 0.50196. References print as the path of the object they reach, so "Child",
    // looked up from Host, reads back as "Host/Child".
    const FieldCase cases[] = {
        {"flag", "true", "true"},
        {"flag", "off", "false"},
        {"count", "-12", "-12"},
        {"amount", "2.5", "2.5"},
        {"amount", "3", "3"},  // an integer is a fine number
        {"text", "'hello, house'", "hello, house"},
        {"text", "''", ""},
        {"size2", "[1, 2]", "(1, 2)"},
        {"offset", "[1, -2, 3.5]", "(1, -2, 3.5)"},
        {"tint", "[0.5, 0.25, 1]", "(0.5, 0.25, 1, 1)"},
        {"tint", "'#ff000080'", "(1, 0, 0, 0.501960814)"},
        {"numbers", "[3, 1, 2]", "[3, 1, 2]"},
        {"numbers", "[]", "[]"},
        {"target", "/Other", "Other"},
        {"target", "Child", "Host/Child"},  // relative to the owner
        {"target", ".", "Host"},
        {"target", "null", "null"},
        {"recorder", "/Other", "Other"},
        {"recorder", "Child", "Host/Child"},
        {"targets", "[/Other, Child, /Host]", "[Other, Host/Child, Host]"},
        {"onClick", "'/Other:Probe.Poke'", "Other:Probe.Poke"},
        {"enabled", "false", "false"},  // every component has it
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + ": " + c.yaml);
        // A new scene for each row, so no value set by an earlier row can pass for this one's.
        Loaded f(std::string(c.field) + ": " + c.yaml);
        ASSERT_NE(f.host, nullptr);
        const FieldInfo* info = f.host->type()->FindField(c.field);
        // The next line follows the pointer, so an unknown field has to stop here. The ASSERT ends
        // the whole test, not just this row.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->get(*f.host).ToString(), c.readBack);
    }
}

TEST(Registry, RotationsAndHexColoursConvert) {
    // Three numbers are read as Euler angles in degrees, four as a quaternion.
    Loaded euler("turn: [0, 90, 0]");
    EXPECT_LT(Quaternion::Angle(euler.host->turn, Quaternion::Euler(0, 90, 0)), 0.01f);
    Loaded quat("turn: [0, 0, 2, 2]");  // x, y, z, w; normalised on the way in
    // (0,0,2,2) has length 2.828 and normalises to (0,0,0.7071,0.7071), which is a turn of 90
    // degrees about z.
    EXPECT_LT(Quaternion::Angle(quat.host->turn, Quaternion::AngleAxis(90, Vector3::forward())), 0.01f);
    Loaded hex("tint: '#ffd8a0'");
    EXPECT_FLOAT_EQ(hex.host->tint.r, 1.0f);
    // The pairs ff, d8 and a0 are 255, 216 and 160. With no fourth pair the alpha is 1.
    EXPECT_FLOAT_EQ(hex.host->tint.g, 216.0f / 255.0f);
    EXPECT_FLOAT_EQ(hex.host->tint.b, 160.0f / 255.0f);
    EXPECT_FLOAT_EQ(hex.host->tint.a, 1.0f);
}

TEST(Registry, ComponentReferencesPointAtTheComponentOnTheNamedObject) {
    Loaded f("recorder: /Other, target: /Other");
    // Both fields were given the same path; the type of the field decides whether it holds the
    // object or the component on it.
    EXPECT_EQ(f.host->recorder.get(), f.scene.Find("Other")->GetComponent<Recorder>());
    EXPECT_EQ(f.host->target.get(), f.scene.Find("Other"));
    // References are handles: destroying the target clears them.
    f.engine.StartScene();
    f.scene.Destroy(f.scene.Find("Other"));
    // Destroy takes effect at the end of a frame, so the handles would still be set without this
    // step.
    f.engine.Frame(0.001f);
    EXPECT_FALSE(f.host->recorder);
    EXPECT_FALSE(f.host->target);
}

TEST(Registry, AssetsLoadThroughTheirKindsLoaderOnce) {
    Loaded f("asset: lamp-hum");
    ASSERT_NE(f.host->asset, nullptr);
    EXPECT_EQ(f.host->asset->name, "lamp-hum");
    // A second use of the same name shares the loaded asset.
    auto again = f.engine.types().LoadAsset(ProbeAsset::kAssetKind, "lamp-hum");
    // Compares addresses, as equal names alone would not show that the asset is shared.
    EXPECT_EQ(again.get(), f.host->asset.get());
    // An explicit null is accepted as a value and leaves the reference empty.
    Loaded none("asset: null");
    EXPECT_EQ(none.host->asset, nullptr);
}

TEST(Registry, AssetSourcesComeBeforeTheKindsLoaderInTheOrderAdded) {
    Engine engine{EngineConfig{}};
    TypeRegistry& types = engine.types();
    coretest::RegisterCoreTestTypes(types);
    // The number in loads marks who made the asset: 10 and 20 for the two sources, 30 for the
    // replacement below, and 1 for the kind's own loader.
    auto made = [](int loads) {
        auto a = std::make_shared<ProbeAsset>();
        a->loads = loads;
        return a;
    };
    // Both sources write to this by reference, recording the order in which they are asked.
    std::vector<std::string> asked;
    types.AddAssetSource(ProbeAsset::kAssetKind, "first", [&](const std::string& n) -> std::shared_ptr<Asset> {
        asked.push_back("first " + n);
        return n == "both" || n == "first" ? made(10) : nullptr;
    });
    types.AddAssetSource(ProbeAsset::kAssetKind, "second", [&](const std::string& n) -> std::shared_ptr<Asset> {
        asked.push_back("second " + n);
        return n == "both" || n == "second" ? made(20) : nullptr;
    });
    // The result is followed without a check, so it suits only names that some source or the
    // loader can supply.
    auto loads = [&](const std::string& n) {
        return std::static_pointer_cast<ProbeAsset>(types.LoadAsset(ProbeAsset::kAssetKind, n))->loads;
    };
    EXPECT_EQ(loads("both"), 10);
    EXPECT_EQ(loads("second"), 20);
    EXPECT_EQ(loads("neither"), 1) << "the kind's loader has what no source has";
    // The search stops at the first source that answers, so "both" never reaches the second one. A
    // null answer passes the question on, which gives two entries each for "second" and "neither".
    EXPECT_EQ(asked, (std::vector<std::string>{"first both", "first second", "second second", "first neither",
                                               "second neither"}));
    // Replaced under its name: the new one answers, in the old one's place.
    types.AddAssetSource(ProbeAsset::kAssetKind, "first", [&](const std::string&) { return made(30); });
    // "second" was loaded above with the value 20. Without clearing the cache that asset would
    // come back and the new source would not be asked.
    types.ClearAssetCache();
    EXPECT_EQ(loads("second"), 30);
}

TEST(Registry, BindingsCallOperationsWithAFixedOrAnEventArgument) {
    // The check looks at the Probe on Other after the call. An empty eventArgument stands for an
    // event that carries no value.
    struct Case {
        const char* binding;
        Value eventArgument;
        std::function<bool(const Probe&)> check;
    };
    // 0.5 and 0.75 are exact in binary, so comparing floats with == holds here. The text '2:35' is
    // quoted so that YAML keeps it as a string.
    const Case cases[] = {
        {"'/Other:Probe.Poke'", {}, [](const Probe& p) { return p.pokes == 1; }},
        {"{target: /Other, call: Probe.SetInt, arg: 5}", {}, [](const Probe& p) { return p.lastInt == 5; }},
        {"{target: /Other, call: Probe.SetFloat, arg: 0.5}", {}, [](const Probe& p) { return p.lastFloat == 0.5f; }},
        {"{target: /Other, call: Probe.SetBool, arg: true}", {}, [](const Probe& p) { return p.lastBool; }},
        {"{target: /Other, call: Probe.SetString, arg: '2:35'}", {},
         [](const Probe& p) { return p.lastString == "2:35"; }},
        // No fixed argument: the event's own value goes through (a slider's value, a toggle's state).
        {"'/Other:Probe.SetFloat'", Value(0.75f), [](const Probe& p) { return p.lastFloat == 0.75f; }},
        {"'/Other:Probe.SetInt'", Value(3), [](const Probe& p) { return p.lastInt == 3; }},
        // A fixed argument wins over the event's.
        {"{target: /Other, call: Probe.SetInt, arg: 9}", Value(3), [](const Probe& p) { return p.lastInt == 9; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        Loaded f(std::string("onClick: ") + c.binding);
        // The return value alone would not show that the argument arrived, so the receiving Probe
        // is checked as well.
        EXPECT_TRUE(Invoke(f.host->onClick, c.eventArgument));
        EXPECT_TRUE(c.check(*f.other));
    }
}

TEST(Registry, InvokeReportsAGoneTargetOrAMissingOperation) {
    Loaded f("onClick: '/Other:Probe.Poke'");
    // A copy, so that the intact binding is still there for the last check.
    EventBinding wrongOp = f.host->onClick;
    wrongOp.operation = "Vanish";
    EXPECT_FALSE(Invoke(wrongOp));
    EventBinding wrongType = f.host->onClick;
    // Echo is a registered type and does answer Poke, but Other has no Echo component, so the call
    // still has nowhere to go.
    wrongType.component = "Echo";
    EXPECT_FALSE(Invoke(wrongType));

    f.engine.StartScene();
    f.scene.Destroy(f.scene.Find("Other"));
    f.engine.Frame(0.001f);
    // The operation and the type are valid here; it is the target's handle that has gone empty,
    // and Invoke has to notice that before following it.
    EXPECT_FALSE(Invoke(f.host->onClick));
}

TEST(Registry, CreatesByNameAndSendsMessagesToEveryComponentThatAnswers) {
    CodeScene f;
    GameObject* o = f.scene.CreateGameObject("Box");
    Component* made = o->AddComponent("Probe");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Probe*>(made), nullptr);
    // A component points at the registry's own entry, so type pointers can be compared directly.
    EXPECT_EQ(made->type(), f.engine.types().Find("Probe"));
    EXPECT_EQ(o->AddComponent("NoSuchComponent"), nullptr);
    auto* echo = o->AddComponent<Echo>();
    EXPECT_EQ(echo->type()->name, "Echo") << "AddComponent<T> finds T's registration";

    // The result counts the components that answered: Probe and Echo both have Poke, while
    // SetString below is known to the Probe alone.
    EXPECT_EQ(o->SendMessage("Poke"), 2);
    EXPECT_EQ(static_cast<Probe*>(made)->pokes, 1);
    EXPECT_EQ(echo->pokes, 1);
    EXPECT_EQ(o->SendMessage("SetString", Value("note")), 1);
    EXPECT_EQ(static_cast<Probe*>(made)->lastString, "note");
    EXPECT_EQ(o->SendMessage("Nobody"), 0);

    // A destroyed component stops answering at once.
    f.scene.Destroy(echo);
    // No frame has run, so the Echo still exists in memory; the message has to skip it because it
    // is marked for removal.
    EXPECT_EQ(o->SendMessage("Poke"), 1);
}

// ---- Registration -------------------------------------------------------------------------------

// Describe is optional: a component without one has the field every component has, and nothing else.
struct Plain : Component {
    // Not described, so it must not turn up among the type's fields.
    int hidden = 0;
};
// Two mistakes a Describe can make, each caught while the type registers.
struct FieldTwice : Component {
    // Two separate members under one name: the clash lies in the registered name, not in the
    // member behind it.
    int a = 0, b = 0;
    static void Describe(TypeBuilder<FieldTwice>& t) {
        t.Field("speed", &FieldTwice::a);
        t.Field("speed", &FieldTwice::b);
    }
};
struct OperationTwice : Component {
    void First() {}
    void Second() {}
    static void Describe(TypeBuilder<OperationTwice>& t) {
        t.Op("Go", &OperationTwice::First);
        t.Op("Go", &OperationTwice::Second);
    }
};
// A base-class field is listed once, by the helper the derived type's Describe calls.
struct EnabledAgain : Component {
    // The registration adds "enabled" to each type by itself, as Plain shows, so naming it here
    // makes a second one.
    static void Describe(TypeBuilder<EnabledAgain>& t) { t.Field("enabled", &Component::enabled); }
};

TEST(Registry, RegisteringAClassAgainUnderItsNameIsHarmless) {
    TypeRegistry r;
    const TypeInfo& first = r.Register<Probe>("Probe");
    const TypeInfo& again = r.Register<Probe>("Probe");
    // The same address means the second call returned the existing entry, so pointers to it taken
    // earlier stay good.
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(r.Names(), std::vector<std::string>{"Probe"});
    EXPECT_EQ(first.fields.size(), again.fields.size());
}

TEST(Registry, ANameOrAClassGivenTwiceIsAnError) {
    TypeRegistry r;
    r.Register<Probe>("Probe");
    // Names and classes pair up one to one. This line breaks the rule from the side of the name,
    // the next from the side of the class.
    EXPECT_THROW(r.Register<Echo>("Probe"), RegistryError) << "a second class under a taken name";
    EXPECT_THROW(r.Register<Probe>("Probe2"), RegistryError) << "a class under a second name";
    // A failed attempt must not disturb what was there: the name still leads to the first class,
    // and the second name was not entered.
    EXPECT_EQ(r.Find("Probe")->cppType, std::type_index(typeid(Probe)));
    EXPECT_EQ(r.Find("Probe2"), nullptr);
}

TEST(Registry, DescribeIsOptional) {
    TypeRegistry r;
    const TypeInfo& plain = r.Register<Plain>("Plain");
    ASSERT_EQ(plain.fields.size(), 1u);
    EXPECT_EQ(plain.fields[0].name, "enabled");
    EXPECT_TRUE(plain.operations.empty());
    // The type can still be created by name; leaving out Describe costs only the fields and
    // operations.
    EXPECT_TRUE(plain.create);
}

TEST(Registry, AFieldOrOperationDeclaredTwiceStopsTheRegistrationAndNamesIt) {
    struct Case {
        const char* what;
        std::function<void(TypeRegistry&)> registerIt;
        const char* says;
    };
    const Case cases[] = {
        {"field", [](TypeRegistry& r) { r.Register<FieldTwice>("FieldTwice"); },
         "type 'FieldTwice' declares the field 'speed' twice"},
        {"operation", [](TypeRegistry& r) { r.Register<OperationTwice>("OperationTwice"); },
         "type 'OperationTwice' declares the operation 'Go' twice"},
        {"the base field", [](TypeRegistry& r) { r.Register<EnabledAgain>("EnabledAgain"); },
         "type 'EnabledAgain' declares the field 'enabled' twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh registry for each case, so the check for leftovers speaks of this registration
        // alone.
        TypeRegistry r;
        try {
            c.registerIt(r);
            // Reached only when nothing was thrown; without it a registration that wrongly
            // succeeds could pass this block unnoticed.
            ADD_FAILURE() << "registered";
        } catch (const RegistryError& e) {
            EXPECT_EQ(std::string(e.what()), c.says);
        }
        EXPECT_TRUE(r.Names().empty()) << "nothing half-registered is left behind";
    }
}

TEST(Registry, EachEngineHasItsOwnTypes) {
    CodeScene withTypes;  // registers the core test types into its own engine
    Engine bare{EngineConfig{}};
    EXPECT_NE(withTypes.engine.types().Find("Probe"), nullptr);
    EXPECT_EQ(bare.types().Find("Probe"), nullptr);
    GameObject* o = bare.NewEmptyScene().CreateGameObject("Box");
    EXPECT_EQ(o->AddComponent("Probe"), nullptr) << "unknown by name to this engine";
    // The typed form needs no registration, but the component then has no type information, so
    // code that reads type() must allow for null.
    EXPECT_EQ(o->AddComponent<Probe>()->type(), nullptr) << "made in code, but not reachable by name";
    bare.types().Register<Echo>("Probe");  // the name is free here, whatever the other engine holds
    // The same name now creates an Echo in this engine, while the other engine's "Probe" stays as
    // it was.
    EXPECT_EQ(o->AddComponent("Probe")->type()->cppType, std::type_index(typeid(Echo)));
}

}  // namespace
