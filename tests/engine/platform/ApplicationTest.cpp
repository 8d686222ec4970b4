/*
 * Tests the process-wide Application facade: which addresses it accepts, what it records and hands
 * to an opener, how quitting saves preferences, and the product information. Application keeps its
 * state in statics, so the fixture resets it around the tests that use it. An address passes
 * IsOpenableUrl first; accepted ones are recorded and then go to the installed UrlOpener, if there
 * is one. CountingOpener stands in for a real opener where the test just needs the addresses,
 * while SpawnUrlOpener is run against a script in a temporary folder to see the exact arguments.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen name over the trailing X characters, so the template has to be
        // a mutable string and path_ is taken from it afterwards.
        std::string tmpl = (fs::temp_directory_path() / "duskhouse-platform-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing, which matters in
        // a destructor.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class CountingOpener : public engine::UrlOpener {
public:
    explicit CountingOpener(std::vector<std::string>& seen) : seen_(seen) {}
    bool Open(const std::string& url) override {
        seen_.push_back(url);
        return true;
    }

private:
    // A reference to the test's own list, because the opener itself is moved into Application and
    // the test reads the addresses afterwards.
    std::vector<std::string>& seen_;
};

class ApplicationTest : public testing::Test {
protected:
    // Reset runs before and after the test, so neither a leftover opener nor a recorded address
    // can pass between tests in the same process.
    ApplicationTest() { Application::Reset(); }
    ~ApplicationTest() override { Application::Reset(); }
};

TEST(OpenableUrl, OnlyWebAddressesWithAHostPass) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://duskhouse.example/store", true},
        {"http://duskhouse.example", true},
        {"HTTPS://Duskhouse.Example/a?b=c#d", true},
        {"https://user@host.example:8080/x", true},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"-https://host.example", false},
        {"host.example/page", false},
        {"", false},
        {"https://host.example/a b", false},
        {"https://host.example/\n--help", false},
        {"https://host.example/\x7f", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::IsOpenableUrl(c.url), c.ok) << c.url;
    // The fixed part is 18 characters, so 2018 in total is accepted and 2118 is refused: the
    // length limit lies between the two.
    EXPECT_TRUE(engine::IsOpenableUrl("https://h.example/" + std::string(2000, 'a')));
    EXPECT_FALSE(engine::IsOpenableUrl("https://h.example/" + std::string(2100, 'a')));
}

TEST_F(ApplicationTest, RequestsAreRecordedAndOnlyAcceptedOnesReachTheOpener) {
    // With no opener installed the request still succeeds and is recorded, which is why this
    // address heads the list checked below.
    EXPECT_TRUE(Application::OpenURL("https://a.example/1"));
    EXPECT_EQ(Application::urlOpener(), nullptr);
    std::vector<std::string> opened;
    Application::SetUrlOpener(std::make_unique<CountingOpener>(opened));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_TRUE(Application::OpenURL("https://a.example/2"));
    EXPECT_EQ(Application::requestedUrls(), (std::vector<std::string>{"https://a.example/1", "https://a.example/2"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://a.example/2"}));
}

// The opener program here is a script that writes down how many arguments it got and the first one.
// Had the address gone through a shell, the command substitution in it would have created a file.
TEST_F(ApplicationTest, SpawnedOpenerGetsTheAddressAsItsOneArgumentAndNoShellRunsIt) {
    TempDir dir;
    const fs::path record = dir.path() / "args.txt";
    const fs::path planted = dir.path() / "planted";
    const fs::path script = dir.path() / "opener";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" << record.string() << "'\n";
    }
    // The owner's execute bit is needed for the script to be started as a program.
    fs::permissions(script, fs::perms::owner_all);
    // No spaces (they are refused), so ${IFS} stands where a shell would split words.
    const std::string touch = "touch${IFS}" + planted.string();
    // The same touch command is planted as a command substitution in both notations, after a
    // semicolon and after a pipe, so a shell reading the address would find several ways to create
    // the file.
    const std::string url = "https://a.example/?q=$(" + touch + ")&b=`" + touch + "`;" + touch + "&c=|" + touch;
    {
        engine::SpawnUrlOpener opener(script.string());
        EXPECT_TRUE(opener.Open(url));
        // A refused address starts nothing, whatever the program.
        EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    }  // waits for the child
    // The script prints $# and then $1 without a final newline, so "1\n" plus the address means
    // one argument, unchanged.
    EXPECT_EQ(ReadFile(record), "1\n" + url);
    EXPECT_FALSE(fs::exists(planted));
}

TEST_F(ApplicationTest, AMissingOpenerProgramFailsQuietly) {
    engine::SpawnUrlOpener opener("duskhouse-no-such-opener");
    EXPECT_FALSE(opener.Open("https://a.example/"));
}

TEST_F(ApplicationTest, QuitSavesThePreferencesAndEndsTheLoop) {
    TempDir dir;
    engine::PrefsStore prefs(dir.path() / "prefs.txt");
    engine::Engine e(engine::EngineConfig{}, &prefs);
    prefs.SetInt("pomby_rated", 1);
    Application::Quit();
    EXPECT_TRUE(e.quitRequested());
    EXPECT_FALSE(prefs.dirty());
    // A second store reads the file from disk, which proves that Quit wrote the value and did not
    // merely clear the dirty flag.
    engine::PrefsStore reread(dir.path() / "prefs.txt");
    EXPECT_EQ(reread.GetInt("pomby_rated"), 1);
}

TEST_F(ApplicationTest, ProductInfoComesFromTheBuildUntilReplaced) {
    EXPECT_EQ(Application::productName(), "Duskhouse");
    EXPECT_FALSE(Application::version().empty());
    Application::SetProductInfo("X", "1.2");
    EXPECT_EQ(Application::productName(), "X");
    EXPECT_EQ(Application::version(), "1.2");
}

}  // namespace
