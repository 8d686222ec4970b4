// The preferences file. Any bytes either read or are refused; what reads writes back as the same
// text; and whatever the game stores (any key, any int, any float bit pattern, any bytes) survives a
// save to disk and a reload exactly, floats bit for bit.

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <variant>

#include "FuzzCommon.h"
#include "engine/prefs/PrefsStore.h"

namespace {

using engine::PrefsStore;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "preferences round trip broken: %s\n", what);
    std::abort();
}

void Require(bool ok, const char* what) {
    if (!ok) Broken(what);
}

// Bytes taken one field at a time; past the end everything is zero.
struct Reader {
    std::string_view in;
    uint8_t Byte() {
        if (in.empty()) return 0;
        uint8_t b = static_cast<uint8_t>(in[0]);
        in.remove_prefix(1);
        return b;
    }
    uint32_t Word() {
        return Byte() | uint32_t{Byte()} << 8 | uint32_t{Byte()} << 16 | uint32_t{Byte()} << 24;
    }
    std::string Bytes(size_t n) {
        n = std::min(n, in.size());
        std::string s(in.substr(0, n));
        in.remove_prefix(n);
        return s;
    }
};

void FileText(std::string_view text) {
    PrefsStore read;
    if (!read.LoadText(text)) return;
    const std::string canonical = read.ToText();
    PrefsStore again;
    Require(again.LoadText(canonical), "the written text does not read back");
    Require(again.ToText() == canonical, "the written text changes on a second round");
    // The same through a real file, as the game saves and starts again.
    const std::filesystem::path file = fuzz::Scratch() / "prefs.txt";
    std::filesystem::remove(file);
    PrefsStore saving(file);
    Require(saving.LoadText(canonical), "the written text does not read back into a file store");
    Require(saving.Save(), "saving failed");
    Require(PrefsStore(file).ToText() == canonical, "the saved file reads back as something else");
}

using Expected = std::variant<int, uint32_t, std::string>;  // uint32_t: a float's bits

void Operations(std::string_view bytes) {
    Reader r{bytes};
    PrefsStore store;
    std::map<std::string, Expected> expected;
    while (!r.in.empty()) {
        const uint8_t op = r.Byte();
        std::string key = r.Bytes(r.Byte() % 16);
        switch (op % 4) {
            case 0: {
                const int v = static_cast<int>(r.Word());
                store.SetInt(key, v);
                expected[key] = v;
                break;
            }
            case 1: {
                const uint32_t bits = r.Word();
                store.SetFloat(key, std::bit_cast<float>(bits));
                expected[key] = bits;
                break;
            }
            case 2: {
                std::string v = r.Bytes(r.Byte());
                store.SetString(key, v);
                expected[key] = std::move(v);
                break;
            }
            default:
                store.DeleteKey(key);
                expected.erase(key);
        }
    }
    const std::filesystem::path file = fuzz::Scratch() / "ops.txt";
    std::filesystem::remove(file);
    PrefsStore saving(file);
    PrefsStore copy;
    Require(copy.LoadText(store.ToText()), "a store's own text does not read back");
    saving.LoadText(store.ToText());
    Require(saving.Save(), "saving failed");
    PrefsStore loaded(file);
    Require(loaded.size() == expected.size(), "keys were lost or gained");
    for (const auto& [key, value] : expected) {
        // Two different defaults: a value of another type would come back as the default.
        if (const int* i = std::get_if<int>(&value)) {
            Require(loaded.GetInt(key, 0) == *i && loaded.GetInt(key, 1) == *i, "an int changed");
        } else if (const uint32_t* bits = std::get_if<uint32_t>(&value)) {
            Require(std::bit_cast<uint32_t>(loaded.GetFloat(key, 0.0f)) == *bits &&
                        std::bit_cast<uint32_t>(loaded.GetFloat(key, 1.0f)) == *bits,
                    "a float's bits changed");
        } else {
            const std::string& s = std::get<std::string>(value);
            Require(loaded.GetString(key, "a") == s && loaded.GetString(key, "b") == s, "a string changed");
        }
    }
}

}  // namespace

// The first byte chooses: odd, the rest is a preferences file; even, it is a list of things stored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest = fuzz::Text(data + 1, size - 1);
    if (data[0] & 1)
        FileText(rest);
    else
        Operations(rest);
    return 0;
}
