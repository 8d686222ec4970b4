// The level tools of the executable: --map writes a plan per storey under the names it prints, and
// --view draws from a named viewpoint or says which ones there are.

#include <gtest/gtest.h>

#include <cstdlib>

#include "RunGame.h"
#include "engine/render/TextureImage.h"

namespace fs = std::filesystem;
using gametest::GameRun;
using gametest::RunGame;
using gametest::Scratch;

namespace {

// Starts the built executable on one house scene as a child process and judges it from outside: by
// its exit code, what it printed and the PNG files it left. RunGame returns only once the process
// has ended, so the files can be read at once. Each run keeps its preferences and pictures in a
// Scratch folder that is deleted with its object, so pictures to be compared are first loaded into
// memory.
const std::string kHouse = std::string(DUSK_SOURCE_ROOT) + "/scenes/test/house.yaml";

TEST(LevelTools, MapWritesAPngPerStoreyAndTheGroundsUnderTheNamesItPrints) {
    struct Case {
        const char* given;
        const char* ground;
        const char* grounds;
    };
    // A final .png is dropped before the storey's name is added, and nothing else is: plan.v2.png
    // keeps its .v2 and gives plan.v2-Ground.png.
    const Case cases[] = {
        {"plan.png", "plan-Ground.png", "plan-Grounds.png"},
        {"plan", "plan-Ground.png", "plan-Grounds.png"},
        {"plan.v2.png", "plan.v2-Ground.png", "plan.v2-Grounds.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // A fresh folder for each case: the first two expect the same file names, so a leftover
        // picture could pass for a new one.
        Scratch scratch("map");
        const GameRun run = RunGame({"--scene", kHouse, "--prefs", (scratch / "prefs.txt").string(), "--map",
                                     (scratch / c.given).string()},
                                    scratch.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        for (const char* name : {c.ground, c.grounds}) {
            const fs::path file = scratch / name;
            // The newline in the search makes the printed path end its line.
            EXPECT_NE(run.out.find(file.string() + "\n"), std::string::npos) << run.out;
            engine::TextureImage image;
            std::string error;
            ASSERT_TRUE(engine::ReadPng(file, image, &error)) << error;
            EXPECT_GT(image.width, 200);
            EXPECT_GT(image.height, 200);
        }
    }
}

TEST(LevelTools, AnUnknownViewIsAnErrorThatNamesTheViewsThereAre) {
    Scratch scratch("view");
    const GameRun run = RunGame(
        {"--scene", kHouse, "--headless", "--frames", "1", "--prefs", (scratch / "prefs.txt").string(), "--view", "Attic"},
        scratch.path());
    EXPECT_EQ(run.exitCode, 2);
    // Lines are counted by their newlines, so the complaint and the list of views must share a
    // single line.
    EXPECT_EQ(run.errLines(), 1u) << run.err;
    EXPECT_NE(run.err.find("'Attic'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("HallView"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("BedroomView"), std::string::npos) << run.err;
}

TEST(LevelTools, EachViewShowsTheSceneFromItsOwnPlace) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the suite runs under xvfb-run)";
    Scratch scratch("view-shots");
    std::vector<engine::TextureImage> shots;
    // The empty name runs without --view and gives the player's own view to compare with.
    for (const char* view : {"", "HallView", "BedroomView"}) {
        SCOPED_TRACE(view);
        const fs::path shot = scratch / (std::string(view) + "shot.png");
        std::vector<std::string> args{"--scene", kHouse, "--prefs", (scratch / "prefs.txt").string(), "--frames", "3",
                                      "--screenshot", shot.string()};
        if (*view) args.insert(args.end(), {"--view", view});
        // An empty value removes ALSOFT_DRIVERS from the child's environment.
        const GameRun run = RunGame(args, scratch.path(), {{"ALSOFT_DRIVERS", ""}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        engine::TextureImage image;
        std::string error;
        ASSERT_TRUE(engine::ReadPng(shot, image, &error)) << error;
        shots.push_back(std::move(image));
    }
    EXPECT_NE(shots[0].rgba, shots[1].rgba) << "the hall's view is not the player's";
    EXPECT_NE(shots[1].rgba, shots[2].rgba) << "the hall and the bedroom look different";
}

}  // namespace
