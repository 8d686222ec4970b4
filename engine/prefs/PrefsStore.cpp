#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "duskhouse-prefs";

// ---------------------------------------------------------------------------------------------------
// CRC-32 (IEEE, as zlib computes it). It guards against truncation and stray edits that still parse.

// Slicing by eight: a byte-at-a-time table made the checksum most of the cost of a large save.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables MakeCrcTables() {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    }
    return t;
}

constexpr CrcTables kCrc = MakeCrcTables();

std::uint32_t Load32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

std::uint32_t Crc32(std::string_view data) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t n = data.size();
    std::uint32_t c = 0xFFFFFFFFu;
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t one = Load32(p) ^ c, two = Load32(p + 4);
        c = kCrc[7][one & 0xFFu] ^ kCrc[6][(one >> 8) & 0xFFu] ^ kCrc[5][(one >> 16) & 0xFFu] ^
            kCrc[4][one >> 24] ^ kCrc[3][two & 0xFFu] ^ kCrc[2][(two >> 8) & 0xFFu] ^
            kCrc[1][(two >> 16) & 0xFFu] ^ kCrc[0][two >> 24];
    }
    for (; n > 0; --n, ++p) c = kCrc[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// ---------------------------------------------------------------------------------------------------
// Writing

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 if there is none. Well-formed text
// is written as it is so the file stays readable; anything else is escaped byte by byte.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < len; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return len;
}

void AppendHexByte(std::string& out, unsigned char b) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
}

void AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        // Copy the run of plain printable ASCII in one go; it is nearly all of any real file.
        std::size_t run = i;
        while (run < s.size()) {
            const unsigned char c = static_cast<unsigned char>(s[run]);
            if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') break;
            ++run;
        }
        out.append(s.substr(i, run - i));
        i = run;
        if (i == s.size()) break;
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b >= 0x80) {
            if (std::size_t len = Utf8SequenceLength(s, i)) {
                out.append(s.substr(i, len));
                i += len;
                continue;
            }
        }
        switch (b) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (b < 0x20 || b >= 0x7F) {
                    out += "\\x";
                    AppendHexByte(out, b);
                } else {
                    out += static_cast<char>(b);
                }
        }
        ++i;
    }
    out += '"';
}

template <typename T>
void AppendNumber(std::string& out, T value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void AppendHex32(std::string& out, std::uint32_t v) {
    out += "0x";
    for (int shift = 24; shift >= 0; shift -= 8) AppendHexByte(out, static_cast<unsigned char>(v >> shift));
}

// ---------------------------------------------------------------------------------------------------
// Reading. The parser is strict: anything it does not recognise makes the whole file unreadable,
// because a half-understood file would silently lose settings on the next save.

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    bool AtEnd() const { return pos_ == line_.size(); }

    bool Expect(char c) {
        if (pos_ < line_.size() && line_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // The run of characters up to the next space or the end of the line.
    std::string_view Token() {
        std::size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] != ' ') ++pos_;
        return line_.substr(start, pos_ - start);
    }

    std::optional<std::string> Quoted() {
        if (!Expect('"')) return std::nullopt;
        std::string out;
        while (pos_ < line_.size()) {
            std::size_t run = pos_;
            while (run < line_.size() && line_[run] != '"' && line_[run] != '\\' &&
                   static_cast<unsigned char>(line_[run]) >= 0x20) {
                ++run;
            }
            out.append(line_.substr(pos_, run - pos_));
            pos_ = run;
            if (pos_ == line_.size()) break;
            const char c = line_[pos_++];
            if (c == '"') return out;
            if (c != '\\') return std::nullopt;  // a raw control byte: the writer never leaves one
            if (pos_ >= line_.size()) return std::nullopt;
            switch (line_[pos_++]) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'x': {
                    if (pos_ + 2 > line_.size()) return std::nullopt;
                    const int hi = HexDigit(line_[pos_]), lo = HexDigit(line_[pos_ + 1]);
                    if (hi < 0 || lo < 0) return std::nullopt;
                    out += static_cast<char>(hi * 16 + lo);
                    pos_ += 2;
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;  // no closing quote
    }

private:
    std::string_view line_;
    std::size_t pos_ = 0;
};

template <typename T>
std::optional<T> ParseNumber(std::string_view s, int base = 10) {
    T value{};
    if (s.empty()) return std::nullopt;
    auto res = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (res.ec != std::errc{} || res.ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseHex32(std::string_view s) {
    if (s.size() != 10 || s[0] != '0' || s[1] != 'x') return std::nullopt;
    for (char c : s.substr(2)) {
        if (HexDigit(c) < 0) return std::nullopt;
    }
    return ParseNumber<std::uint32_t>(s.substr(2), 16);
}

using ValueMap = std::map<std::string, std::variant<int, float, std::string>>;

// Parses one entry line into `out`. Returns an empty string on success, else what is wrong.
std::string ParseEntry(std::string_view line, ValueMap& out) {
    LineReader r(line);
    const std::string_view kind = r.Token();
    if (kind != "int" && kind != "float" && kind != "string") return "unknown entry type";
    if (!r.Expect(' ')) return "missing key";
    std::optional<std::string> key = r.Quoted();
    if (!key) return "malformed key";
    if (!r.Expect(' ')) return "missing value";

    std::variant<int, float, std::string> value;
    if (kind == "int") {
        auto v = ParseNumber<std::int32_t>(r.Token());
        if (!v) return "malformed int";
        value = int{*v};
    } else if (kind == "float") {
        // The decimal is for people; the bit pattern is what is loaded, so NaN payloads survive.
        if (r.Token().empty() || !r.Expect(' ')) return "malformed float";
        auto bits = ParseHex32(r.Token());
        if (!bits) return "malformed float bits";
        value = std::bit_cast<float>(*bits);
    } else {
        std::optional<std::string> v = r.Quoted();
        if (!v) return "malformed string";
        value = std::move(*v);
    }
    if (!r.AtEnd()) return "unexpected text after the value";
    // Entries are written in key order, so the hint makes each insert constant time.
    const std::size_t before = out.size();
    out.emplace_hint(out.end(), std::move(*key), std::move(value));
    if (out.size() == before) return "duplicate key";
    return {};
}

// Parses a whole file. Returns an empty string on success, else a phrase that completes
// "<path> ..." in the message shown to the player.
std::string ParseFile(std::string_view text, ValueMap& out) {
    if (text.empty()) return "is empty";

    const std::size_t headerEnd = text.find('\n');
    const std::string_view header = text.substr(0, headerEnd);
    if (header.substr(0, kMagic.size() + 1) != std::string(kMagic) + " ") {
        return "is not a Duskhouse preferences file";
    }
    auto version = ParseNumber<int>(header.substr(kMagic.size() + 1));
    if (!version || *version < 1) return "has an unreadable header";
    if (*version > PrefsStore::kFormatVersion) {
        return "was written by a newer version of the game (format " + std::to_string(*version) +
               ", this build reads up to " + std::to_string(PrefsStore::kFormatVersion) + ")";
    }
    if (headerEnd == std::string_view::npos) return "is truncated";

    std::size_t pos = headerEnd + 1;
    for (int lineNo = 2;; ++lineNo) {
        const std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) return "is truncated";
        const std::string_view line = text.substr(pos, eol - pos);
        auto where = [&] { return "is damaged at line " + std::to_string(lineNo); };

        if (line.substr(0, 4) == "end ") {
            LineReader r(line.substr(4));
            auto count = ParseNumber<std::size_t>(r.Token());
            if (!count || !r.Expect(' ')) return where() + " (malformed end line)";
            auto crc = ParseHex32(r.Token());
            if (!crc || !r.AtEnd()) return where() + " (malformed end line)";
            if (*crc != Crc32(text.substr(0, pos))) return "is damaged (checksum mismatch)";
            if (*count != out.size()) return "is damaged (entry count mismatch)";
            if (eol + 1 != text.size()) return "is damaged (data after the end line)";
            return {};
        }
        if (std::string err = ParseEntry(line, out); !err.empty()) return where() + " (" + err + ")";
        pos = eol + 1;
    }
}

// ---------------------------------------------------------------------------------------------------
// Files

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

void Report(const std::string& line) {
    // One line, written at once, so it stays whole next to other output.
    std::cerr << ("prefs: " + line + "\n") << std::flush;
}

// Reads the whole file. Returns nullopt with errno-style text in `error` on failure.
std::optional<std::string> ReadFile(const fs::path& file, std::string& error) {
    // Non-blocking, so that a pipe put there after the check cannot stall the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = ErrnoText(errno);
        return std::nullopt;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            data.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = ErrnoText(errno);
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return data;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames `file` to `<file>.bad-<time>[-n]`, never replacing an earlier one. Returns the new path, or
// nullopt with the reason in `error`.
std::optional<fs::path> SetAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".bad-" + Timestamp();
    for (int n = 1; n < 1000; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            return fs::path(target);
        }
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) {
            error = ErrnoText(errno);
            return std::nullopt;
        }
        // The file system cannot rename without replacing; check first instead.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        if (::rename(file.c_str(), target.c_str()) == 0) return fs::path(target);
        error = ErrnoText(errno);
        return std::nullopt;
    }
    error = "too many earlier copies";
    return std::nullopt;
}

std::string TempPrefix(const fs::path& file) {
    return file.filename().string() + ".tmp-";
}

// What a symlinked preferences file points at, followed to the end, so that saving replaces the
// target and keeps the link. A dangling link gives the path it names; a loop gives up on the way.
fs::path FollowLinks(const fs::path& file) {
    fs::path at = file;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec)) || ec) return at;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) return at;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at;
}

const char* KindOf(fs::file_type t) {
    switch (t) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a named pipe";
        case fs::file_type::character:
        case fs::file_type::block: return "a device";
        case fs::file_type::socket: return "a socket";
        default: return "not a regular file";
    }
}

// A save that was killed leaves its temporary file behind; remove those whose writer is gone.
void RemoveStaleTemps(const fs::path& file) {
    const std::string prefix = TempPrefix(file);
    std::error_code ec;
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc) || it->is_symlink(typeEc)) continue;
        auto pid = ParseNumber<pid_t>(std::string_view(name).substr(prefix.size()));
        if (!pid || *pid <= 0 || *pid == ::getpid()) continue;
        if (::kill(*pid, 0) == -1 && errno == ESRCH) {
            std::error_code removeEc;
            fs::remove(it->path(), removeEc);
        }
    }
}

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool SameBits(const std::variant<int, float, std::string>& a,
              const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

bool PrefsStore::Open(const fs::path& file) {
    values_.clear();
    path_ = file;
    saveBlocked_.clear();
    openError_.clear();
    dirty_ = false;

    const fs::path target = FollowLinks(file);
    std::error_code ec;
    const fs::file_status st = fs::status(target, ec);
    // First run, the folder does not exist yet, or the path runs under a regular file (Save() will
    // then say why it cannot write).
    if (st.type() == fs::file_type::not_found) return true;
    if (ec) {
        // Cannot even look at it: leave it alone rather than overwrite it blindly.
        saveBlocked_ = "it could not be checked (" + ec.message() + ")";
        Report(file.string() + " cannot be checked (" + ec.message() +
               "); starting with empty preferences that will not be saved");
        return true;
    }
    // A folder, pipe or device is nobody's damaged preferences: it is neither read, renamed nor
    // replaced. The caller decides whether to run on without saving.
    if (st.type() != fs::file_type::regular) {
        openError_ = file.string() + " is " + KindOf(st.type()) + ", not a preferences file";
        saveBlocked_ = openError_;
        return false;
    }

    RemoveStaleTemps(target);

    std::string problem;
    std::string readError;
    ValueMap loaded;
    if (std::optional<std::string> text = ReadFile(target, readError)) {
        problem = ParseFile(*text, loaded);
    } else {
        problem = "cannot be read (" + readError + ")";
    }

    if (problem.empty()) {
        values_ = std::move(loaded);
        return true;
    }

    std::string moveError;
    if (std::optional<fs::path> moved = SetAside(target, moveError)) {
        Report(file.string() + " " + problem + "; moved it to " + moved->string() +
               " and started with empty preferences");
    } else {
        saveBlocked_ = "the unreadable file there could not be moved aside (" + moveError + ")";
        Report(file.string() + " " + problem + " and could not be moved aside (" + moveError +
               "); starting with empty preferences that will not be saved");
    }
    return true;
}

bool PrefsStore::LoadText(std::string_view text, std::string* problem) {
    ValueMap loaded;
    std::string why = ParseFile(text, loaded);
    if (!why.empty()) {
        if (problem) *problem = why;
        return false;
    }
    values_ = std::move(loaded);
    dirty_ = false;
    return true;
}

int PrefsStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PrefsStore::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PrefsStore::GetString(const std::string& key, std::string def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void PrefsStore::Set(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(key, std::move(value));
        dirty_ = true;
    } else if (!SameBits(it->second, value)) {
        it->second = std::move(value);
        dirty_ = true;
    }
}

void PrefsStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void PrefsStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void PrefsStore::SetString(const std::string& key, std::string value) {
    Set(key, std::move(value));
}

bool PrefsStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void PrefsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

void PrefsStore::DeleteAll() {
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

std::vector<std::string> PrefsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

std::string PrefsStore::ToText() const {
    std::string out;
    out.reserve(64 + values_.size() * 48);
    out += kMagic;
    out += ' ';
    AppendNumber(out, kFormatVersion);
    out += '\n';
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            out += "int ";
            AppendQuoted(out, key);
            out += ' ';
            AppendNumber(out, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            out += "float ";
            AppendQuoted(out, key);
            out += ' ';
            AppendNumber(out, *f);
            out += ' ';
            AppendHex32(out, std::bit_cast<std::uint32_t>(*f));
        } else {
            out += "string ";
            AppendQuoted(out, key);
            out += ' ';
            AppendQuoted(out, std::get<std::string>(value));
        }
        out += '\n';
    }
    const std::uint32_t crc = Crc32(out);
    out += "end ";
    AppendNumber(out, values_.size());
    out += ' ';
    AppendHex32(out, crc);
    out += '\n';
    return out;
}

bool PrefsStore::Save() {
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    const std::string target = path_.string();
    if (!saveBlocked_.empty()) {
        Report("not saving " + target + ": " + saveBlocked_);
        return false;
    }
    auto fail = [&](const std::string& step, int err) {
        Report("could not save " + target + " (" + step + ": " + ErrnoText(err) + ")");
        return false;
    };

    // The new file replaces the link's target, in the target's folder, so the link stays a link.
    const fs::path real = FollowLinks(path_);
    const fs::path dir = real.has_parent_path() ? real.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("creating " + dir.string(), ec.value());

    const std::string text = ToText();
    // One temporary name per process: two running copies of the game never write into the same file.
    const fs::path temp = dir / (TempPrefix(real) + std::to_string(::getpid()));

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return fail("creating " + temp.string(), errno);
    // The player's choice of mode (a file kept private, say) survives the save.
    struct stat old{};
    if (::stat(real.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail("writing " + temp.string(), err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail("writing " + temp.string(), err);
    }
    if (::rename(temp.c_str(), real.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail("replacing the file", err);
    }
    // The rename is only durable once the folder itself is on disk.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return fail("opening " + dir.string(), errno);
    if (::fsync(dirFd) != 0 && errno != EINVAL) {  // EINVAL: the file system cannot sync folders
        const int err = errno;
        ::close(dirFd);
        return fail("syncing " + dir.string(), err);
    }
    ::close(dirFd);
    dirty_ = false;
    return true;
}

fs::path PrefsStore::DefaultPath() {
    if (std::string explicitFile = EnvOrEmpty("DUSKHOUSE_PREFS"); !explicitFile.empty()) return explicitFile;

    // Relative values of XDG_DATA_HOME are to be ignored, as the XDG base directory rules say.
    if (fs::path xdg = EnvOrEmpty("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "duskhouse" / "prefs.txt";

    fs::path home = EnvOrEmpty("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty()) return fs::path("duskhouse-prefs.txt");
    return home / ".local" / "share" / "duskhouse" / "prefs.txt";
}

}  // namespace engine
