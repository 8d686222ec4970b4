// The executable in a window: a script drives real frames and takes pictures of them, and a machine
// without a sound card hears about it in one line of ours.

#include <gtest/gtest.h>

#include "RunGame.h"
#include "engine/render/TextureImage.h"

namespace fs = std::filesystem;
using gametest::GameRun;
using gametest::RunGame;
using gametest::Scratch;

namespace {

const std::string kHouse = std::string(DUSK_SOURCE_ROOT) + "/scenes/test/house.yaml";

// Only our own line may be said about a missing sound card; with one there is nothing to say.
void OnlyOurSoundLine(const std::string& err) {
    EXPECT_TRUE(err.empty() || err == "duskhouse: no sound device: playing silently\n") << err;
}

TEST(WindowRun, AScriptDrivesDrawnFramesAndTakesPictures) {
    Scratch scratch("window-script");
    const fs::path first = scratch / "first.png", second = scratch / "second.png";
    const fs::path script =
        scratch.Write("s.txt", "frames 3\nscreenshot " + first.string() +
                                   "\nexpect frame == 4\nplace 0 0.9 2.8 180 0\nscreenshot " +
                                   second.string() + "\nexpect frame == 5\n");
    const GameRun run =
        RunGame({"--scene", kHouse, "--script", script.string(), "--prefs", (scratch / "prefs.txt").string()},
                scratch.path(), {{"ALSOFT_DRIVERS", ""}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    OnlyOurSoundLine(run.err);
    engine::TextureImage a, b;
    std::string error;
    ASSERT_TRUE(engine::ReadPng(first, a, &error)) << error;
    ASSERT_TRUE(engine::ReadPng(second, b, &error)) << error;
    EXPECT_GT(a.width, 0);
    EXPECT_EQ(a.width, b.width);
    EXPECT_NE(a.rgba, b.rgba) << "turning round shows another picture";
}

TEST(WindowRun, AFailingPictureIsTheScriptsError) {
    Scratch scratch("window-shot");
    fs::create_directory(scratch / "folder");
    const fs::path script =
        scratch.Write("s.txt", "frames 1\nscreenshot " + (scratch / "folder").string() + "\n");
    const GameRun run =
        RunGame({"--scene", kHouse, "--script", script.string(), "--prefs", (scratch / "prefs.txt").string()},
                scratch.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("s.txt:2: "), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_directory(scratch / "folder"));
}

}  // namespace
