// The data file reader: lines of nodes, strict scalars, and the inputs it refuses.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/data/DataFile.h"

namespace {

namespace fs = std::filesystem;
using engine::DataError;
using engine::DataLimits;
using engine::DataNode;
using engine::ParseData;

// Turns the outcome into text, so a test can search an error message or compare with '(no error)'
// when nothing was refused. An exception other than DataError is not caught and fails the test.
std::string ErrorOf(const std::string& text, const DataLimits& limits = {}) {
    try {
        ParseData(text, "t.yaml", limits);
    } catch (const DataError& e) {
        return e.what();
    }
    return "(no error)";
}

// The text has five lines: 'rooms:' is 1, Hall 2, its size 3, Kitchen 4 and 'empty:' 5.
TEST(DataFile, EveryNodeKnowsItsFileAndLine) {
    DataNode doc =
        ParseData("rooms:\n  - name: Hall\n    size: [4, 3]\n  - name: Kitchen\nempty:\n", "plan.yaml");
    ASSERT_TRUE(doc.IsMap());
    const DataNode& rooms = doc["rooms"];
    ASSERT_TRUE(rooms.IsList());
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0]["name"].Text(), "Hall");
    EXPECT_EQ(rooms[0]["size"][1].Int(), 3);
    EXPECT_EQ(rooms[1]["name"].Where(), "plan.yaml:4");
    // KeyOf returns the node of the key itself, which has a line of its own even where the value
    // is null.
    EXPECT_EQ(doc.KeyOf("empty").line(), 5);
    EXPECT_TRUE(doc["empty"].IsNull());
    // What is absent reads as a missing node, at any depth, and says so without throwing.
    EXPECT_FALSE(doc["cellar"]);
    EXPECT_FALSE(doc["cellar"]["door"][3]);
    EXPECT_FALSE(rooms["name"]) << "a list has no keys";
    // A value that is not there is reported where it should be: at the mapping that lacks it.
    try {
        // Kitchen has no size, so this node is missing and has no line of its own. Fail must throw
        // with the line where the Kitchen mapping starts, which is 4.
        rooms[1]["size"].Fail("a room needs a size");
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "plan.yaml:4: a room needs a size");
    }
    DataNode copy = rooms[1];
    EXPECT_EQ(copy["size"].Where(), "plan.yaml:4") << "a copy answers lookups like the original";
    std::vector<std::string> keys;
    for (const auto& [key, value] : rooms[0].entries()) keys.push_back(key.Text());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "size"})) << "entries keep the file's order";
}

TEST(DataFile, ScalarsReadStrictly) {
    // An empty optional means that the reader must refuse the text as that kind, without throwing.
    struct Case {
        const char* text;
        std::optional<std::int64_t> asInt;
        std::optional<double> asNumber;
        std::optional<bool> asBool;
    };
    // A whole number reads as an int and as a double, but 1e3 is no int although its value is
    // 1000. INT64_MAX still fits an int and the next number reads only as a double; as doubles
    // both round to 2^63. The quoted ' 4' keeps its space and is refused, and a boolean has to
    // match the whole word, so TRUTHY is none.
    const Case cases[] = {
        {"12", 12, 12.0, std::nullopt},
        {"-7", -7, -7.0, std::nullopt},
        {"+3", 3, 3.0, std::nullopt},
        {"2.5", std::nullopt, 2.5, std::nullopt},
        {"1e3", std::nullopt, 1000.0, std::nullopt},
        {"9223372036854775807", INT64_MAX, 9223372036854775807.0, std::nullopt},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0, std::nullopt},  // no int that big
        {"1e999", std::nullopt, std::nullopt, std::nullopt},                         // no double that big
        {".inf", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"3m", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
        {"++1", std::nullopt, std::nullopt, std::nullopt},
        {"' 4'", std::nullopt, std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt, true},
        {"Off", std::nullopt, std::nullopt, false},
        {"TRUTHY", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The node is kept by value because the parsed document is a temporary that is gone after
        // this statement.
        DataNode v = ParseData(std::string("v: ") + c.text, "t.yaml")["v"];
        EXPECT_EQ(v.Int(), c.asInt);
        EXPECT_EQ(v.Number(), c.asNumber);
        EXPECT_EQ(v.Bool(), c.asBool);
    }
    DataNode list = ParseData("v: [1]", "t.yaml")["v"];
    EXPECT_FALSE(list.Int()) << "a list is no number";
    EXPECT_EQ(list.Text(), "");
}

TEST(DataFile, RefusesWhatAHostileFileUses) {
    // Each level names the one below nine times: a billion nodes once expanded.
    std::string laughs = "a0: &a0 [x, x, x, x, x, x, x, x, x]\n";
    for (int i = 1; i < 10; ++i) {
        std::string prev = "*a" + std::to_string(i - 1);
        laughs += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [" + prev;
        for (int k = 0; k < 8; ++k) laughs += ", " + prev;
        laughs += "]\n";
    }
    struct Case {
        const char* what;
        std::string text;
        std::string says;
    };
    // The expected texts are substrings. Some rows give only the file and line and leave the
    // wording open.
    const Case cases[] = {
        {"alias bomb", laughs, "t.yaml:2: aliases (*a0) are not allowed"},
        {"single alias", "base: &b {x: 1}\ncopy: *b\n", "t.yaml:2: aliases (*b) are not allowed"},
        {"deep lists", std::string(100, '[') + std::string(100, ']'),
         "t.yaml:1: nests deeper than 64 levels"},
        {"deep mappings",
         [] {
             std::string s;
             // Level i is indented by 2 * i spaces, from 0 to 138, and each key holds the next
             // one. The final value sits at 140, below the 70th key, which is past the limit of
             // 64.
             for (int i = 0; i < 70; ++i) s += std::string(static_cast<size_t>(i) * 2, ' ') + "k:\n";
             return s + std::string(140, ' ') + "v\n";
         }(),
         "nests deeper than 64 levels"},
        {"repeated key", "name: Hall\nsize: 3\nname: Kitchen\n",
         "t.yaml:3: key 'name' given twice (first on line 1)"},
        {"repeated key in a flow mapping", "door: {open: true, open: false}\n", "key 'open' given twice"},
        {"second document", "a: 1\n---\nb: 2\n", "t.yaml:2: a second document"},
        {"list as a key", "? [a, b]\n: c\n", "t.yaml:1: a mapping key must be a plain word or text"},
        {"broken syntax", "a: [1, 2\nb: 3\n", "t.yaml:"},
        {"undefined alias", "a: *nowhere\n", "t.yaml:1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error = ErrorOf(c.text);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // An anchor alone copies nothing and is harmless.
    EXPECT_EQ(ParseData("a: &x 1\n", "t.yaml")["a"].Int(), 1);

    // Twelve elements are over the limit of 10 even without counting the list that holds them. The
    // short list under the same limits shows that the limit does not refuse everything.
    DataLimits few;
    few.maxNodes = 10;
    EXPECT_NE(ErrorOf("[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]", few).find("holds more than 10 values"),
              std::string::npos);
    EXPECT_EQ(ErrorOf("[1, 2, 3]", few), "(no error)");
}

// The process id in the folder name keeps test programs that run at the same time apart. TearDown
// also runs after a failed ASSERT, so the folder and the pipe in it are removed then too.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("dusk-data-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Does for a file on disk what ErrorOf does for text: it returns the message, or '(no error)'
    // when the read succeeds.
    std::string ReadError(const fs::path& p, const DataLimits& limits = {}) {
        try {
            engine::ReadDataFile(p, limits);
        } catch (const DataError& e) {
            return e.what();
        }
        return "(no error)";
    }
    fs::path dir_;
};

TEST_F(DataFolder, ReadsOnlyRegularFilesOfBoundedSize) {
    std::ofstream(dir_ / "ok.yaml") << "a: 1\n";
    EXPECT_EQ(engine::ReadDataFile(dir_ / "ok.yaml")["a"].Where(), (dir_ / "ok.yaml").string() + ":1");

    fs::create_directory(dir_ / "folder.yaml");
    // This is an ASSERT because without the pipe the check below would only meet an absent file.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.yaml").c_str(), 0600), 0);
    std::ofstream(dir_ / "big.yaml") << std::string(4096, '#');
    DataLimits small;
    small.maxBytes = 1024 * 1024;
    // Appending keeps the first 4096 bytes, so the file ends up 4096 bytes over the limit of
    // 1048576. It is one long YAML comment, which leaves the size as the only reason to refuse it.
    std::ofstream(dir_ / "big.yaml", std::ios::app) << std::string(small.maxBytes, '#');

    EXPECT_NE(ReadError(dir_ / "folder.yaml").find("folder.yaml: is not a regular file"), std::string::npos);
    // Reading a pipe would wait for a writer for ever.
    EXPECT_NE(ReadError(dir_ / "pipe.yaml").find("pipe.yaml: is not a regular file"), std::string::npos);
    EXPECT_NE(ReadError(dir_ / "big.yaml", small).find("big.yaml: is larger than 1 MiB"), std::string::npos);
    EXPECT_NE(ReadError(dir_ / "absent.yaml").find("absent.yaml: cannot be read"), std::string::npos);
}

}  // namespace
