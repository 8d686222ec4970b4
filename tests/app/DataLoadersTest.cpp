// Every loader of data files reads through the one data reader: each refuses aliases, repeated keys
// and runaway nesting with its own error type, naming the file and the line.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/Modules.h"
#include "engine/animation/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Material.h"
#include "game/text/TextTable.h"

namespace fs = std::filesystem;

namespace {

// Writes small faulty YAML files into a scratch data tree, loads them through the scene, build
// list, animator, material and text table loaders, and compares the error messages. The fixture
// supplies the folder and a registry of component types; Write puts a file in place and LoadScene
// reads one into a throwaway scene. Both tests are loops over a table of cases, and Thrown delays
// each load of the first table until the loop reaches it. SetUp makes the folder and TearDown
// removes it, so no file passes from one test to the next.
class DataLoaders : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterModuleTypes(types_);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root_ = fs::temp_directory_path() / ("dusk-loaders-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "scenes" / "prefabs");
        fs::create_directories(root_ / "data" / "animation");
        fs::create_directories(root_ / "data" / "text");
    }
    void TearDown() override { fs::remove_all(root_); }

    // The temporary stream is closed at the end of its statement, so the text is on disk before
    // the path is returned. An existing file is replaced. The parent folder must already exist,
    // since ofstream creates none.
    fs::path Write(const std::string& relative, const std::string& text) {
        fs::path p = root_ / relative;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // The scene is discarded on return; callers care only about what the load throws.
    void LoadScene(const fs::path& file) {
        engine::Scene scene("s", -1, &types_);
        engine::LoadSceneInto(scene, file, root_, types_);
    }

    engine::TypeRegistry types_;
    fs::path root_;
};

// Runs `load` and returns the message of the E it throws; any other outcome fails the test.
template <class E>
std::function<std::string()> Thrown(std::function<void()> load) {
    // `load` is captured by copy because the returned function outlives this call.
    return [load] {
        try {
            load();
        } catch (const E& e) {
            return std::string(e.what());
        } catch (const std::exception& e) {
            // ADD_FAILURE records the failure and carries on, so a string must still be returned;
            // the empty one then fails the caller's search for the message as well.
            ADD_FAILURE() << "an exception of another type: " << e.what();
            return std::string();
        }
        ADD_FAILURE() << "loaded";
        return std::string();
    };
}

// Nested(2) gives "a: [[]]". The brackets balance, so depth is the only thing wrong with the text.
// A negative depth would turn into a huge size_t.
std::string Nested(int depth) {
    return "a: " + std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']') + "\n";
}

TEST_F(DataLoaders, EachRefusesWhatTheReaderRefusesWithItsOwnError) {
    struct Case {
        const char* what;
        std::function<std::string()> error;
        std::string says;  // after the file's path
    };
    const std::string alias = "objects:\n  - &room {name: Hall}\n  - *room\n";
    // The lambdas write their files only when called, so the two cases that share
    // scenes/build.yaml each see their own text. They capture by reference and must not outlive
    // this test.
    const Case cases[] = {
        {"scene with an alias", Thrown<engine::LoadError>([&] { LoadScene(Write("scenes/a.yaml", alias)); }),
         "scenes/a.yaml:3: aliases (*room) are not allowed"},
        {"prefab with a repeated key", Thrown<engine::LoadError>([&] {
             Write("scenes/prefabs/p.yaml", "prefab:\n  name: Box\n  tag: A\n  tag: B\n");
             // The scene itself is well formed; the error has to name the prefab file it pulls in.
             LoadScene(Write("scenes/uses.yaml", "objects:\n  - prefab: p\n"));
         }),
         "scenes/prefabs/p.yaml:4: key 'tag' given twice (first on line 3)"},
        {"build list nested too deep", Thrown<engine::LoadError>([&] {
             Write("scenes/build.yaml", "scenes:\n  - " + std::string(80, '[') + std::string(80, ']') + "\n");
             engine::ReadBuildList(root_);
         }),
         "scenes/build.yaml:2: nests deeper than 64 levels"},
        {"build list that is a single word", Thrown<engine::LoadError>([&] {
             Write("scenes/build.yaml", "menu.yaml\n");
             engine::ReadBuildList(root_);
         }),
         "scenes/build.yaml:1: expected a 'scenes' list"},
        {"controller with a repeated key", Thrown<engine::LoadError>([&] {
             engine::AnimatorController::LoadFile(
                 Write("data/animation/c.yaml", "states:\n  - {name: A}\nstates:\n  - {name: B}\n").string());
         }),
         "data/animation/c.yaml:3: key 'states' given twice"},
        {"controller based on itself", Thrown<engine::LoadError>([&] {
             // The base named here is the file itself, so following it would never end without a
             // limit on the chain.
             engine::AnimatorController::LoadFile(
                 Write("data/animation/loop.yaml", "base: loop\nstates:\n  - {name: A}\n").string());
         }),
         "data/animation/loop.yaml:1: bases nest too deep"},
        {"material with an alias", Thrown<engine::ValueError>([&] {
             // The colour is quoted because an unquoted # after a space starts a YAML comment.
             // This loader's error type is ValueError, not LoadError.
             engine::Material::FromFile(Write("m.yaml", "baseColor: &c '#ff0000'\nemission: *c\n"), root_);
         }),
         "m.yaml:2: aliases (*c) are not allowed"},
        {"text table nested too deep", Thrown<TextTableError>([&] {
             Write("data/text/fields.yaml", Nested(100));
             // Load is given the folder, yet the message must name the file inside it.
             TextTable::Load(root_ / "data" / "text");
         }),
         "data/text/fields.yaml:1: nests deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = c.error();
        // Joining puts the scratch folder in front of the relative path that opens `says`, so the
        // full path is checked along with the line. A `says` that began with a slash would replace
        // root_ instead.
        EXPECT_NE(message.find((root_ / c.says).string()), std::string::npos) << message;
    }
}

TEST_F(DataLoaders, SceneValuesMustBeWhatTheFieldCanHold) {
    // Asset names become paths under the running engine's data folder.
    engine::Engine running(engine::EngineConfig{root_});
    ASSERT_EQ(::mkfifo((root_ / "pipe.wav").c_str(), 0600), 0);
    // Looking up such a name can fail with a system error rather than a plain "not there"; the
    // cases using it expect the loader's usual message all the same.
    const std::string tooLong(300, 'x');  // longer than a file name may be
    struct Case {
        std::string component;
        const char* says;
    };
    // 4294967296 is 2^32, which would become 0 if cut to 32 bits. 1e300 fits a double but is far
    // above the largest float, about 3.4e38.
    const Case cases[] = {
        {"MeshRenderer: {mesh: cub}", "field 'mesh' of 'MeshRenderer': unknown mesh 'cub' (box, cube"},
        {"ParticleSystem: {maxParticles: 4294967296}", "4294967296 is out of range for an int"},
        {"Light: {intensity: 1e300}", "is out of range for a float"},
        {"Light: {intensity: .nan}", "expected a number"},
        {"MeshRenderer: {materials: [" + tooLong + "]}", "unknown word"},
        {"Animator: {runtimeAnimatorController: " + tooLong + "}", "no animation controller"},
        // Reading a pipe would wait for a writer for ever.
        {"AudioSource: {clip: pipe.wav}", "pipe.wav: not a sound file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        fs::path file =
            Write("scenes/v.yaml",
                  std::string("objects:\n  - name: Thing\n    components:\n      - ") + c.component + "\n");
        // Only LoadError is caught. An exception of another type leaves the test body, and
        // GoogleTest reports it as a failure without running the remaining cases.
        try {
            LoadScene(file);
            ADD_FAILURE() << "loaded";
        } catch (const engine::LoadError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string() + ":4: object 'Thing': "), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

}  // namespace
