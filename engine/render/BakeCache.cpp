/*
 * Stores baked light surfaces on disk under a 64-bit key and reads them back. Saving serialises
 * the fine and then the coarse surfaces into one memory buffer behind a magic, format and key
 * header, appends a checksum, and moves the finished file into place. Loading maps the file and
 * checks size, checksum, magic, format and key before it parses any surface. The writing and
 * reading routines hold the layout only in the order of their calls, so they must change together.
 */
#include "engine/render/BakeCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'D', 'U', 'S', 'K', 'B', 'A', 'K', 'E'};
// LoadBake refuses any other number, so raise this whenever the byte layout changes; older files
// then fail to load instead of being misread.
constexpr uint32_t kFormat = 3;
constexpr int kFloatsPerVertex = 16;  // position, normal, on, off, moon, occlusion

// An unset variable and an empty one both come back as an empty string, so callers need a single
// test.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// FNV-1a taken eight bytes at a step: a chapter's file is tens of megabytes, read on every start.
uint64_t Checksum(const uint8_t* p, size_t n) {
    // Whole words go first, then the leftover bytes singly: 20 bytes make two word steps and four
    // byte steps. This gives a different value from plain byte-wise FNV-1a.
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 1099511628211ull;
        // Multiplication carries changes only towards higher bits; this shift brings the high bits
        // back down to the low ones.
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

class Writer {
public:
    std::vector<uint8_t> bytes;
    // Copies the raw bytes of T, so its exact type sets the width in the file. Callers cast to
    // fixed-width types, and T must be trivially copyable.
    template <class T>
    void Put(const T& v) {
        size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &v, sizeof(T));
    }
};

class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
    template <class T>
    bool Get(T& v) {
        // On a short read neither the position nor `v` changes.
        if (static_cast<size_t>(end_ - p_) < sizeof(T)) return false;
        std::memcpy(&v, p_, sizeof(T));
        p_ += sizeof(T);
        return true;
    }
    // `count` values of T at once; the caller has checked that they fit.
    template <class T>
    void GetArray(T* out, size_t count) {
        // An empty vector may hand in a null pointer, which memcpy must not receive even for zero
        // bytes.
        if (count == 0) return;
        std::memcpy(out, p_, count * sizeof(T));
        p_ += count * sizeof(T);
    }
    size_t left() const { return static_cast<size_t>(end_ - p_); }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

}  // namespace

fs::path DefaultCacheFolder() {
    // This override is used as given, even when relative, and without a "duskhouse" subfolder.
    if (std::string explicitFolder = Env("DUSKHOUSE_CACHE"); !explicitFolder.empty()) return explicitFolder;
    // Relative values of XDG_CACHE_HOME are ignored, as the XDG base directory rules say.
    if (fs::path xdg = Env("XDG_CACHE_HOME"); xdg.is_absolute()) return xdg / "duskhouse";
    if (fs::path home = Env("HOME"); home.is_absolute()) return home / ".cache" / "duskhouse";
    // An empty path means that no variable gave a usable folder.
    return {};
}

// The key is zero-padded to 16 hex digits, so 0x2a becomes light/000000000000002a.bake. Those 21
// characters and the terminator fit the buffer.
fs::path BakeFile(const fs::path& folder, uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bake", static_cast<unsigned long long>(key));
    return folder / "light" / name;
}

namespace {

void PutSurfaces(Writer& w, const std::vector<StaticSurface>& surfaces) {
    w.Put(static_cast<uint32_t>(surfaces.size()));
    for (const StaticSurface& s : surfaces) {
        w.Put(static_cast<uint32_t>(s.pieces.size()));
        for (const SurfacePiece& p : s.pieces) {
            w.Put(static_cast<int32_t>(p.submesh));
            w.Put(static_cast<uint32_t>(p.vertices.size()));
            w.Put(static_cast<uint32_t>(p.indices.size()));
            for (const SurfaceVertex& v : p.vertices) {
                const BakedLight& l = v.light;
                // GetSurfaces unpacks by these same positions, f[0] to f[15].
                const float f[kFloatsPerVertex] = {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y,
                                                   v.normal.z,  l.on.x,       l.on.y,       l.on.z,     l.off.x,
                                                   l.off.y,     l.off.z,      l.moon.x,     l.moon.y,   l.moon.z,
                                                   l.occlusion};
                for (float x : f) w.Put(x);
            }
            for (uint32_t i : p.indices) w.Put(i);
        }
    }
}

bool GetSurfaces(Reader& r, std::vector<StaticSurface>& surfaces) {
    uint32_t sources;
    if (!r.Get(sources)) return false;
    for (uint32_t s = 0; s < sources; ++s) {
        uint32_t pieces;
        // A piece takes at least 12 bytes, so a count above the bytes left cannot be genuine.
        if (!r.Get(pieces) || pieces > r.left()) return false;
        StaticSurface surface;
        for (uint32_t p = 0; p < pieces; ++p) {
            SurfacePiece piece;
            int32_t submesh;
            // Three vertices and three indices need 3 * 64 + 3 * 4 = 204 bytes. The sum below is
            // done in 64 bits because a large 32-bit count times 64 would wrap and pass the check.
            uint32_t vertices, indices;
            if (!r.Get(submesh) || !r.Get(vertices) || !r.Get(indices)) return false;
            // The counts must fit what is left of the file before anything is made of them.
            if (static_cast<uint64_t>(vertices) * kFloatsPerVertex * 4 + static_cast<uint64_t>(indices) * 4 > r.left())
                return false;
            piece.submesh = submesh;
            piece.vertices.resize(vertices);
            for (SurfaceVertex& v : piece.vertices) {
                float f[kFloatsPerVertex];
                r.GetArray(f, kFloatsPerVertex);
                v.position = {f[0], f[1], f[2]}, v.normal = {f[3], f[4], f[5]};
                v.light.on = {f[6], f[7], f[8]}, v.light.off = {f[9], f[10], f[11]};
                v.light.moon = {f[12], f[13], f[14]}, v.light.occlusion = f[15];
            }
            piece.indices.resize(indices);
            r.GetArray(piece.indices.data(), indices);
            // Each index must name a vertex of its own piece, so users of the mesh cannot be led
            // past the vertex array.
            for (uint32_t i : piece.indices)
                if (i >= vertices) return false;
            surface.pieces.push_back(std::move(piece));
        }
        surfaces.push_back(std::move(surface));
    }
    return true;
}

}  // namespace

bool SaveBake(const fs::path& file, uint64_t key, const BakeResult& bake) {
    Writer w;
    for (char c : kMagic) w.Put(c);
    w.Put(kFormat);
    w.Put(key);
    PutSurfaces(w, bake.fine);
    PutSurfaces(w, bake.coarse);
    // The argument is computed before Put grows the buffer, so the checksum covers everything
    // ahead of itself.
    w.Put(Checksum(w.bytes.data(), w.bytes.size()));

    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return false;
    // The temporary file sits beside the target because a rename cannot cross file systems. The
    // process id keeps two running processes from writing to the same one.
    fs::path tmp = file;
    tmp += ".tmp." + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
        // A failed open or write leaves the stream in a failed state, so this one test catches
        // those as well as a failed flush.
        if (!out.flush()) {
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

namespace {

// The file's bytes, mapped rather than copied: a chapter's light is tens of megabytes.
class MappedFile {
public:
    explicit MappedFile(const fs::path& file) {
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st{};
        // Mapping zero bytes is an error, so an empty file leaves data() null, just like one that
        // cannot be opened. A successful mapping outlives the closing of its descriptor.
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (p != MAP_FAILED) data_ = static_cast<const uint8_t*>(p), size_ = static_cast<size_t>(st.st_size);
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
    }
    // A copy would unmap the same region twice.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace

bool LoadBake(const fs::path& file, uint64_t key, BakeResult& out) {
    MappedFile mapped(file);
    const uint8_t* bytes = mapped.data();
    const size_t size = mapped.size();
    // The minimum is 8 + 4 + 8 + 8 = 28 bytes: magic, format, key and checksum. It also keeps the
    // subtractions below from wrapping.
    if (!bytes || size < sizeof kMagic + 4 + 8 + 8) return false;
    uint64_t stored;
    std::memcpy(&stored, bytes + size - 8, 8);
    if (stored != Checksum(bytes, size - 8)) return false;
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return false;
    // The reader's range leaves out the magic and the trailing checksum, so left() reaches zero
    // exactly when the surfaces end.
    Reader r(bytes + sizeof kMagic, size - sizeof kMagic - 8);
    uint32_t format;
    uint64_t fileKey;
    if (!r.Get(format) || format != kFormat || !r.Get(fileKey) || fileKey != key) return false;
    // Parsing fills a local result, so `out` keeps its old contents on every failure.
    BakeResult bake;
    if (!GetSurfaces(r, bake.fine) || !GetSurfaces(r, bake.coarse) || r.left() != 0) return false;
    if (bake.fine.size() != bake.coarse.size()) return false;
    out = std::move(bake);
    return true;
}

}  // namespace engine
