/*
 * Tests PlayerPrefs, a static facade that passes reads and writes to whichever PrefsStore is
 * current. SetStore chooses that store, and passing null returns to a built-in store that lives in
 * memory and has no path. The tests use the facade on its own first, then switch between two
 * stores and back to show that values stay with the store they were written to.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::PrefsStore;

// The facade is process-wide: leave it as each test found it.
class PlayerPrefsTest : public testing::Test {
protected:
    void TearDown() override {
        // The order matters: the store is detached first, so that DeleteAll empties the built-in
        // store and does not reach through a pointer to a store local to the test, which is
        // already destroyed by now.
        PlayerPrefs::SetStore(nullptr);
        PlayerPrefs::DeleteAll();
    }
};

TEST_F(PlayerPrefsTest, WithoutAStoreBehavesAsAnEmptyInMemoryStore) {
    EXPECT_FALSE(PlayerPrefs::HasKey("skevan_firstTime"));
    EXPECT_EQ(PlayerPrefs::GetInt("skevan_firstTime"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("skevan_sound_level"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("skevan_language"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("skevan_zibintuvelis_padalu", 5), 5);

    PlayerPrefs::SetInt("skevan_firstTime", 1);
    PlayerPrefs::SetFloat("skevan_sound_level", 0.8f);
    PlayerPrefs::SetString("skevan_language", "it");
    EXPECT_EQ(PlayerPrefs::GetInt("skevan_firstTime"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("skevan_sound_level"), 0.8f);
    EXPECT_EQ(PlayerPrefs::GetString("skevan_language"), "it");
    EXPECT_TRUE(PlayerPrefs::Save());  // nothing to write, nothing to fail
    EXPECT_TRUE(PlayerPrefs::Store().path().empty());

    PlayerPrefs::DeleteKey("skevan_firstTime");
    EXPECT_FALSE(PlayerPrefs::HasKey("skevan_firstTime"));
}

TEST_F(PlayerPrefsTest, ForwardsToTheStoreSetByTheEngine) {
    std::string tmpl = (fs::temp_directory_path() / "duskhouse-playerprefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    const fs::path file = dir / "prefs.txt";

    PlayerPrefs::SetInt("in fallback", 1);
    PrefsStore game(file), other;
    PlayerPrefs::SetStore(&game);
    // The key went to the built-in store, and its contents are not copied into the store that
    // takes over.
    EXPECT_FALSE(PlayerPrefs::HasKey("in fallback"));

    PlayerPrefs::SetInt("pomby_playClicked", 5);
    PlayerPrefs::SetString("skevan_key_code_run", "LeftShift");
    EXPECT_EQ(game.GetInt("pomby_playClicked"), 5);
    EXPECT_TRUE(PlayerPrefs::Save());
    // The temporary store reads the file afresh, so this proves that Save reached the disk.
    EXPECT_EQ(PrefsStore(file).GetString("skevan_key_code_run"), "LeftShift");

    PlayerPrefs::SetStore(&other);
    EXPECT_EQ(PlayerPrefs::GetInt("pomby_playClicked"), 0);
    PlayerPrefs::SetInt("pomby_rated", 1);
    EXPECT_FALSE(game.HasKey("pomby_rated"));

    PlayerPrefs::SetStore(nullptr);
    // The built-in store kept its value while other stores were in use.
    EXPECT_EQ(PlayerPrefs::GetInt("in fallback"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("pomby_rated"));

    fs::remove_all(dir);
}

}  // namespace
