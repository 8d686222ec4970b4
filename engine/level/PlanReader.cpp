// Reads a floor plan and checks that it describes a buildable place: rooms that do not overlap,
// openings on edges that exist, doors in openings that exist, stairs between storeys that exist.

#include <algorithm>
#include <cmath>
#include <optional>
#include <initializer_list>
#include <sstream>

#include "engine/core/SceneLoader.h"
#include "engine/level/PlanData.h"

namespace engine::level {

namespace {

// Turns the text of a floor plan into a checked Plan, stopping at the first problem with a
// LoadError that says where it is. ParsePlan parses the text into data nodes and hands them to a
// Reader, whose Read fills one Plan section by section; later sections look up what earlier ones
// stored, so the order matters. Links to rooms and storeys are kept as indices into the plan's
// vectors, with -1 for none. The functions after the Reader answer questions about a plan, and the
// Reader uses some of those lookups while it works. kEps is the slack in the geometric
// comparisons.
constexpr float kEps = 1e-4f;

// Holds the state of one read: the file name for messages, the plan being filled and the names
// taken so far. Read moves the plan out at the end, so one Reader serves one document.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void Fail(const DataNode& at, const std::string& message) const {
        throw LoadError(at.Where() + ": " + message);
    }
    // For complaints about things already stored in the plan, where only the line number is left
    // and no node is at hand, as in the room overlap check.
    [[noreturn]] void FailLine(int line, const std::string& message) const {
        throw LoadError(file_ + ":" + std::to_string(line) + ": " + message);
    }
    int Line(const DataNode& n) const { return n.line(); }

    // Refuses a key that is not on the list, so a misspelt key stops the load instead of silently
    // leaving a default in place. It does not demand that any key is present; callers check for
    // required ones themselves. A new key must be added to the caller's list before it can be
    // read.
    void Keys(const DataNode& map, std::initializer_list<const char*> known, const std::string& what) const {
        if (!map.IsMap()) Fail(map, what + " is a mapping");
        for (const auto& [keyNode, value] : map.entries()) {
            const std::string& key = keyNode.Text();
            bool ok = false;
            for (const char* k : known) ok = ok || key == k;
            if (!ok) {
                std::string list;
                for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
                Fail(keyNode, "unknown key '" + key + "' in " + what + " (known: " + list + ")");
            }
        }
    }
    float Number(const DataNode& n, const std::string& what) const {
        std::optional<double> d = n.Number();
        // The size limit is tested on the double, before narrowing to float, and an oversized
        // value gets the same message as a word would.
        if (!d || std::fabs(*d) > 1e7) Fail(n, what + " must be a number");
        return static_cast<float>(*d);
    }
    // The fallback comes back as it is when the key is absent; only a value from the file goes
    // through the checks.
    float Number(const DataNode& map, const char* key, float fallback, const std::string& what) const {
        const DataNode& n = map[key];
        return n ? Number(n, what + " '" + key + "'") : fallback;
    }
    float Positive(const DataNode& map, const char* key, float fallback, const std::string& what) const {
        float v = Number(map, key, fallback, what);
        // Written as !(v > 0) rather than v <= 0 so that NaN, which compares false with
        // everything, is refused too. The fallback passes through this test as well, so it must be
        // positive itself.
        if (!(v > 0)) Fail(map[key], what + " '" + key + "' must be more than 0");
        return v;
    }
    std::string Text(const DataNode& n, const std::string& what) const {
        if (!n.IsScalar()) Fail(n, what + " must be a single word or a quoted text");
        return n.Text();
    }
    std::string Text(const DataNode& map, const char* key, const std::string& fallback, const std::string& what) const {
        const DataNode& n = map[key];
        return n ? Text(n, what + " '" + key + "'") : fallback;
    }
    // Gives the required name of an entry. It does not record the name, so callers follow it with
    // Unique.
    std::string Name(const DataNode& map, const std::string& what) const {
        const DataNode& n = map["name"];
        if (!n) Fail(map, what + " needs a 'name'");
        std::string s = Text(n, what + " name");
        if (s.empty() || s.find('/') != std::string::npos) Fail(n, what + " name '" + s + "' must be a word without '/'");
        return s;
    }
    bool Flag(const DataNode& map, const char* key, bool fallback) const {
        const DataNode& n = map[key];
        if (!n) return fallback;
        std::optional<bool> b = n.Bool();
        if (!b) Fail(n, std::string("'") + key + "' must be true or false");
        return *b;
    }
    // The count is exact: [1, 2, 3] is refused where two numbers are wanted, so callers may index
    // the result up to count - 1 without checking.
    std::vector<float> Numbers(const DataNode& n, size_t count, const std::string& what) const {
        if (!n.IsList() || n.size() != count)
            Fail(n, what + " must be a list of " + std::to_string(count) + " numbers");
        std::vector<float> out;
        for (const DataNode& item : n.items()) out.push_back(Number(item, what));
        return out;
    }
    // Plan points are [x, z] on the ground, so y is set to 0. At least two points are required,
    // which gives every road, path and fence one segment or more, though two points may coincide.
    std::vector<Vector3> Points(const DataNode& n, const std::string& what) const {
        if (!n.IsList() || n.size() < 2) Fail(n, what + " needs 'points': a list of two or more [x, z]");
        std::vector<Vector3> out;
        for (const DataNode& p : n.items()) {
            auto v = Numbers(p, 2, what + " point");
            out.push_back({v[0], 0, v[1]});
        }
        return out;
    }
    // Overwrites only the materials the map names and leaves the others in m alone. Callers fill m
    // with the outer level's materials first, which is how a room inherits from its storey and a
    // storey from the plan.
    void ReadMaterials(const DataNode& map, Materials& m, const std::string& what) const {
        const DataNode& n = map["materials"];
        if (!n) return;
        Keys(n, {"floor", "wall", "ceiling", "exterior", "trim", "step"}, what + " materials");
        m.floor = Text(n, "floor", m.floor, "material");
        m.wall = Text(n, "wall", m.wall, "material");
        m.ceiling = Text(n, "ceiling", m.ceiling, "material");
        m.exterior = Text(n, "exterior", m.exterior, "material");
        m.trim = Text(n, "trim", m.trim, "material");
        m.step = Text(n, "step", m.step, "material");
    }
    // Collects furniture or prop entries as raw nodes, checking only that each is a mapping; their
    // keys are not looked at here. A missing list gives an empty result.
    std::vector<DataNode> Entries(const DataNode& n, const std::string& what) const {
        std::vector<DataNode> out;
        if (!n) return out;
        if (!n.IsList()) Fail(n, what + " is a list of objects");
        for (const DataNode& e : n.items()) {
            if (!e.IsMap()) Fail(e, "an entry of " + what + " is an object (a mapping with 'prefab' or 'name')");
            out.push_back(e);
        }
        return out;
    }

    // Runs the sections in order of dependence: wall thicknesses and materials before storeys,
    // rooms before openings, openings before doors, storeys and rooms before stairs.
    Plan Read(const DataNode& doc) {
        plan_.file = file_;
        if (!doc.IsMap()) Fail(doc, "a plan is a mapping with a 'storeys' list");
        Keys(doc, {"description", "walls", "materials", "storeys", "doors", "stairs", "roof", "grounds", "views"}, "the plan");
        if (DataNode w = doc["walls"]) {
            Keys(w, {"interior", "exterior"}, "'walls'");
            plan_.interiorWall = Positive(w, "interior", plan_.interiorWall, "wall thickness");
            plan_.exteriorWall = Positive(w, "exterior", plan_.exteriorWall, "wall thickness");
        }
        ReadMaterials(doc, plan_.materials, "the plan's");
        const DataNode& storeys = doc["storeys"];
        if (storeys && !storeys.IsList()) Fail(storeys, "'storeys' is a list");
        if (storeys)
            for (const DataNode& s : storeys.items()) ReadStorey(s);
        // Openings get a second pass, once the rooms of all storeys are known. RoomOf can then
        // tell a room on another storey from a name that does not exist, even when that storey
        // comes later in the file.
        for (const DataNode& s : storeys.items()) ReadOpenings(s);
        ReadDoors(doc["doors"]);
        ReadStairs(doc["stairs"]);
        ReadRoof(doc["roof"]);
        ReadGrounds(doc["grounds"]);
        ReadViews(doc["views"]);
        // Tested last because both halves must have been read: a plan may be a building, only
        // grounds, or both. An empty 'storeys' list does not count as a building.
        if (plan_.storeys.empty() && !plan_.grounds.present) Fail(doc, "a plan needs 'storeys' or 'grounds'");
        // plan_ is a member, so a plain return would copy it; the move leaves this Reader's plan
        // used up.
        return std::move(plan_);
    }

private:
    // All named things read here share one set of names, so a room and a gate cannot both be
    // called 'Yard'. This is what lets FindRoom, FindStorey and FindOpening stop at the first
    // match. Names inside furniture and prop entries are not entered.
    void Unique(const DataNode& at, const std::string& name) {
        for (const std::string& n : names_)
            if (n == name) Fail(at, "the name '" + name + "' is used twice in the plan");
        names_.push_back(name);
    }

    PlanRect ReadRect(const DataNode& map, const std::string& what) const {
        const DataNode& n = map["rect"];
        if (!n) Fail(map, what + " needs 'rect': [x0, z0, x1, z1]");
        auto v = Numbers(n, 4, what + " 'rect'");
        // The corners may be given in any order: [4, 5, 0, 1] becomes x 0 to 4 and z 1 to 5.
        // Everything later relies on x0 < x1 and z0 < z1.
        PlanRect r{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
        // This minimum also keeps width() and depth() away from zero, which the slope check and
        // Room::FloorAt divide by.
        if (r.width() < 0.5f || r.depth() < 0.5f) Fail(n, what + " is too small (less than 0.5 m across)");
        return r;
    }

    void ReadStorey(const DataNode& s) {
        Keys(s, {"name", "floor", "height", "slab", "materials", "rooms", "openings"}, "a storey");
        Storey st;
        st.name = Name(s, "a storey");
        Unique(s["name"], st.name);
        st.line = Line(s);
        st.floor = Number(s, "floor", 0, "the storey's");
        st.height = Positive(s, "height", 2.7f, "the storey's");
        st.slab = Positive(s, "slab", 0.15f, "the storey's");
        // Starts from the plan's materials, so ReadMaterials has to change only what this storey
        // overrides.
        st.materials = plan_.materials;
        ReadMaterials(s, st.materials, "the storey's");
        int index = static_cast<int>(plan_.storeys.size());
        // Must be stored before its rooms are read, because ReadRoom fetches the storey by index
        // for its default floor, height and materials.
        plan_.storeys.push_back(st);
        const DataNode& rooms = s["rooms"];
        if (rooms && !rooms.IsList()) Fail(rooms, "'rooms' is a list");
        if (rooms)
            for (const DataNode& r : rooms.items()) ReadRoom(r, index);
        // Rooms of one storey may touch but not overlap.
        for (size_t a = 0; a < plan_.rooms.size(); ++a)
            for (size_t b = a + 1; b < plan_.rooms.size(); ++b) {
                const Room& ra = plan_.rooms[a];
                const Room& rb = plan_.rooms[b];
                if (ra.storey != index || rb.storey != index) continue;
                // The limit is an area, not a distance. Two rooms sharing an edge overlap by 0 and
                // pass; a 1 mm overlap along a 4 m wall is 0.004 square metres, above 0.0001, and
                // fails.
                if (ra.rect.OverlapArea(rb.rect) > kEps)
                    FailLine(rb.line, "room '" + rb.name + "' overlaps room '" + ra.name + "' (line " +
                                          std::to_string(ra.line) + ")");
            }
    }

    void ReadRoom(const DataNode& r, int storey) {
        Keys(r, {"name", "rect", "floor", "height", "slope", "open", "ceiling", "materials", "furniture"}, "a room");
        // The reference stays valid for the whole call because only plan_.rooms grows here, never
        // plan_.storeys.
        const Storey& st = plan_.storeys[static_cast<size_t>(storey)];
        Room room;
        room.name = Name(r, "a room");
        Unique(r["name"], room.name);
        room.line = Line(r);
        room.storey = storey;
        room.rect = ReadRect(r, "room '" + room.name + "'");
        room.floor = Number(r, "floor", st.floor, "the room's");
        room.height = Positive(r, "height", st.height, "the room's");
        // 'floor' is the height at the low-coordinate edge (x0 or z0) and 'to' the height at the
        // opposite edge, both as heights and not as a difference. It is read after 'floor' because
        // the steepness check needs both.
        if (DataNode sl = r["slope"]) {
            Keys(sl, {"along", "to"}, "a slope");
            std::string along = Text(sl, "along", "", "the slope");
            if (along != "x" && along != "z") Fail(sl, "a slope runs 'along: x' or 'along: z'");
            if (!sl["to"]) Fail(sl, "a slope needs 'to': the floor height at the far edge");
            // Stores the letter 'x' or 'z'; the functions that read slopeAxis take zero to mean a
            // level floor.
            room.slopeAxis = along[0];
            room.slopeTo = Number(sl["to"], "the slope's 'to'");
            float run = room.slopeAxis == 'x' ? room.rect.width() : room.rect.depth();
            // Rise over run above 1 is more than 45 degrees. A room 4 m long may go from 0 to 4
            // but not to 4.5, since 4.5 / 4 = 1.125. The absolute value makes the limit hold
            // downhill too.
            if (std::fabs(room.slopeTo - room.floor) / run > 1.0f) Fail(sl, "the slope is steeper than 45 degrees");
        }
        room.open = Flag(r, "open", false);
        room.hasCeiling = Flag(r, "ceiling", true);
        room.materials = st.materials;
        ReadMaterials(r, room.materials, "the room's");
        room.furniture = Entries(r["furniture"], "'furniture'");
        plan_.rooms.push_back(std::move(room));
    }

    // The rooms of a storey whose side lies on the line, other than `except`, that cover [lo, hi].
    int NeighbourOver(int storey, int except, bool alongX, float line, float lo, float hi, bool& split) const {
        // Returns the room beyond a stretch of wall, or -1 when only outdoors or an open room lies
        // there. split tells the caller that a room found there covers just part of the stretch,
        // so one index cannot describe the other side.
        split = false;
        int found = -1;
        for (size_t i = 0; i < plan_.rooms.size(); ++i) {
            const Room& r = plan_.rooms[i];
            // An open room (a porch) is outdoors to the walls beside it.
            if (r.storey != storey || static_cast<int>(i) == except || r.open) continue;
            const PlanRect& q = r.rect;
            // Either of the room's two parallel sides may lie on the line, since the neighbour can
            // be on either side of it.
            bool onLine = alongX ? (std::fabs(q.z0 - line) < kEps || std::fabs(q.z1 - line) < kEps)
                                 : (std::fabs(q.x0 - line) < kEps || std::fabs(q.x1 - line) < kEps);
            if (!onLine) continue;
            float a = alongX ? q.x0 : q.z0, b = alongX ? q.x1 : q.z1;
            // Length shared with [lo, hi]; zero or negative means the room lies elsewhere along
            // the line. For lo 1.5 and hi 2.5, a room from 2 to 6 shares 0.5, and as it starts
            // after lo it sets split.
            float overlap = std::min(b, hi) - std::max(a, lo);
            if (overlap <= kEps) continue;
            if (a > lo + kEps || b < hi - kEps) split = true;
            found = static_cast<int>(i);
        }
        return found;
    }

    void ReadOpenings(const DataNode& s) {
        const DataNode& list = s["openings"];
        if (!list) return;
        if (!list.IsList()) Fail(list, "'openings' is a list");
        // Finds the index by name because this pass walks the nodes again; ReadStorey has already
        // stored the storey and made sure its name is unique.
        int storey = plan_.FindStorey(s["name"].Text());
        for (const DataNode& o : list.items()) ReadOpening(o, storey);
    }

    // Resolves a room name to an index on the given storey, with separate messages for an unknown
    // room and one on the wrong storey.
    int RoomOf(const DataNode& n, int storey, const std::string& what) const {
        std::string name = Text(n, what);
        int i = plan_.FindRoom(name);
        if (i < 0) Fail(n, "no room '" + name + "' in the plan");
        if (plan_.rooms[static_cast<size_t>(i)].storey != storey)
            Fail(n, "room '" + name + "' is on another storey");
        return i;
    }

    // Finds the wall an opening lies in, as a fixed coordinate (line) and a stretch along the
    // other axis (lo to hi), then checks that it fits there and in its rooms. Later checks compare
    // it with the openings already stored, so of two that clash the later one is reported.
    void ReadOpening(const DataNode& o, int storey) {
        Keys(o, {"name", "kind", "between", "room", "side", "at", "width", "height", "sill", "swing"}, "an opening");
        Opening op;
        op.name = Name(o, "an opening");
        Unique(o["name"], op.name);
        op.sourceLine = Line(o);
        op.storey = storey;
        std::string kind = Text(o, "kind", "doorway", "the opening's");
        // 'door' and 'archway' are accepted as second spellings; OpeningKindName gives back
        // 'doorway' and 'arch'.
        if (kind == "doorway" || kind == "door")
            op.kind = OpeningKind::Doorway;
        else if (kind == "arch" || kind == "archway")
            op.kind = OpeningKind::Arch;
        else if (kind == "window")
            op.kind = OpeningKind::Window;
        else
            Fail(o["kind"], "an opening is a 'doorway', an 'arch' or a 'window'");
        // The default size depends on the kind, so the kind must be settled first.
        op.width = Positive(o, "width", op.kind == OpeningKind::Arch ? 1.6f : op.kind == OpeningKind::Window ? 1.2f : 1.0f,
                            "the opening's");
        op.height = Positive(o, "height", op.kind == OpeningKind::Window ? 1.2f : op.kind == OpeningKind::Arch ? 2.3f : 2.1f,
                             "the opening's");
        op.sill = Number(o, "sill", op.kind == OpeningKind::Window ? 0.9f : 0.0f, "the opening's");
        if (!o["at"]) Fail(o, "opening '" + op.name + "' needs 'at': where along its wall its middle is");
        op.centre = Number(o["at"], "the opening's 'at'");
        float lo = 0, hi = 0;  // the stretch of edge the opening must lie on
        const std::string what = "opening '" + op.name + "'";
        if (DataNode between = o["between"]) {
            if (o["room"] || o["side"]) Fail(o, what + " takes 'between' or 'room' and 'side', not both");
            if (!between.IsList() || between.size() != 2) Fail(between, "'between' names two rooms");
            op.roomA = RoomOf(between[0], storey, "a room name");
            op.roomB = RoomOf(between[1], storey, "a room name");
            const PlanRect& a = plan_.rooms[static_cast<size_t>(op.roomA)].rect;
            const PlanRect& b = plan_.rooms[static_cast<size_t>(op.roomB)].rect;
            // Rooms side by side along x meet on a wall of constant x, which runs along z. The
            // shared stretch is where their z ranges overlap: z 0 to 5 against z 3 to 8 leaves 3
            // to 5.
            if (std::fabs(a.x1 - b.x0) < kEps || std::fabs(a.x0 - b.x1) < kEps) {
                op.alongX = false;
                op.line = std::fabs(a.x1 - b.x0) < kEps ? a.x1 : a.x0;
                lo = std::max(a.z0, b.z0);
                hi = std::min(a.z1, b.z1);
            } else if (std::fabs(a.z1 - b.z0) < kEps || std::fabs(a.z0 - b.z1) < kEps) {
                op.alongX = true;
                op.line = std::fabs(a.z1 - b.z0) < kEps ? a.z1 : a.z0;
                lo = std::max(a.x0, b.x0);
                hi = std::min(a.x1, b.x1);
            }
            // Also catches pairs that matched neither branch, since lo and hi are then still 0.
            // Rooms touching only at a corner end here with lo equal to hi, and so does the same
            // room named twice, because its opposite sides are at least 0.5 m apart.
            if (hi - lo <= kEps)
                Fail(between, "rooms '" + plan_.rooms[static_cast<size_t>(op.roomA)].name + "' and '" +
                                  plan_.rooms[static_cast<size_t>(op.roomB)].name + "' share no wall");
        } else {
            if (!o["room"] || !o["side"]) Fail(o, what + " needs 'between: [RoomA, RoomB]', or 'room' and 'side'");
            op.roomA = RoomOf(o["room"], storey, "a room name");
            std::string side = Text(o["side"], "the side");
            const PlanRect& a = plan_.rooms[static_cast<size_t>(op.roomA)].rect;
            if (side == "south" || side == "north") {
                op.alongX = true;
                // South is the low z side and north the high one; west and east are low and high
                // x.
                op.line = side == "south" ? a.z0 : a.z1;
                lo = a.x0;
                hi = a.x1;
            } else if (side == "west" || side == "east") {
                op.alongX = false;
                op.line = side == "west" ? a.x0 : a.x1;
                lo = a.z0;
                hi = a.z1;
            } else {
                Fail(o["side"], "a side is south, north, west or east");
            }
        }
        // Keep the wall's corners whole on both sides of the opening.
        float margin = plan_.exteriorWall * 0.5f;
        // The two ends of the opening along its wall, used for the fit here, the neighbour search
        // and the clash test below.
        float o0 = op.centre - op.width * 0.5f, o1 = op.centre + op.width * 0.5f;
        auto range = [](float a, float b) {
            std::ostringstream s;
            s << a << " to " << b;
            return s.str();
        };
        if (o0 < lo + margin - kEps || o1 > hi - margin + kEps)
            Fail(o["at"], what + " (" + range(o0, o1) + ") lies off its wall, which runs " + (op.alongX ? "x " : "z ") +
                              range(lo, hi));
        // Waits until the fit is checked, so the search runs only for a stretch that lies on
        // roomA's wall. roomB stays -1 when the other side is outdoors.
        if (op.roomB < 0) {
            // Given by room and side: whoever is on the other side of the opening.
            bool split = false;
            op.roomB = NeighbourOver(storey, op.roomA, op.alongX, op.line, o0, o1, split);
            if (split) Fail(o["at"], what + " straddles the end of the wall between two rooms");
        }
        for (int r : {op.roomA, op.roomB}) {
            if (r < 0) continue;
            const Room& room = plan_.rooms[static_cast<size_t>(r)];
            // The top of the opening is compared with the room's height above its floor, so floor
            // level and slope play no part. A default window reaches 0.9 + 1.2 = 2.1, which fits a
            // 2.7 m room.
            if (op.sill + op.height > room.height + kEps)
                Fail(o, what + " is taller than room '" + room.name + "' (" + std::to_string(room.height) + " m)");
        }
        if (DataNode sw = o["swing"]) {
            std::string into = Text(sw, "'swing'");
            // 'outside' is the keyword for swinging outdoors, stored as -1, and counts only if one
            // side has no room. Otherwise it is looked up like any other room name.
            if (into == "outside" && (op.roomA < 0 || op.roomB < 0)) {
                op.swingRoom = -1;
            } else {
                int i = plan_.FindRoom(into);
                if (i < 0 || (i != op.roomA && i != op.roomB)) Fail(sw, "'swing' names one of the opening's two rooms");
                op.swingRoom = i;
            }
        } else {
            // Without 'swing' it opens into the second room, or into the only room when the other
            // side is outdoors.
            op.swingRoom = op.roomB >= 0 ? op.roomB : op.roomA;
        }
        for (const Opening& other : plan_.openings) {
            if (other.storey != storey || other.alongX != op.alongX || std::fabs(other.line - op.line) > kEps) continue;
            float overlap = std::min(o1, other.centre + other.width * 0.5f) - std::max(o0, other.centre - other.width * 0.5f);
            // A negative overlap is the gap between the two, which must be at least about 0.2 m.
            // Openings ending at 2.5 and starting at 2.6 give -0.1 and fail; starting at 2.8 gives
            // -0.3 and passes. Sills and heights are ignored, so a window above a door is refused
            // too.
            if (overlap > -0.2f)
                Fail(o, what + " runs into opening '" + other.name + "' (line " + std::to_string(other.sourceLine) + ")");
        }
        plan_.openings.push_back(op);
    }

    void ReadDoors(const DataNode& list) {
        if (!list) return;
        if (!list.IsList()) Fail(list, "'doors' is a list");
        for (const DataNode& d : list.items()) {
            if (!d.IsMap()) Fail(d, "a door is an object entry with an 'opening'");
            const DataNode& opening = d["opening"];
            if (!opening) Fail(d, "a door needs 'opening': the name of the opening it goes into");
            std::string name = Text(opening, "the door's 'opening'");
            int i = plan_.FindOpening(name);
            if (i < 0) Fail(opening, "no opening '" + name + "' for the door");
            // Only windows are ruled out; an arch may hold a door.
            if (plan_.openings[static_cast<size_t>(i)].kind == OpeningKind::Window) Fail(opening, "opening '" + name + "' is a window");
            if (!d["name"]) Fail(d, "a door needs a 'name' of its own (its opening is '" + name + "')");
            // One door per opening, found by comparing opening names with the doors stored so far.
            for (const DoorEntry& other : plan_.doors)
                if (other.opening == name) Fail(opening, "opening '" + name + "' already has a door (line " +
                                                            std::to_string(other.line) + ")");
            Unique(d["name"], d["name"].Text());
            // Keeps the opening's name and the whole entry node, whose other keys are left
            // unchecked here.
            plan_.doors.push_back({Line(d), name, d});
        }
    }

    // Resolves the storey named under 'from' or 'to'; both are required, so the result is a valid
    // index.
    int StoreyOf(const DataNode& map, const char* key) const {
        const DataNode& n = map[key];
        if (!n) Fail(map, std::string("a stair needs '") + key + "': a storey name");
        std::string name = Text(n, "a storey name");
        int i = plan_.FindStorey(name);
        if (i < 0) Fail(n, "no storey '" + name + "' for the stair");
        return i;
    }

    void ReadStairs(const DataNode& list) {
        if (!list) return;
        if (!list.IsList()) Fail(list, "'stairs' is a list");
        for (const DataNode& s : list.items()) {
            Keys(s, {"name", "from", "to", "start", "end", "width", "material"}, "a stair");
            Stair st;
            st.name = Name(s, "a stair");
            Unique(s["name"], st.name);
            st.line = Line(s);
            st.from = StoreyOf(s, "from");
            st.to = StoreyOf(s, "to");
            if (st.from == st.to) Fail(s["to"], "a stair joins two different storeys");
            if (!s["start"] || !s["end"]) Fail(s, "a stair needs 'start' and 'end': [x, z] of its foot and its top");
            auto a = Numbers(s["start"], 2, "the stair's 'start'");
            auto b = Numbers(s["end"], 2, "the stair's 'end'");
            st.sx = a[0], st.sz = a[1], st.ex = b[0], st.ez = b[1];
            // One of the two coordinates must stay the same, because Stair::Footprint can only
            // describe a rectangle along an axis.
            if (std::fabs(st.sx - st.ex) > kEps && std::fabs(st.sz - st.ez) > kEps)
                Fail(s["end"], "a stair runs straight along x or along z");
            st.width = Positive(s, "width", 1.0f, "the stair's");
            // Falls back to the step material of the storey the stair starts from, which already
            // includes what that storey inherited.
            st.material = Text(s, "material", plan_.storeys[static_cast<size_t>(st.from)].materials.step, "the stair's");
            float run = std::hypot(st.ex - st.sx, st.ez - st.sz);
            // The rise is taken between the storeys' own floors, not the floors of the rooms at
            // either end. Its absolute value lets a stair lead down. From 0 to 2.85 the stair must
            // run at least 2.85 m.
            float rise = std::fabs(plan_.storeys[static_cast<size_t>(st.to)].floor -
                                   plan_.storeys[static_cast<size_t>(st.from)].floor);
            if (run < rise) Fail(s, "stair '" + st.name + "' is steeper than 45 degrees");
            // Foot and top are each checked against the rooms of their own storey, so a stair
            // cannot start or arrive outside the building.
            if (plan_.RoomAt(st.from, st.sx, st.sz) < 0)
                Fail(s["start"], "the foot of stair '" + st.name + "' is in no room of storey '" +
                                     plan_.storeys[static_cast<size_t>(st.from)].name + "'");
            if (plan_.RoomAt(st.to, st.ex, st.ez) < 0)
                Fail(s["end"], "the top of stair '" + st.name + "' is in no room of storey '" +
                                   plan_.storeys[static_cast<size_t>(st.to)].name + "'");
            plan_.stairs.push_back(st);
        }
    }

    void ReadRoof(const DataNode& r) {
        if (!r) return;
        Keys(r, {"storey", "kind", "rise", "overhang", "material"}, "the roof");
        plan_.roof.present = true;
        plan_.roof.line = Line(r);
        if (!r["storey"]) Fail(r, "the roof needs 'storey': the storey it covers");
        std::string s = Text(r["storey"], "the roof's storey");
        // The storey's index is kept in the plan beside the roof, not inside it, and must be valid
        // whenever roof.present is set.
        plan_.roofStorey = plan_.FindStorey(s);
        if (plan_.roofStorey < 0) Fail(r["storey"], "no storey '" + s + "' for the roof");
        plan_.roof.kind = Text(r, "kind", "gable", "the roof's");
        if (plan_.roof.kind != "gable" && plan_.roof.kind != "flat") Fail(r["kind"], "a roof is 'gable' or 'flat'");
        plan_.roof.rise = Positive(r, "rise", plan_.roof.rise, "the roof's");
        plan_.roof.overhang = Number(r, "overhang", plan_.roof.overhang, "the roof's");
        plan_.roof.material = Text(r, "material", plan_.roof.material, "the roof's");
    }

    void ReadGrounds(const DataNode& g) {
        if (!g) return;
        Keys(g, {"terrain", "roads", "paths", "fences", "props"}, "'grounds'");
        Grounds& gr = plan_.grounds;
        // Set before anything inside is read, so grounds without terrain still count as present,
        // which is enough for a plan without storeys.
        gr.present = true;
        if (DataNode t = g["terrain"]) {
            Keys(t, {"rect", "level", "thickness", "material"}, "the terrain");
            gr.terrain = ReadRect(t, "the terrain");
            gr.level = Number(t, "level", 0, "the terrain's");
            gr.thickness = Positive(t, "thickness", gr.thickness, "the terrain's");
            gr.material = Text(t, "material", gr.material, "the terrain's");
        }
        // Roads and paths share this reader and the same list; isRoad picks the defaults and
        // wording and is stored so they can be told apart.
        auto roads = [&](const DataNode& list, bool isRoad) {
            if (!list) return;
            if (!list.IsList()) Fail(list, isRoad ? "'roads' is a list" : "'paths' is a list");
            for (const DataNode& r : list.items()) {
                Keys(r, {"name", "points", "width", "material", "lamps"}, isRoad ? "a road" : "a path");
                Road road;
                road.name = Name(r, isRoad ? "a road" : "a path");
                Unique(r["name"], road.name);
                road.line = Line(r);
                road.points = Points(r["points"], "'" + road.name + "'");
                road.isRoad = isRoad;
                road.width = Positive(r, "width", isRoad ? 7.0f : 1.5f, "the width of");
                road.material = Text(r, "material", isRoad ? "asphalt #26272a" : "concrete #6a6458", "the material of");
                if (DataNode l = r["lamps"]) {
                    // 'lamps' is a known key for paths too, so that it gets this clearer message
                    // rather than the unknown key one.
                    if (!isRoad) Fail(l, "only roads have 'lamps'");
                    Keys(l, {"prefab", "every", "offset"}, "'lamps'");
                    road.lampPrefab = Text(l, "prefab", "props/street_lamp", "the lamps'");
                    road.lampEvery = Positive(l, "every", 25.0f, "the lamps'");
                    road.lampOffset = Number(l, "offset", 1.0f, "the lamps'");
                }
                gr.roads.push_back(road);
            }
        };
        roads(g["roads"], true);
        roads(g["paths"], false);
        if (DataNode list = g["fences"]) {
            if (!list.IsList()) Fail(list, "'fences' is a list");
            for (const DataNode& f : list.items()) {
                Keys(f, {"name", "points", "height", "posts", "material", "gates"}, "a fence");
                Fence fence;
                fence.name = Name(f, "a fence");
                Unique(f["name"], fence.name);
                fence.line = Line(f);
                fence.points = Points(f["points"], "'" + fence.name + "'");
                fence.height = Positive(f, "height", fence.height, "the fence's");
                fence.postEvery = Positive(f, "posts", fence.postEvery, "the fence's");
                fence.material = Text(f, "material", "wood #3b3226", "the fence's");
                if (DataNode gates = f["gates"]) {
                    if (!gates.IsList()) Fail(gates, "'gates' is a list");
                    for (const DataNode& gt : gates.items()) {
                        Keys(gt, {"name", "at", "width"}, "a gate");
                        Gate gate;
                        gate.name = Name(gt, "a gate");
                        Unique(gt["name"], gate.name);
                        gate.line = Line(gt);
                        if (!gt["at"]) Fail(gt, "a gate needs 'at': [x, z] on its fence");
                        auto at = Numbers(gt["at"], 2, "the gate's 'at'");
                        gate.x = at[0], gate.z = at[1];
                        gate.width = Positive(gt, "width", gate.width, "the gate's");
                        // Needs the fence's points and the gate's width, so both are read before
                        // this check.
                        if (!OnFence(fence, gate)) Fail(gt["at"], "gate '" + gate.name + "' is not on its fence");
                        fence.gates.push_back(gate);
                    }
                }
                gr.fences.push_back(fence);
            }
        }
        gr.props = Entries(g["props"], "'props'");
    }

    // Tries each straight piece of the fence and accepts the gate if its whole width fits on one,
    // so a gate cannot bend around a corner post.
    static bool OnFence(const Fence& f, const Gate& g) {
        for (size_t i = 0; i + 1 < f.points.size(); ++i) {
            Vector3 a = f.points[i], b = f.points[i + 1];
            Vector3 d = b - a;
            float len = d.Magnitude();
            // A repeated point gives a piece of no length, and dividing by it would spoil the
            // direction.
            if (len < kEps) continue;
            Vector3 u = d / len;
            Vector3 p{g.x, 0, g.z};
            // Distance along the piece to the spot nearest the gate. On a piece from (0, 0) to
            // (10, 0), a 1 m gate at (3, 0.02) has t = 3, inside 0.5 to 9.5, and is 0.02 off the
            // line, under the 0.05 allowed. At x = 0.3 it would stick out past the end.
            float t = Vector3::Dot(p - a, u);
            if (t < g.width * 0.5f || t > len - g.width * 0.5f) continue;
            if ((a + u * t - p).Magnitude() < 0.05f) return true;
        }
        return false;
    }

    void ReadViews(const DataNode& list) {
        if (!list) return;
        if (!list.IsList()) Fail(list, "'views' is a list");
        for (const DataNode& v : list.items()) {
            Keys(v, {"name", "at", "lookAt", "fieldOfView"}, "a view");
            View view;
            view.name = Name(v, "a view");
            Unique(v["name"], view.name);
            view.line = Line(v);
            if (!v["at"] || !v["lookAt"]) Fail(v, "a view needs 'at' and 'lookAt': [x, y, z]");
            auto a = Numbers(v["at"], 3, "the view's 'at'");
            auto b = Numbers(v["lookAt"], 3, "the view's 'lookAt'");
            view.at = {a[0], a[1], a[2]};
            view.lookAt = {b[0], b[1], b[2]};
            // Points this close together give no usable viewing direction.
            if ((view.lookAt - view.at).Magnitude() < 0.01f) Fail(v["lookAt"], "a view must look somewhere else than where it stands");
            view.fieldOfView = Positive(v, "fieldOfView", 60, "the view's");
            plan_.views.push_back(view);
        }
    }

    std::string file_;
    Plan plan_;
    std::vector<std::string> names_;
};

}  // namespace

// Gives 0 for rectangles that are apart or only touch. Both extents are tested before multiplying,
// because two negative ones would otherwise give a positive area.
float PlanRect::OverlapArea(const PlanRect& o) const {
    float w = std::min(x1, o.x1) - std::max(x0, o.x0);
    float d = std::min(z1, o.z1) - std::max(z0, o.z0);
    return (w > 0 && d > 0) ? w * d : 0.0f;
}

const char* SideName(Side s) {
    switch (s) {
        case Side::South: return "south";
        case Side::North: return "north";
        case Side::West: return "west";
        case Side::East: return "east";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "?";
}

const char* OpeningKindName(OpeningKind k) {
    switch (k) {
        case OpeningKind::Doorway: return "doorway";
        case OpeningKind::Arch: return "arch";
        case OpeningKind::Window: return "window";
    }
    return "?";
}

// Height of the floor at a point, interpolated along the slope. In a room from x 0 to 4 with floor
// 0 and slopeTo 1, x = 1 gives t = 0.25 and a height of 0.25. Points beyond the room take the
// height of the nearer end.
float Room::FloorAt(float x, float z) const {
    if (!slopeAxis) return floor;
    float t = slopeAxis == 'x' ? (x - rect.x0) / rect.width() : (z - rect.z0) / rect.depth();
    t = std::clamp(t, 0.0f, 1.0f);
    return floor + (slopeTo - floor) * t;
}

float Room::LowestFloor() const { return slopeAxis ? std::min(floor, slopeTo) : floor; }
// The ceiling follows the slope at a constant height, so the highest point is over the higher end:
// floor 0, slopeTo 1 and height 2.7 give 3.7.
float Room::HighestCeiling() const { return (slopeAxis ? std::max(floor, slopeTo) : floor) + height; }

// Middle of the opening at the given height. centre runs along the wall and line across it, so
// they swap between x and z with the wall's direction.
Vector3 Opening::BasePoint(float floorY) const {
    return alongX ? Vector3{centre, floorY, line} : Vector3{line, floorY, centre};
}

// The ground the stair covers: half the width to each side of its line, and start to end along it.
// The min and max allow for stairs that run towards lower coordinates.
PlanRect Stair::Footprint() const {
    float h = width * 0.5f;
    if (std::fabs(sx - ex) < kEps) return {sx - h, std::min(sz, ez), sx + h, std::max(sz, ez)};
    return {std::min(sx, ex), sz - h, std::max(sx, ex), sz + h};
}

int Plan::FindStorey(const std::string& name) const {
    for (size_t i = 0; i < storeys.size(); ++i)
        if (storeys[i].name == name) return static_cast<int>(i);
    return -1;
}

int Plan::FindRoom(const std::string& name) const {
    for (size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i].name == name) return static_cast<int>(i);
    return -1;
}

int Plan::FindOpening(const std::string& name) const {
    for (size_t i = 0; i < openings.size(); ++i)
        if (openings[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns the first match in reading order, which decides the result when a point on a shared
// edge, or widened by margin, lies in more than one room.
int Plan::RoomAt(int storey, float x, float z, float margin) const {
    for (size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i].storey == storey && rooms[i].rect.Contains(x, z, margin)) return static_cast<int>(i);
    return -1;
}

namespace {
// The reader's own complaints (unreadable file, bad syntax) as load errors.
template <class F>
auto Reading(F read) {
    try {
        return read();
    } catch (const DataError& e) {
        throw LoadError(e.what());
    }
}
}  // namespace

Plan ParsePlan(const std::string& text, const std::string& fileName) {
    DataNode doc = Reading([&] { return ParseData(text, fileName); });
    // Wrapped as well, since a DataError may also come up while the parsed nodes are being read.
    return Reading([&] { return Reader(fileName).Read(doc); });
}

Plan ReadPlanFile(const std::filesystem::path& file) {
    // Only the reading needs wrapping here; ParsePlan converts its own errors. The path is passed
    // on as the file name that messages carry.
    std::string text = Reading([&] { return ReadDataBytes(file); });
    return ParsePlan(text, file.string());
}

}  // namespace engine::level
