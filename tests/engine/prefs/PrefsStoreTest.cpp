/*
 * Tests PrefsStore, which keeps typed values in memory under string keys and saves them as a
 * checksummed text file. The tests follow a store through its life: Open loads a file or sets a
 * damaged one aside, setters change memory and mark it dirty, and Save replaces the file. Helpers
 * capture stderr, because a failed Save or a damaged file has to produce exactly one line there.
 * Most tests read the result back through a second store or as raw bytes, so that memory cannot
 * hide a mistake on disk. The last test kills a saving child process repeatedly to show that the
 * file is replaced as a whole.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;
using namespace std::string_literals;

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "duskhouse-prefs-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have taken write permission from the folder, and without it the entries
        // inside could not be removed.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << data;
}

std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to compare with fixed
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<fs::path> BadCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        // Damaged files are renamed with ".bad-" in the name; this finds them without knowing the
        // rest of the suffix.
        if (e.path().filename().string().find(".bad-") != std::string::npos) found.push_back(e.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

float FromBits(std::uint32_t bits) {
    // Copies the bits and does no numeric conversion, so NaN payloads and the sign of zero can be
    // stated exactly.
    return std::bit_cast<float>(bits);
}
std::uint32_t Bits(float f) {
    // The counterpart of FromBits. Comparing bits instead of floats is needed because a NaN is
    // unequal to itself and 0.0f equals -0.0f.
    return std::bit_cast<std::uint32_t>(f);
}

// Opens `file` and returns what the store printed on stderr.
std::string OpenCapturingStderr(PrefsStore& store, const fs::path& file) {
    // googletest allows one stderr capture at a time, so nothing may be capturing when this is
    // called.
    testing::internal::CaptureStderr();
    store.Open(file);
    return testing::internal::GetCapturedStderr();
}

// The captured text takes the return value, so the result of Save comes back through ok.
std::string SaveCapturingStderr(PrefsStore& store, bool& ok) {
    testing::internal::CaptureStderr();
    ok = store.Save();
    return testing::internal::GetCapturedStderr();
}

std::size_t CountLines(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

// ---------------------------------------------------------------------------------------------------
// Round trips

struct Entry {
    std::string key;
    std::variant<int, std::uint32_t, std::string> value;  // uint32_t: float given by its bits
};

const std::vector<Entry>& AwkwardEntries() {
    // The type of the literal picks the kind of entry: a plain number is an int, one with the u
    // suffix is float bits, and text is a string. The s suffix is needed where text contains a
    // zero byte, since a plain literal would end there. Some keys imitate the file format itself,
    // such as one that looks like an end line, and must not be mistaken for it.
    static const std::vector<Entry> entries = {
        // Keys of every shape, each holding a plain value.
        {"", 1},
        {" ", 2},
        {"two words", 3},
        {"line\nbreak", 4},
        {"carriage\rreturn", 5},
        {"=", 6},
        {"a=b", 7},
        {"\"quoted\"", 8},
        {"back\\slash", 9},
        {"\\x41", 10},
        {"tab\there", 11},
        {"nul\0inside"s, 12},
        {"\xff\xfe not utf-8", 13},
        {"žaidimas ゲーム 😀", 14},
        {"CaseKey", 15},
        {"casekey", 16},
        {"end 0 0x00000000", 17},
        // Integers at the edges.
        {"int min", std::numeric_limits<int>::min()},
        {"int max", std::numeric_limits<int>::max()},
        {"int zero", 0},
        {"int minus one", -1},
        // Floats, compared bit for bit.
        {"f one", 0x3f800000u},
        {"f tenth", Bits(0.1f)},
        {"f third", Bits(1.0f / 3.0f)},
        {"f negative zero", 0x80000000u},
        {"f positive zero", 0x00000000u},
        {"f inf", 0x7f800000u},
        {"f minus inf", 0xff800000u},
        {"f quiet nan payload", 0x7fc12345u},
        {"f negative nan", 0xffc00001u},
        {"f signalling nan", 0x7f800001u},
        {"f smallest denormal", 0x00000001u},
        {"f largest denormal", 0x007fffffu},
        {"f max", Bits(std::numeric_limits<float>::max())},
        {"f lowest", Bits(std::numeric_limits<float>::lowest())},
        // Strings.
        {"s empty", ""s},
        {"s lines", "one\ntwo\r\nthree\n"s},
        {"s quotes", "\"\"\"'"s},
        {"s backslashes", "\\\\n\\"s},
        {"s escape lookalike", "\\x41\\n"s},
        {"s nul bytes", "\0a\0\0b\0"s},
        {"s control bytes", "\x01\x1f\x7f\x1b[0m"s},
        {"s invalid utf-8", "\xc3\x28 \xa0\xa1 \xe2\x82 \xf0\x28\x8c\x28"s},
        {"s overlong and surrogate", "\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80"s},
        {"s cut sequence at end", "abc\xe2\x82"s},
        {"s valid unicode", "Labas, šviesa! Привет 幽霊 😀"s},
        {"s spaces", "  leading and trailing  "s},
        {"s long", std::string(100000, 'q') + "\n" + std::string(100, '\\')},
    };
    return entries;
}

void Fill(PrefsStore& store, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        // The variant holds one alternative at a time, so exactly one of these three branches runs
        // for an entry.
        if (const int* i = std::get_if<int>(&e.value)) store.SetInt(e.key, *i);
        if (const std::uint32_t* f = std::get_if<std::uint32_t>(&e.value))
            store.SetFloat(e.key, FromBits(*f));
        if (const std::string* s = std::get_if<std::string>(&e.value)) store.SetString(e.key, *s);
    }
}

void ExpectEntries(const PrefsStore& store, const std::vector<Entry>& entries) {
    // The size is compared first, because the loop looks up expected keys and would not notice
    // extra ones.
    EXPECT_EQ(store.size(), entries.size());
    for (const Entry& e : entries) {
        SCOPED_TRACE(testing::Message() << "key \"" << e.key << "\" (" << e.key.size() << " bytes)");
        // Stops at a missing key, since the checks below would then just report the defaults.
        ASSERT_TRUE(store.HasKey(e.key));
        if (const int* i = std::get_if<int>(&e.value)) {
            // A sentinel default shows a wrong type as clearly as a wrong value.
            EXPECT_EQ(store.GetInt(e.key, 424242), *i);
        }
        if (const std::uint32_t* f = std::get_if<std::uint32_t>(&e.value)) {
            EXPECT_EQ(Bits(store.GetFloat(e.key, 42.5f)), *f);
        }
        if (const std::string* s = std::get_if<std::string>(&e.value)) {
            EXPECT_EQ(store.GetString(e.key, "<default>"), *s);
        }
    }
}

TEST(PrefsRoundTrip, AwkwardKeysAndValuesSurviveSaveAndLoad) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    {
        PrefsStore store(file);
        Fill(store, AwkwardEntries());
        // Checked in memory before saving, so a failure here points to the setters and getters and
        // one further down to the file format.
        ExpectEntries(store, AwkwardEntries());
        ASSERT_TRUE(store.Save());
    }
    PrefsStore loaded;
    // The store is opened in a separate step from its construction so that its stderr output can
    // be captured; a good file loads silently.
    EXPECT_EQ(OpenCapturingStderr(loaded, file), "");
    ExpectEntries(loaded, AwkwardEntries());
    EXPECT_FALSE(loaded.dirty());

    // Saving what was loaded writes the same bytes: nothing drifts across runs.
    const std::string first = ReadFile(file);
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(ReadFile(file), first);

    // One line per entry plus the header and the end line, whatever the keys and values hold.
    EXPECT_EQ(CountLines(first), AwkwardEntries().size() + 2);
    EXPECT_EQ(first.substr(0, first.find('\n')), "duskhouse-prefs 1");
}

// A file written by hand in format 1, entries in no particular order. It keeps old files loading when
// the writer changes, and checks the checksum against an independent CRC-32 (zlib's).
TEST(PrefsRoundTrip, LoadsAFormatOneFileAndWritesItBackCanonically) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    // Each entry is a type, a quoted key and a value. A float carries its decimal form for people
    // and its bits in hex: "odd nan" could not be restored from the word nan alone, but 0x7fc12345
    // gives it back exactly. The end line holds the number of entries, here 5, and the checksum.
    WriteFile(file,
              "duskhouse-prefs 1\n"
              "string \"skevan_language\" \"lt\"\n"
              "int \"skevan_quality\" 3\n"
              "float \"skevan_sensitivity\" 0.5 0x3f000000\n"
              "string \"note\" \"two\\nlines \\\"quoted\\\" \\\\ \\xff \xc5\xa1\"\n"
              "float \"odd nan\" nan 0x7fc12345\n"
              "end 5 0x805ae1ad\n");
    PrefsStore store;
    ASSERT_EQ(OpenCapturingStderr(store, file), "");
    EXPECT_EQ(store.GetString("skevan_language"), "lt");
    EXPECT_EQ(store.GetInt("skevan_quality"), 3);
    EXPECT_EQ(store.GetFloat("skevan_sensitivity"), 0.5f);
    EXPECT_EQ(store.GetString("note"), "two\nlines \"quoted\" \\ \xff \xc5\xa1");
    EXPECT_EQ(Bits(store.GetFloat("odd nan")), 0x7fc12345u);

    // Save writes even though nothing has changed since loading. The entries come out sorted by
    // key, so "note" moves from fourth place to first, and the checksum differs from the one
    // loaded because the order of the lines does.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(file),
              "duskhouse-prefs 1\n"
              "string \"note\" \"two\\nlines \\\"quoted\\\" \\\\ \\xff \xc5\xa1\"\n"
              "float \"odd nan\" nan 0x7fc12345\n"
              "string \"skevan_language\" \"lt\"\n"
              "int \"skevan_quality\" 3\n"
              "float \"skevan_sensitivity\" 0.5 0x3f000000\n"
              "end 5 0x6032589c\n");
}

// ---------------------------------------------------------------------------------------------------
// Reading conventions

TEST(PrefsValues, AbsentKeysGiveTheDefault) {
    PrefsStore store;
    EXPECT_FALSE(store.HasKey("skevan_language"));
    EXPECT_EQ(store.GetInt("skevan_quality"), 0);
    EXPECT_EQ(Bits(store.GetFloat("skevan_sensitivity")), Bits(0.0f));
    EXPECT_EQ(store.GetString("skevan_language"), "");
    EXPECT_EQ(store.GetInt("skevan_zibintuvelis_padalu", 5), 5);
    EXPECT_EQ(store.GetFloat("skevan_sensitivity", 0.3f), 0.3f);
    EXPECT_EQ(store.GetString("skevan_language", "en"), "en");
    // Reading an absent key with a default neither stores that default nor marks the store as
    // changed.
    EXPECT_FALSE(store.dirty());
}

TEST(PrefsValues, KeysAreCaseSensitive) {
    PrefsStore store;
    store.SetInt("skevan_SoundEnabled", 1);
    EXPECT_FALSE(store.HasKey("skevan_soundenabled"));
    EXPECT_EQ(store.GetInt("skevan_soundenabled"), 0);
}

TEST(PrefsValues, SettingAnotherTypeReplacesTheValue) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    PrefsStore store(file);

    store.SetInt("k", 7);
    store.SetString("k", "seven");
    EXPECT_EQ(store.size(), 1u);
    EXPECT_EQ(store.GetString("k"), "seven");
    EXPECT_EQ(store.GetInt("k", -1), -1);  // the int is gone, not hidden

    store.SetFloat("k", 7.0f);
    EXPECT_EQ(store.GetFloat("k"), 7.0f);
    EXPECT_EQ(store.GetString("k", "none"), "none");

    // Same number, different types: each key reads only with its own type, also after a reload.
    store.SetInt("one int", 1);
    store.SetFloat("one float", 1.0f);
    ASSERT_TRUE(store.Save());
    PrefsStore loaded(file);
    // The sentinel -1 tells a value of the wrong type from a stored one: "one int" holds 1, yet
    // reading it as a float gives the default -1.0f and not a converted 1.0f.
    EXPECT_EQ(loaded.GetInt("one int", -1), 1);
    EXPECT_EQ(loaded.GetFloat("one int", -1.0f), -1.0f);
    EXPECT_EQ(loaded.GetString("one int", "x"), "x");
    EXPECT_EQ(loaded.GetFloat("one float", -1.0f), 1.0f);
    EXPECT_EQ(loaded.GetInt("one float", -1), -1);
    EXPECT_EQ(loaded.GetFloat("k"), 7.0f);
}

TEST(PrefsValues, NegativeZeroReplacesPositiveZero) {
    // Equal as numbers, but a different value to keep.
    PrefsStore store;
    store.SetFloat("z", 0.0f);
    // A setter that skipped equal values with == would drop this write, since 0.0f == -0.0f is
    // true; the comparison has to tell the two apart.
    store.SetFloat("z", -0.0f);
    EXPECT_TRUE(std::signbit(store.GetFloat("z")));
}

TEST(PrefsValues, DeleteKeyAndDeleteAllPersist) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    PrefsStore store(file);
    store.SetInt("keep", 1);
    store.SetString("drop", "x");
    store.SetFloat("also keep", 2.5f);
    store.DeleteKey("drop");
    // Deleting a key that is absent is allowed and does nothing.
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("drop"));
    EXPECT_EQ(store.GetString("drop"), "");
    ASSERT_TRUE(store.Save());

    PrefsStore loaded(file);
    // Keys() returns the names in sorted order, not in the order they were set.
    EXPECT_EQ(loaded.Keys(), (std::vector<std::string>{"also keep", "keep"}));

    loaded.DeleteAll();
    EXPECT_EQ(loaded.size(), 0u);
    // Clearing is a change like any other: until Save runs, the file still holds the old entries.
    EXPECT_TRUE(loaded.dirty());
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(PrefsStore(file).size(), 0u);
}

TEST(PrefsValues, DirtyTracksUnsavedChanges) {
    TempDir dir;
    PrefsStore store(dir / "prefs.txt");
    EXPECT_FALSE(store.dirty());
    store.SetInt("a", 1);
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.dirty());

    // Writing what is already there, or deleting what is not, changes nothing.
    store.SetInt("a", 1);
    store.DeleteKey("b");
    EXPECT_FALSE(store.dirty());

    // The type is part of the value, so an int 1 replaced by a float 1.0 counts as a change.
    store.SetFloat("a", 1.0f);  // same number, new type
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.Save());
    store.DeleteKey("a");
    EXPECT_TRUE(store.dirty());
}

// ---------------------------------------------------------------------------------------------------
// Files and folders

TEST(PrefsFile, FirstSaveCreatesTheFolderAndOpenAttachesANewFile) {
    TempDir dir;
    const fs::path file = dir.path() / "deep" / "er" / "prefs.txt";
    PrefsStore store;
    store.SetInt("old", 1);
    // A path with no file behind it is the normal first run, so Open prints nothing and starts
    // empty.
    EXPECT_EQ(OpenCapturingStderr(store, file), "");
    EXPECT_EQ(store.size(), 0u);                   // Open starts from the file, not from what was in memory
    EXPECT_FALSE(fs::exists(file.parent_path()));  // opening alone writes nothing

    store.SetString("skevan_language", "de");
    // Save has to create both missing levels, "deep" and "er", before it can write.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PrefsStore(file).GetString("skevan_language"), "de");
    EXPECT_EQ(FileNames(file.parent_path()), std::vector<std::string>{"prefs.txt"});  // no temp left
}

TEST(PrefsFile, InMemoryStoreSavesNothing) {
    PrefsStore store;
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Save());
    // Without a path there is nothing to write, but Save still succeeds and clears the dirty flag,
    // so callers need no special case.
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(store.path().empty());
}

struct BadFile {
    const char* name;
    std::string content;
    const char* says;  // part of the stderr line
};

std::string ValidText() {
    // Built from a store instead of written out, so the count and checksum are right and the
    // damaged cases below differ from a good file in one known way.
    PrefsStore store;
    store.SetInt("skevan_quality", 4);
    store.SetString("skevan_language", "fr");
    store.SetFloat("skevan_sensitivity", 0.75f);
    return store.ToText();
}

// Takes the text by value, so the caller's copy stays intact for the next case.
std::string WithByteChanged(std::string text, std::size_t pos, char c) {
    text[pos] = c;
    return text;
}

const std::vector<BadFile>& BadFiles() {
    static const std::vector<BadFile> cases = [] {
        const std::string valid = ValidText();
        // Searches from the back, since the end line is the last line of the text.
        const std::size_t endLine = valid.rfind("end ");
        // The first "4\n" in the text is the value of skevan_quality: entries are sorted by key,
        // and the header and the language line before it end differently.
        const std::size_t digit = valid.find("4\n");
        return std::vector<BadFile>{
            {"empty", "", "is empty"},
            {"garbage text", "hello there\nthis is not it\n", "is not a Duskhouse preferences file"},
            {"binary junk",
             "\x7f"
             "ELF\x02\x01\x01\0\0\0\xff\xfe\n\0\x13"s,
             "is not a Duskhouse preferences file"},
            {"other program's file", "duskhouse-settings 1\nend 0 0x00000000\n",
             "is not a Duskhouse preferences file"},
            {"unreadable version", "duskhouse-prefs one\nend 0 0x00000000\n", "has an unreadable header"},
            {"version zero", "duskhouse-prefs 0\n", "has an unreadable header"},
            {"newer version", "duskhouse-prefs 2\nint \"new\" 1\nend 1 0x12345678\n", "newer version"},
            {"much newer version", "duskhouse-prefs 40\n", "format 40"},
            {"header without newline", "duskhouse-prefs 1", "is truncated"},
            {"cut inside an entry", valid.substr(0, valid.find('\n') + 9), "is truncated"},
            {"cut before the end line", valid.substr(0, endLine), "is truncated"},
            {"cut inside the end line", valid.substr(0, endLine + 7), "is truncated"},
            {"end line without newline", valid.substr(0, valid.size() - 1), "is truncated"},
            {"value changed", WithByteChanged(valid, digit, '5'), "checksum mismatch"},
            {"entry line mangled", WithByteChanged(valid, valid.find('\n') + 1, '?'), "damaged at line 2"},
            {"data after the end", valid + "int \"x\" 1\n", "data after the end line"},
            {"windows line endings", "duskhouse-prefs 1\r\nend 0 0x00000000\r\n", "unreadable header"},
        };
    }();
    return cases;
}

TEST(PrefsFile, UnreadableFilesAreSetAsideAndTheStoreStartsEmpty) {
    for (const BadFile& c : BadFiles()) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so the single set-aside copy expected below has to come
        // from this case.
        TempDir dir;
        const fs::path file = dir / "prefs.txt";
        WriteFile(file, c.content);

        PrefsStore store;
        const std::string err = OpenCapturingStderr(store, file);
        EXPECT_EQ(store.size(), 0u);
        // The damaged file is moved away at Open, not at the next Save, so the original is
        // preserved before anything could replace it.
        EXPECT_FALSE(fs::exists(file));

        const std::vector<fs::path> bad = BadCopies(dir.path());
        ASSERT_EQ(bad.size(), 1u);
        // rfind with position 0 looks at the very start, so this checks that the name begins with
        // the original file name.
        EXPECT_EQ(bad[0].filename().string().rfind("prefs.txt.bad-", 0), 0u);
        EXPECT_EQ(ReadFile(bad[0]), c.content);  // moved, not rewritten

        EXPECT_EQ(CountLines(err), 1u) << err;
        EXPECT_EQ(err.back(), '\n');
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find(bad[0].string()), std::string::npos) << err;  // says where it went

        // The store carries on normally.
        store.SetInt("after", 1);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(PrefsStore(file).GetInt("after"), 1);
    }
}

TEST(PrefsFile, WhatIsNotARegularFileIsLeftAloneAndNeverSaved) {
    TempDir dir;
    const fs::path folder = dir / "folder";
    fs::create_directory(folder);
    WriteFile(folder / "inside", "kept");
    const fs::path pipe = dir / "pipe";
    // Opening a pipe for reading blocks until a writer appears, so a store that opened it before
    // checking its type would hang here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        fs::path file;
        const char* is;
    };
    std::vector<Case> cases = {{folder, "is a folder"}, {pipe, "is a named pipe"}};
    // A device node of our own (the null device's numbers), rather than /dev/null itself: a store
    // that renamed what it was given would move a real device when the test runs as root.
    const fs::path device = dir / "device";
    // Creating a device node usually needs root rights; where it is refused, the device case is
    // left out and the others still run.
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    if (haveDevice) cases.push_back({device, "is a device"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        PrefsStore store;
        testing::internal::CaptureStderr();
        // Unlike a damaged file, this makes Open return false and leave its message in openError()
        // instead of printing it.
        EXPECT_FALSE(store.Open(c.file));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the caller reports it";
        EXPECT_NE(store.openError().find(c.file.string() + " " + c.is), std::string::npos) << store.openError();
        store.SetInt("k", 1);
        bool ok = true;
        const std::string err = SaveCapturingStderr(store, ok);
        // The store remains usable in memory, but Save refuses, because writing would replace
        // something that is not a preferences file.
        EXPECT_FALSE(ok);
        EXPECT_EQ(CountLines(err), 1u) << err;
    }
    // Everything is where it was, as it was.
    std::vector<std::string> names = {"folder", "pipe"};
    // Inserted at the front to keep the list sorted, as FileNames returns it.
    if (haveDevice) names.insert(names.begin(), "device");
    EXPECT_EQ(FileNames(dir.path()), names);
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"inside"}));
    EXPECT_EQ(ReadFile(folder / "inside"), "kept");
    EXPECT_TRUE(fs::is_fifo(pipe));
    if (haveDevice) {
        EXPECT_TRUE(fs::is_character_file(device));
    }
}

TEST(PrefsFile, ASymlinkedFileKeepsItsLinkAndTheFileItsMode) {
    TempDir dir;
    fs::create_directory(dir / "real");
    const fs::path target = dir / "real" / "prefs.txt";
    {
        PrefsStore first(target);
        first.SetInt("v", 1);
        ASSERT_TRUE(first.Save());
    }
    // Sets an explicit mode, read and write for the owner and nothing for others, so a save that
    // swapped in a new file with default permissions would be noticed.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path link = dir / "prefs.txt";
    // The link text is relative to the folder of the link. Save has to follow it to find the real
    // file, yet leave the text itself as it is.
    fs::create_symlink(fs::path("real") / "prefs.txt", link);

    PrefsStore store(link);
    EXPECT_EQ(store.GetInt("v"), 1);
    store.SetInt("v", 2);
    ASSERT_TRUE(store.Save());
    // Renaming a new file onto the link's own path would have replaced the link with a regular
    // file and left the real file at its old value.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("real") / "prefs.txt");
    EXPECT_EQ(PrefsStore(target).GetInt("v"), 2);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The temporary file was made beside the target, and nothing else is left behind.
    EXPECT_EQ(FileNames(dir / "real"), (std::vector<std::string>{"prefs.txt"}));

    // A link to a file not made yet: the first save makes the file, not a file over the link.
    const fs::path dangling = dir / "later.txt";
    fs::create_symlink(fs::path("real") / "later.txt", dangling);
    PrefsStore later(dangling);
    later.SetInt("w", 3);
    ASSERT_TRUE(later.Save());
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(PrefsStore(dir / "real" / "later.txt").GetInt("w"), 3);
}

TEST(PrefsFile, SettingAsideNeverOverwritesAnEarlierCopy) {
    // Both land in the same second, so they would share a name without the suffix.
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    WriteFile(file, "first junk\n");
    PrefsStore store;
    OpenCapturingStderr(store, file);
    // The first file has been moved away, so the same path is free for a second damaged file.
    WriteFile(file, "second junk\n");
    OpenCapturingStderr(store, file);

    std::vector<std::string> contents;
    for (const fs::path& p : BadCopies(dir.path())) contents.push_back(ReadFile(p));
    // The order of the copies depends on their generated names, so the contents are sorted and
    // compared as a set.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first junk\n", "second junk\n"}));
}

struct SaveFailure {
    const char* name;
    fs::path file;
    // Runs after Open and before Save, e.g. to put something in the way.
    void (*block)(const fs::path& file);
};

TEST(PrefsFile, FailedSaveReturnsFalseAndKeepsTheChanges) {
    TempDir dir;
    WriteFile(dir / "a file", "not a folder");
    // The first three paths can take no file from the start: a regular file stands where a folder
    // is needed, or /proc refuses new entries. The last one is fine at Open and is blocked
    // afterwards.
    const std::vector<SaveFailure> cases = {
        {"folder path runs through a file", dir / "a file" / "prefs.txt", nullptr},
        {"folder cannot be created", "/proc/duskhouse-no-such-folder/prefs.txt", nullptr},
        {"folder exists but takes no files", "/proc/self/prefs.txt", nullptr},
        {"a non-empty folder took the file's place", dir / "prefs.txt",
         [](const fs::path& f) {
             fs::create_directory(f);
             WriteFile(f / "inside", "x");
         }},
    };
    for (const SaveFailure& c : cases) {
        SCOPED_TRACE(c.name);
        PrefsStore store;
        // None of these paths has a file yet, so Open treats them as a first run and is silent;
        // the trouble shows at Save.
        EXPECT_EQ(OpenCapturingStderr(store, c.file), "");
        store.SetInt("skevan_playClicked", 3);
        // The obstacle appears after Open, since a folder present earlier would be refused there
        // and the save itself would not be tested. A file cannot be renamed over a folder.
        if (c.block) c.block(c.file);

        bool ok = true;
        const std::string err = SaveCapturingStderr(store, ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(CountLines(err), 1u) << err;
        EXPECT_NE(err.find(c.file.string()), std::string::npos) << err;
        // The changes stay in memory and stay marked as unsaved, so a later Save can try again.
        EXPECT_TRUE(store.dirty());
        EXPECT_EQ(store.GetInt("skevan_playClicked"), 3);
        // True just for the last case, the one whose file sits directly in the temporary folder;
        // "a file" is no folder, and the /proc paths have other parents.
        if (fs::is_directory(c.file.parent_path()) && c.file.parent_path() == dir.path()) {
            // The temporary file is cleaned up and what was in the way is untouched.
            EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{"a file", "prefs.txt"}));
            EXPECT_EQ(ReadFile(c.file / "inside"), "x");
        }
    }
}

TEST(PrefsFile, ReadOnlyFolderFailsTheSaveAndKeepsTheOldFile) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    PrefsStore store(file);
    store.SetInt("v", 1);
    ASSERT_TRUE(store.Save());
    // Read and execute still allow the folder to be listed and its files opened, but no file can
    // be created or renamed in it, which a save needs for its temporary file.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // Root passes this check in spite of the mode, and the save would then succeed, so the test is
    // skipped.
    if (::access(dir.path().c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore folder modes";

    store.SetInt("v", 2);
    bool ok = true;
    const std::string err = SaveCapturingStderr(store, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CountLines(err), 1u) << err;
    // The old file is complete and unchanged: the failed save did not write into it directly.
    EXPECT_EQ(PrefsStore(file).GetInt("v"), 1);
}

// ---------------------------------------------------------------------------------------------------
// Default location

struct EnvCase {
    const char* name;
    // An empty optional leaves the variable unset, while an empty string sets it to nothing; the
    // cases need both.
    std::optional<std::string> prefs, xdg, home;
    fs::path expected;
};

class ScopedEnv {
public:
    // Sets or unsets one environment variable for the lifetime of the object and then restores it.
    // The old value is read before the change, and a variable that did not exist is removed again
    // instead of being left empty.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Keeps the pointer and not a copy, so the name has to outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrefsDefaultPath, FollowsTheEnvironment) {
    const std::vector<EnvCase> cases = {
        {"explicit file wins", "/games/p.txt", "/xdg", "/home/u", "/games/p.txt"},
        {"XDG data home", std::nullopt, "/xdg", "/home/u", "/xdg/duskhouse/prefs.txt"},
        {"empty values count as unset", "", "", "/home/u", "/home/u/.local/share/duskhouse/prefs.txt"},
        {"relative XDG data home is ignored", std::nullopt, "rel/dir", "/home/u",
         "/home/u/.local/share/duskhouse/prefs.txt"},
        {"home only", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/duskhouse/prefs.txt"},
    };
    for (const EnvCase& c : cases) {
        SCOPED_TRACE(c.name);
        // These are destroyed at the end of the pass, so each case starts from the real
        // environment and not from the settings of the one before.
        ScopedEnv a("DUSKHOUSE_PREFS", c.prefs), b("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
        EXPECT_EQ(PrefsStore::DefaultPath(), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------------
// Kill during save

// Two clearly different contents of about a hundred kilobytes each, so a save takes long enough to be hit.
void FillA(PrefsStore& s) {
    for (int i = 0; i < 2000; ++i) {
        s.SetInt("a/int/" + std::to_string(i), i * 7919);
        s.SetFloat("a/float/" + std::to_string(i), static_cast<float>(i) * 0.37f);
    }
}

// Shares no key with FillA, so a mixture of the two is easy to recognise. Lengths run from 40 to
// 56 and letters from a to z: for i = 27 the value is 50 times 'b'.
void FillB(PrefsStore& s) {
    for (int i = 0; i < 2000; ++i) {
        s.SetString("b/" + std::to_string(i), std::string(40 + i % 17, static_cast<char>('a' + i % 26)));
    }
}

TEST(PrefsCrash, KilledSavesLeaveEitherTheOldOrTheNewContents) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    PrefsStore a, b;
    FillA(a);
    FillB(b);
    // The reference texts come from stores without a file, so they do not depend on the saving
    // under test.
    const std::string textA = a.ToText(), textB = b.ToText();
    {
        PrefsStore first(file);
        FillA(first);
        // A valid file exists from the start, so even a kill during the very first save should
        // leave something complete to read.
        ASSERT_TRUE(first.Save());
    }

    // Built before forking so the child starts saving at once.
    PrefsStore saverA(file), saverB(file);
    // Both savers loaded contents A from the file. Without clearing it, saverB would hold the keys
    // of A and B together and match neither reference text.
    saverA.DeleteAll();
    FillA(saverA);
    saverB.DeleteAll();
    FillB(saverB);

    // Kill moments spread over two save cycles, however fast this build and disk save.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(saverA.Save());
    ASSERT_TRUE(saverB.Save());
    // Measures one save of A followed by one of B, as the child's loop does.
    const auto cycleUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    // The fixed seed repeats the same sequence of random numbers, though the exact moment of a
    // kill still depends on the machine.
    std::mt19937 rng(20240613);
    // The delay reaches up to two cycles: a measured cycle of 3000 us gives 0 to 6000. The lower
    // bound of 1000 keeps a range to choose from when saves are very fast.
    std::uniform_int_distribution<long> delayUs(0, std::max<long>(1000, 2 * cycleUs.count()));
    int seenA = 0, seenB = 0;
    constexpr int kKills = 200;
    for (int k = 0; k < kKills; ++k) {
        // The child receives its own copies of both savers, already filled, so what it does to
        // them does not change the parent's.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Child: save the two contents in turn until killed.
            for (;;) {
                saverA.Save();
                saverB.Save();
            }
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(pid, SIGKILL);
        // SIGKILL cannot be caught, so the child gets no chance to tidy up. Waiting for it reaps
        // the process and makes sure that nothing is writing when the file is read below; the
        // status then confirms that the signal ended it and not a crash-free exit of its own.
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself at kill " << k;

        PrefsStore loaded;
        const std::string err = OpenCapturingStderr(loaded, file);
        // Any message would mean that Open found a damaged file and set it aside, so silence is
        // the proof that the file was complete.
        ASSERT_EQ(err, "") << "at kill " << k;
        // ToText is compared instead of single keys, so a partial file or a mixture of A and B
        // matches neither text and fails.
        const std::string text = loaded.ToText();
        if (text == textA) {
            ++seenA;
        } else if (text == textB) {
            ++seenB;
        } else {
            FAIL() << "file holds neither content after kill " << k << " (" << loaded.size() << " keys)";
        }
    }
    // Both contents showing up proves the child really was saving when it was killed.
    EXPECT_GT(seenA, 0);
    EXPECT_GT(seenB, 0);
    // Temporary files of killed saves are cleaned up by the next Open, nothing is set aside.
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"prefs.txt"});
    std::cout << "kills: " << kKills << ", save cycle " << cycleUs.count() << " us, A/B seen: " << seenA
              << "/" << seenB << "\n";
}

}  // namespace
