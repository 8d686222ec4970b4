// Turns a plan into boxes. Every wall is two skins, one per side: a room's skin carries the room's
// wall material, the outdoor skin the building's; so a wall between a kitchen and a hall is tiled on
// one face and papered on the other, and every room owns the faces it sees.

#include <algorithm>
#include <cmath>

#include "engine/level/PlanData.h"

namespace engine::level {

namespace {

constexpr float kEps = 1e-4f;
constexpr float kStepRise = 0.18f;
constexpr float kTrimWidth = 0.07f;
constexpr float kTrimDepth = 0.03f;

// A stretch of one wall skin: along the wall from `a` to `b`, its face at `line`, reaching `depth`
// away from it (signed: toward the side it covers), from `y0` to `y1`.
struct Skin {
    bool alongX;
    float line, depth;
    float a, b, y0, y1;
};

struct Gap {
    float a, b, bottom, top;
    OpeningKind kind;
};

class GeometryBuilder {
public:
    GeometryBuilder(const Plan& plan, bool exteriorOnly) : plan_(plan), exteriorOnly_(exteriorOnly) {}

    Geometry Build() {
        for (size_t s = 0; s < plan_.storeys.size(); ++s) BuildStorey(static_cast<int>(s));
        for (size_t i = 0; i < plan_.stairs.size(); ++i)
            if (!exteriorOnly_) BuildStair(plan_.stairs[i]);
        if (plan_.roof.present) BuildRoof();
        if (plan_.grounds.present) BuildGrounds();
        return std::move(out_);
    }

private:
    void Add(PieceRole role, int storey, int room, const std::string& group, Vector3 centre, Vector3 size,
             const std::string& material, bool collider = true, Quaternion rotation = Quaternion::identity()) {
        if (size.x <= kEps || size.y <= kEps || size.z <= kEps) return;
        Piece p;
        p.role = role;
        p.storey = storey;
        p.room = room;
        p.group = group;
        p.centre = centre;
        p.size = size;
        p.rotation = rotation;
        p.material = material;
        p.collider = collider;
        p.visible = !material.empty();
        out_.pieces.push_back(std::move(p));
    }

    bool Walled(int room) const { return room >= 0 && !plan_.rooms[static_cast<size_t>(room)].open; }

    // The walled room on the far side of a room's side at a point along it, or -1 (outdoors).
    int NeighbourAt(int storey, int self, bool alongX, float line, float along) const {
        for (size_t i = 0; i < plan_.rooms.size(); ++i) {
            const Room& r = plan_.rooms[i];
            if (r.storey != storey || static_cast<int>(i) == self || r.open) continue;
            const PlanRect& q = r.rect;
            if (alongX) {
                if ((std::fabs(q.z0 - line) < kEps || std::fabs(q.z1 - line) < kEps) && along > q.x0 + kEps &&
                    along < q.x1 - kEps)
                    return static_cast<int>(i);
            } else {
                if ((std::fabs(q.x0 - line) < kEps || std::fabs(q.x1 - line) < kEps) && along > q.z0 + kEps &&
                    along < q.z1 - kEps)
                    return static_cast<int>(i);
            }
        }
        return -1;
    }

    float HalfWall(int neighbour) const {
        return (neighbour >= 0 ? plan_.interiorWall : plan_.exteriorWall) * 0.5f;
    }

    // Whether a point on the ground is inside a walled room of the storey.
    bool Inside(int storey, float x, float z) const {
        for (const Room& r : plan_.rooms)
            if (r.storey == storey && !r.open && r.rect.x0 < x && x < r.rect.x1 && r.rect.z0 < z && z < r.rect.z1)
                return true;
        return false;
    }

    void BuildStorey(int s) {
        for (size_t i = 0; i < plan_.rooms.size(); ++i) {
            const Room& r = plan_.rooms[i];
            if (r.storey != s) continue;
            int room = static_cast<int>(i);
            if (!r.open) {
                for (Side side : {Side::South, Side::North, Side::West, Side::East}) BuildSide(room, side);
            }
            if (!exteriorOnly_ || s == LowestAboveGround()) BuildFloor(room);
            if (!exteriorOnly_ && r.hasCeiling) BuildCeiling(room);
        }
        if (!exteriorOnly_)
            for (const Opening& o : plan_.openings)
                if (o.storey == s) BuildTrim(o);
    }

    // The storey whose floor is nearest the ground: its floors show through the doors and windows.
    int LowestAboveGround() const {
        int best = -1;
        float level = plan_.grounds.present ? plan_.grounds.level : 0.0f;
        for (size_t i = 0; i < plan_.storeys.size(); ++i)
            if (plan_.storeys[i].floor >= level - kEps &&
                (best < 0 || plan_.storeys[i].floor < plan_.storeys[static_cast<size_t>(best)].floor))
                best = static_cast<int>(i);
        return best;
    }

    void BuildSide(int room, Side side) {
        const Room& r = plan_.rooms[static_cast<size_t>(room)];
        const Storey& st = plan_.storeys[static_cast<size_t>(r.storey)];
        const PlanRect& q = r.rect;
        bool alongX = side == Side::South || side == Side::North;
        float line = side == Side::South ? q.z0 : side == Side::North ? q.z1 : side == Side::West ? q.x0 : q.x1;
        float inward = (side == Side::South || side == Side::West) ? 1.0f : -1.0f;
        float lo = alongX ? q.x0 : q.z0, hi = alongX ? q.x1 : q.z1;

        // Where the neighbours change along this side.
        std::vector<float> cuts{lo, hi};
        for (const Room& o : plan_.rooms) {
            if (o.storey != r.storey || &o == &r) continue;
            float a = alongX ? o.rect.x0 : o.rect.z0, b = alongX ? o.rect.x1 : o.rect.z1;
            for (float c : {a, b})
                if (c > lo + kEps && c < hi - kEps) cuts.push_back(c);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end(), [](float x, float y) { return std::fabs(x - y) < kEps; }),
                   cuts.end());

        // A room's skin stands on its floor and meets its ceiling; the outdoor skin also covers the
        // slabs' edges, so that storeys stack without seams showing.
        float y0 = r.LowestFloor(), y1 = r.HighestCeiling();
        float outY0 = y0 - st.slab, outY1 = y1 + st.slab;
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            float a = cuts[k], b = cuts[k + 1];
            int neighbour = NeighbourAt(r.storey, room, alongX, line, (a + b) * 0.5f);
            float h = HalfWall(neighbour);
            std::vector<Gap> gaps = GapsOn(r.storey, room, alongX, line, a, b);
            if (!exteriorOnly_) {
                // A side along z stops short of the skins along x at the room's corners.
                float ia = a, ib = b;
                if (!alongX) {
                    float cornerX = side == Side::West ? q.x0 + 0.01f : q.x1 - 0.01f;
                    if (std::fabs(a - lo) < kEps) ia += HalfWall(NeighbourAt(r.storey, room, true, q.z0, cornerX));
                    if (std::fabs(b - hi) < kEps) ib -= HalfWall(NeighbourAt(r.storey, room, true, q.z1, cornerX));
                }
                Cut({alongX, line, inward * h, ia, ib, y0, y1}, gaps, r.storey, room, "", r.materials.wall);
            }
            if (neighbour < 0) {
                // The outdoor skin runs on round the building's outer corners.
                float ea = a, eb = b;
                float out = plan_.exteriorWall * 0.5f;
                auto outdoorsBeyond = [&](float along) {
                    float off = 0.01f;
                    float inX = alongX ? along : line + inward * off, inZ = alongX ? line + inward * off : along;
                    float outX = alongX ? along : line - inward * off, outZ = alongX ? line - inward * off : along;
                    return !Inside(r.storey, inX, inZ) && !Inside(r.storey, outX, outZ);
                };
                if (!alongX) {
                    if (std::fabs(a - lo) < kEps && outdoorsBeyond(a - 0.02f)) ea -= out;
                    if (std::fabs(b - hi) < kEps && outdoorsBeyond(b + 0.02f)) eb += out;
                }
                Cut({alongX, line, -inward * out, ea, eb, outY0, outY1}, gaps, r.storey, -1, "Exterior", r.materials.exterior);
            }
        }
    }

    std::vector<Gap> GapsOn(int storey, int room, bool alongX, float line, float a, float b) const {
        std::vector<Gap> gaps;
        for (const Opening& o : plan_.openings) {
            if (o.storey != storey || o.alongX != alongX || std::fabs(o.line - line) > kEps) continue;
            if (o.roomA != room && o.roomB != room) continue;
            if (o.centre < a || o.centre > b) continue;
            float base = OpeningBase(o);
            gaps.push_back({o.centre - o.width * 0.5f, o.centre + o.width * 0.5f, base + o.sill, base + o.sill + o.height,
                            o.kind});
        }
        std::sort(gaps.begin(), gaps.end(), [](const Gap& x, const Gap& y) { return x.a < y.a; });
        return gaps;
    }

    float OpeningBase(const Opening& o) const {
        Vector3 p = o.BasePoint(0);
        float base = -1e9f;
        for (int r : {o.roomA, o.roomB})
            if (r >= 0) base = std::max(base, plan_.rooms[static_cast<size_t>(r)].FloorAt(p.x, p.z));
        return base;
    }

    // Lays a skin as boxes around its openings: full-height stretches, then the wall above and below
    // each opening.
    void Cut(const Skin& s, const std::vector<Gap>& gaps, int storey, int room, const std::string& group,
             const std::string& material) {
        // The floor on the skin's side under an opening: the room's own, or outdoors nothing to fill.
        auto floorAt = [&](float a, float b) {
            if (room < 0) return 1e9f;
            float mid = (a + b) * 0.5f;
            return plan_.rooms[static_cast<size_t>(room)].FloorAt(s.alongX ? mid : s.line, s.alongX ? s.line : mid);
        };
        auto box = [&](PieceRole role, float a, float b, float y0, float y1) {
            if (b - a <= kEps || y1 - y0 <= kEps) return;
            float mid = (a + b) * 0.5f, depthMid = s.line + s.depth * 0.5f;
            Vector3 centre = s.alongX ? Vector3{mid, (y0 + y1) * 0.5f, depthMid} : Vector3{depthMid, (y0 + y1) * 0.5f, mid};
            Vector3 size = s.alongX ? Vector3{b - a, y1 - y0, std::fabs(s.depth)} : Vector3{std::fabs(s.depth), y1 - y0, b - a};
            Add(role, storey, room, group, centre, size, material);
        };
        float at = s.a;
        for (const Gap& g : gaps) {
            float ga = std::max(g.a, s.a), gb = std::min(g.b, s.b);
            box(PieceRole::Wall, at, ga, s.y0, s.y1);
            // Under a doorway the floors meet at the wall's middle; the wall fills only a step up to a
            // higher threshold.
            float under = g.kind == OpeningKind::Window ? g.bottom : (g.bottom > floorAt(ga, gb) + kEps ? g.bottom : s.y0);
            box(g.kind == OpeningKind::Window ? PieceRole::Sill : PieceRole::Wall, ga, gb, s.y0, std::max(under, s.y0));
            box(PieceRole::Lintel, ga, gb, std::min(g.top, s.y1), s.y1);
            at = gb;
        }
        box(PieceRole::Wall, at, s.b, s.y0, s.y1);
    }

    std::vector<PlanRect> StairHoles(int storey, bool inFloor) const {
        std::vector<PlanRect> holes;
        for (const Stair& st : plan_.stairs) {
            int upper = plan_.storeys[static_cast<size_t>(st.to)].floor > plan_.storeys[static_cast<size_t>(st.from)].floor
                            ? st.to
                            : st.from;
            int lower = upper == st.to ? st.from : st.to;
            // The well is wider than the flight, so that a head going up or down the sides of the
            // steps clears the edge of the floor above.
            if ((inFloor && upper == storey) || (!inFloor && lower == storey)) holes.push_back(Well(st));
        }
        return holes;
    }

    static PlanRect Well(const Stair& st) {
        PlanRect r = st.Footprint();
        constexpr float kSide = 0.6f;
        if (std::fabs(st.sx - st.ex) < kEps)
            r.x0 -= kSide, r.x1 += kSide;
        else
            r.z0 -= kSide, r.z1 += kSide;
        return r;
    }

    // A slab over a rectangle whose top runs from `yLow` at one edge to `yHigh` at the other.
    void SlopedSlab(PieceRole role, int storey, int room, const Room& r, float topOffset, float thickness,
                    const std::string& material) {
        const PlanRect& q = r.rect;
        float run = r.slopeAxis == 'x' ? q.width() : q.depth();
        float rise = r.slopeTo - r.floor;
        float len = std::sqrt(run * run + rise * rise);
        Vector3 dir = r.slopeAxis == 'x' ? Vector3{run, rise, 0} / len : Vector3{0, rise, run} / len;
        Vector3 side = r.slopeAxis == 'x' ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
        Vector3 normal = Vector3::Cross(dir, side);
        if (normal.y < 0) normal = -normal;
        Vector3 top = q.Centre((r.floor + r.slopeTo) * 0.5f + topOffset);
        Vector3 centre = top - normal * (thickness * 0.5f);
        Quaternion rot = Quaternion::LookRotation(r.slopeAxis == 'x' ? side : dir, normal);
        Vector3 size = r.slopeAxis == 'x' ? Vector3{len, thickness, q.depth()} : Vector3{q.width(), thickness, len};
        Add(role, storey, room, "", centre, size, material, true, rot);
    }

    void BuildFloor(int room) {
        const Room& r = plan_.rooms[static_cast<size_t>(room)];
        const Storey& st = plan_.storeys[static_cast<size_t>(r.storey)];
        if (r.slopeAxis) {
            SlopedSlab(PieceRole::Floor, r.storey, room, r, 0, st.slab, r.materials.floor);
            return;
        }
        for (const PlanRect& p : Subtract(r.rect, StairHoles(r.storey, true)))
            Add(PieceRole::Floor, r.storey, room, "", p.Centre(r.floor - st.slab * 0.5f), {p.width(), st.slab, p.depth()},
                r.materials.floor);
    }

    void BuildCeiling(int room) {
        const Room& r = plan_.rooms[static_cast<size_t>(room)];
        const Storey& st = plan_.storeys[static_cast<size_t>(r.storey)];
        if (r.slopeAxis) {
            SlopedSlab(PieceRole::Ceiling, r.storey, room, r, r.height + st.slab, st.slab, r.materials.ceiling);
            return;
        }
        float y = r.floor + r.height;
        for (const PlanRect& p : Subtract(r.rect, StairHoles(r.storey, false)))
            Add(PieceRole::Ceiling, r.storey, room, "", p.Centre(y + st.slab * 0.5f), {p.width(), st.slab, p.depth()},
                r.materials.ceiling);
    }

    // Frames round doorways and windows on every walled side, and a window's cross bars and board.
    void BuildTrim(const Opening& o) {
        float base = OpeningBase(o) + o.sill;
        float top = base + o.height;
        for (int room : {o.roomA, o.roomB}) {
            if (!Walled(room)) continue;
            const Room& r = plan_.rooms[static_cast<size_t>(room)];
            int other = room == o.roomA ? o.roomB : o.roomA;
            float h = HalfWall(Walled(other) ? other : -1);
            float toward = 1.0f;  // direction from the wall line into this room
            if (o.alongX) toward = r.rect.Centre().z > o.line ? 1.0f : -1.0f;
            else toward = r.rect.Centre().x > o.line ? 1.0f : -1.0f;
            float face = o.line + toward * (h + kTrimDepth * 0.5f);
            TrimFrame(o, face, base, top, room, r.materials.trim);
        }
        if (o.kind == OpeningKind::Window) {
            const std::string& m = plan_.rooms[static_cast<size_t>(o.roomA)].materials.trim;
            int room = o.roomA;
            float mid = (base + top) * 0.5f;
            // A cross of bars in the middle of the wall and a board under the pane.
            // The upright stands on the board under the pane.
            TrimBox(o, o.centre, o.line, 0.04f, o.height - 0.03f, 0.04f, mid + 0.015f, room, m);
            TrimBox(o, o.centre, o.line, o.width, 0.04f, 0.035f, mid, room, m);
            float depth = plan_.exteriorWall + 2 * kTrimDepth + 0.04f;
            TrimBox(o, o.centre, o.line, o.width + 0.1f, 0.03f, depth, base + 0.015f, room, m);
        }
    }

    // A box centred at `along` on the opening's wall, `width` along it, `depth` across it.
    void TrimBox(const Opening& o, float along, float across, float width, float height, float depth, float yMid, int room,
                 const std::string& m) {
        Vector3 c = o.alongX ? Vector3{along, yMid, across} : Vector3{across, yMid, along};
        Vector3 s = o.alongX ? Vector3{width, height, depth} : Vector3{depth, height, width};
        Add(PieceRole::Trim, o.storey, room, "", c, s, m, false);
    }

    void TrimFrame(const Opening& o, float face, float base, float top, int room, const std::string& m) {
        float w = kTrimWidth;
        float bottom = o.kind == OpeningKind::Window ? base - w : base;
        float height = top - bottom;
        TrimBox(o, o.centre - o.width * 0.5f - w * 0.5f, face, w, height + w, kTrimDepth, bottom + (height + w) * 0.5f, room, m);
        TrimBox(o, o.centre + o.width * 0.5f + w * 0.5f, face, w, height + w, kTrimDepth, bottom + (height + w) * 0.5f, room, m);
        TrimBox(o, o.centre, face, o.width, w, kTrimDepth, top + w * 0.5f, room, m);
        if (o.kind == OpeningKind::Window) TrimBox(o, o.centre, face, o.width, w, kTrimDepth, base - w * 0.5f, room, m);
    }

    void BuildStair(const Stair& st) {
        const Storey& from = plan_.storeys[static_cast<size_t>(st.from)];
        const Storey& to = plan_.storeys[static_cast<size_t>(st.to)];
        bool up = to.floor > from.floor;
        float yLow = up ? from.floor : to.floor, yHigh = up ? to.floor : from.floor;
        int lowStorey = up ? st.from : st.to, highStorey = up ? st.to : st.from;
        // Bottom and top ends on the ground.
        Vector3 bottom = up ? Vector3{st.sx, 0, st.sz} : Vector3{st.ex, 0, st.ez};
        Vector3 topEnd = up ? Vector3{st.ex, 0, st.ez} : Vector3{st.sx, 0, st.sz};
        Vector3 d = topEnd - bottom;
        float run = d.Magnitude();
        Vector3 u = d / run;
        float rise = yHigh - yLow;
        int steps = std::max(1, static_cast<int>(std::lround(rise / kStepRise)));
        float tread = run / static_cast<float>(steps);
        float slabLow = plan_.storeys[static_cast<size_t>(lowStorey)].slab;
        bool alongX = std::fabs(u.x) > 0.5f;
        for (int i = 0; i < steps; ++i) {
            float t0 = tread * static_cast<float>(i), t1 = t0 + tread;
            float y1 = yLow + rise * static_cast<float>(i + 1) / static_cast<float>(steps);
            Vector3 mid = bottom + u * ((t0 + t1) * 0.5f);
            float y0 = yLow - slabLow;
            Vector3 size = alongX ? Vector3{tread, y1 - y0, st.width} : Vector3{st.width, y1 - y0, tread};
            Add(PieceRole::Step, lowStorey, -1, st.name, {mid.x, (y0 + y1) * 0.5f, mid.z}, size, st.material, false);
        }
        // The capsule walks a smooth ramp under the nosings rather than catching on every step.
        float len = std::sqrt(run * run + rise * rise);
        Vector3 slope = Vector3{u.x * run, rise, u.z * run} / len;
        Vector3 side = alongX ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
        Vector3 normal = Vector3::Cross(slope, side);
        if (normal.y < 0) normal = -normal;
        float thickness = 0.1f;
        Vector3 topMid = bottom + u * (run * 0.5f);
        Vector3 centre = Vector3{topMid.x, (yLow + yHigh) * 0.5f, topMid.z} - normal * (thickness * 0.5f);
        Quaternion rot = Quaternion::LookRotation(slope, normal);
        Add(PieceRole::Ramp, lowStorey, -1, st.name, centre, {st.width, thickness, len}, "", true, rot);

        // Rails round the stairwell upstairs, except on the side the stair arrives at and along walls;
        // the well stops at the walls of the room it opens into.
        PlanRect hole = Well(st);
        int top = plan_.RoomAt(highStorey, topEnd.x, topEnd.z);
        if (top >= 0) {
            const PlanRect& r = plan_.rooms[static_cast<size_t>(top)].rect;
            float in = plan_.exteriorWall * 0.5f;  // to the walls' faces
            hole = {std::max(hole.x0, r.x0 + in), std::max(hole.z0, r.z0 + in), std::min(hole.x1, r.x1 - in),
                    std::min(hole.z1, r.z1 - in)};
        }
        float rail = 0.06f, railHeight = 1.0f;
        const std::string& m = plan_.storeys[static_cast<size_t>(highStorey)].materials.trim;
        struct Edge {
            bool alongX;
            float line, a, b;
            bool arrival;
        };
        auto near = [](float p, float q) { return std::fabs(p - q) < 0.01f; };
        std::vector<Edge> edges = {
            {true, hole.z0, hole.x0, hole.x1, !alongX && near(topEnd.z, hole.z0)},
            {true, hole.z1, hole.x0, hole.x1, !alongX && near(topEnd.z, hole.z1)},
            {false, hole.x0, hole.z0, hole.z1, alongX && near(topEnd.x, hole.x0)},
            {false, hole.x1, hole.z0, hole.z1, alongX && near(topEnd.x, hole.x1)},
        };
        for (const Edge& e : edges) {
            if (e.arrival || OnWall(highStorey, e.alongX, e.line)) continue;
            float mid = (e.a + e.b) * 0.5f;
            Vector3 c = e.alongX ? Vector3{mid, yHigh + railHeight * 0.5f, e.line} : Vector3{e.line, yHigh + railHeight * 0.5f, mid};
            // Rails along x run over the corners; those along z stop against them.
            Vector3 s = e.alongX ? Vector3{e.b - e.a + rail, railHeight, rail} : Vector3{rail, railHeight, e.b - e.a - rail};
            Add(PieceRole::Rail, highStorey, -1, st.name, c, s, m);
        }
    }

    // Whether a line lies so near a room side of the storey that nobody fits between.
    bool OnWall(int storey, bool alongX, float line) const {
        float reach = plan_.exteriorWall * 0.5f + 0.7f;
        for (const Room& r : plan_.rooms) {
            if (r.storey != storey || r.open) continue;
            if (alongX && (std::fabs(r.rect.z0 - line) < reach || std::fabs(r.rect.z1 - line) < reach)) return true;
            if (!alongX && (std::fabs(r.rect.x0 - line) < reach || std::fabs(r.rect.x1 - line) < reach)) return true;
        }
        return false;
    }

    void BuildRoof() {
        int s = plan_.roofStorey;
        PlanRect box{1e9f, 1e9f, -1e9f, -1e9f};
        float eave = -1e9f;
        for (const Room& r : plan_.rooms) {
            if (r.storey != s) continue;
            box = {std::min(box.x0, r.rect.x0), std::min(box.z0, r.rect.z0), std::max(box.x1, r.rect.x1),
                   std::max(box.z1, r.rect.z1)};
            eave = std::max(eave, r.HighestCeiling() + plan_.storeys[static_cast<size_t>(s)].slab);
        }
        if (eave < -1e8f) return;
        const Roof& roof = plan_.roof;
        float grow = plan_.exteriorWall * 0.5f + roof.overhang;
        PlanRect out{box.x0 - grow, box.z0 - grow, box.x1 + grow, box.z1 + grow};
        const std::string& m = roof.material;
        float t = 0.12f;
        if (roof.kind == "flat") {
            Add(PieceRole::Roof, s, -1, "Roof", out.Centre(eave + t * 0.5f), {out.width(), t, out.depth()}, m, false);
            return;
        }
        // Gable: the ridge runs along the longer side. The slopes meet the walls' top at the wall line and
        // hang lower at the eaves; the two gable ends are wedges of outer wall.
        bool ridgeAlongX = box.width() >= box.depth();
        float wallHalf = (ridgeAlongX ? box.depth() : box.width()) * 0.5f + plan_.exteriorWall * 0.5f;
        float half = wallHalf + roof.overhang;
        float pitch = roof.rise / wallHalf;
        float slopeLen = half * std::sqrt(1 + pitch * pitch);
        float length = ridgeAlongX ? out.width() : out.depth();
        Vector3 ridge = box.Centre(eave + roof.rise);
        Vector3 along = ridgeAlongX ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 down = (ridgeAlongX ? Vector3{0, -roof.rise, sign * wallHalf} : Vector3{sign * wallHalf, -roof.rise, 0});
            down = down / down.Magnitude();
            Vector3 normal = Vector3::Cross(down, along);
            if (normal.y < 0) normal = -normal;
            Vector3 centre = ridge + down * (slopeLen * 0.5f) + normal * (t * 0.5f);
            // The slope runs along the box's local z, the ridge along its local x.
            Add(PieceRole::Roof, s, -1, "Roof", centre, {length, t, slopeLen}, m, false, Quaternion::LookRotation(down, normal));
        }
        Add(PieceRole::Roof, s, -1, "Roof", ridge + Vector3{0, t * 0.9f, 0},
            ridgeAlongX ? Vector3{length, t, t * 2} : Vector3{t * 2, t, length}, m, false);
        const std::string& wallMat = plan_.storeys[static_cast<size_t>(s)].materials.exterior;
        for (float end : {ridgeAlongX ? box.x0 : box.z0, ridgeAlongX ? box.x1 : box.z1}) {
            Vector3 centre = ridgeAlongX ? Vector3{end, eave + roof.rise * 0.5f, ridge.z} : Vector3{ridge.x, eave + roof.rise * 0.5f, end};
            // The wedge stands in its x-y plane and is as thick as the wall along its z.
            Add(PieceRole::Roof, s, -1, "Roof", centre, {wallHalf * 2, roof.rise, plan_.exteriorWall}, wallMat, false,
                ridgeAlongX ? Quaternion::Euler(0, 90, 0) : Quaternion::identity());
            out_.pieces.back().mesh = "wedge";
        }
    }

    void BuildGrounds() {
        const Grounds& g = plan_.grounds;
        if (g.terrain.area() > 0) {
            // The ground stops where the building stands on it, so floors never fight it for the same
            // pixels; over rooms wholly under it (a cellar passage) it runs on.
            std::vector<PlanRect> holes;
            for (const Room& r : plan_.rooms) {
                const Storey& st = plan_.storeys[static_cast<size_t>(r.storey)];
                if (r.LowestFloor() - st.slab < g.level + kEps && r.HighestCeiling() + st.slab > g.level + kEps)
                    holes.push_back(r.rect);
            }
            for (const PlanRect& p : Subtract(g.terrain, holes))
                Add(PieceRole::Terrain, -1, -1, "Grounds", p.Centre(g.level - g.thickness * 0.5f),
                    {p.width(), g.thickness, p.depth()}, g.material);
        }
        for (const Road& road : g.roads) {
            float lift = road.isRoad ? 0.02f : 0.015f;
            float thick = 0.04f;
            for (size_t i = 0; i + 1 < road.points.size(); ++i) {
                Vector3 a = road.points[i], b = road.points[i + 1];
                Vector3 d = b - a;
                float len = d.Magnitude();
                if (len < kEps) continue;
                // Segments overlap by half a width so that bends have no gaps.
                float ext = (i + 2 < road.points.size()) ? road.width * 0.5f : 0.0f;
                Vector3 u = d / len;
                Vector3 mid = a + u * ((len + ext) * 0.5f);
                Quaternion rot = Quaternion::LookRotation(u, Vector3::up());
                // Every other segment a millimetre higher: where two overlap at a bend, one is on top.
                float y = g.level + lift + (i % 2 ? 0.001f : 0.0f) - thick * 0.5f;
                Add(PieceRole::Road, -1, -1, "Grounds/" + road.name, {mid.x, y, mid.z}, {road.width, thick, len + ext},
                    road.material, false, rot);
            }
        }
        for (const Fence& f : g.fences) BuildFence(f);
    }

    void BuildFence(const Fence& f) {
        const Grounds& g = plan_.grounds;
        std::string group = "Grounds/" + f.name;
        float post = 0.1f, rail = 0.05f;
        for (size_t i = 0; i + 1 < f.points.size(); ++i) {
            Vector3 a = f.points[i], b = f.points[i + 1];
            Vector3 d = b - a;
            float len = d.Magnitude();
            if (len < kEps) continue;
            Vector3 u = d / len;
            Quaternion rot = Quaternion::LookRotation(u, Vector3::up());
            // Stretches of fence between the gates on this side.
            std::vector<std::pair<float, float>> gaps;
            for (const Gate& gate : f.gates) {
                Vector3 p{gate.x, 0, gate.z};
                float t = Vector3::Dot(p - a, u);
                if (t < 0 || t > len || (a + u * t - p).Magnitude() > 0.05f) continue;
                gaps.push_back({t - gate.width * 0.5f, t + gate.width * 0.5f});
            }
            std::sort(gaps.begin(), gaps.end());
            std::vector<std::pair<float, float>> runs;
            float at = 0;
            for (auto& gap : gaps) {
                runs.push_back({at, gap.first});
                at = gap.second;
            }
            runs.push_back({at, len});
            for (auto [t0, t1] : runs) {
                float rl = t1 - t0;
                if (rl <= kEps) continue;
                Vector3 mid = a + u * ((t0 + t1) * 0.5f);
                for (float h : {f.height * 0.45f, f.height * 0.85f})
                    Add(PieceRole::Fence, -1, -1, group, {mid.x, g.level + h, mid.z}, {rail, rail * 2, rl}, f.material, false, rot);
                // One invisible board keeps the capsule out along the whole stretch.
                Add(PieceRole::Fence, -1, -1, group, {mid.x, g.level + f.height * 0.5f, mid.z}, {0.1f, f.height, rl}, "", true, rot);
                int posts = std::max(1, static_cast<int>(std::ceil(rl / f.postEvery)));
                for (int k = 0; k <= posts; ++k) {
                    Vector3 p = a + u * (t0 + rl * static_cast<float>(k) / static_cast<float>(posts));
                    // A corner post belongs to the stretch before it; a closed fence's last post is its first.
                    if (k == 0 && t0 < kEps && i > 0) continue;
                    if (k == posts && i + 2 == f.points.size() && t1 > len - kEps &&
                        (f.points.back() - f.points.front()).Magnitude() < kEps)
                        continue;
                    Add(PieceRole::Fence, -1, -1, group, {p.x, g.level + f.height * 0.5f, p.z}, {post, f.height, post},
                        f.material, false);
                }
            }
        }
    }

    const Plan& plan_;
    bool exteriorOnly_;
    Geometry out_;
};

}  // namespace

std::vector<PlanRect> Subtract(const PlanRect& base, const std::vector<PlanRect>& holes) {
    // Split along every hole edge inside the base, keep the cells no hole covers, then merge each
    // row's neighbouring cells and identical rows.
    std::vector<float> xs{base.x0, base.x1}, zs{base.z0, base.z1};
    std::vector<PlanRect> clipped;
    for (const PlanRect& h : holes) {
        PlanRect c{std::max(h.x0, base.x0), std::max(h.z0, base.z0), std::min(h.x1, base.x1), std::min(h.z1, base.z1)};
        if (c.width() <= kEps || c.depth() <= kEps) continue;
        clipped.push_back(c);
        xs.push_back(c.x0), xs.push_back(c.x1), zs.push_back(c.z0), zs.push_back(c.z1);
    }
    if (clipped.empty()) return {base};
    auto tidy = [](std::vector<float>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(), [](float p, float q) { return std::fabs(p - q) < kEps; }), v.end());
    };
    tidy(xs);
    tidy(zs);
    std::vector<PlanRect> rows;
    for (size_t j = 0; j + 1 < zs.size(); ++j) {
        float zm = (zs[j] + zs[j + 1]) * 0.5f;
        size_t i = 0;
        while (i + 1 < xs.size()) {
            auto covered = [&](size_t k) {
                float xm = (xs[k] + xs[k + 1]) * 0.5f;
                for (const PlanRect& h : clipped)
                    if (h.x0 < xm && xm < h.x1 && h.z0 < zm && zm < h.z1) return true;
                return false;
            };
            if (covered(i)) {
                ++i;
                continue;
            }
            size_t k = i;
            while (k + 2 < xs.size() && !covered(k + 1)) ++k;
            PlanRect cell{xs[i], zs[j], xs[k + 1], zs[j + 1]};
            // Grow the rectangle above when the row below has the same span.
            bool merged = false;
            for (PlanRect& r : rows)
                if (std::fabs(r.z1 - cell.z0) < kEps && std::fabs(r.x0 - cell.x0) < kEps && std::fabs(r.x1 - cell.x1) < kEps) {
                    r.z1 = cell.z1;
                    merged = true;
                    break;
                }
            if (!merged) rows.push_back(cell);
            i = k + 1;
        }
    }
    return rows;
}

const char* PieceRoleName(PieceRole r) {
    switch (r) {
        case PieceRole::Floor: return "Floor";
        case PieceRole::Ceiling: return "Ceiling";
        case PieceRole::Wall: return "Wall";
        case PieceRole::Lintel: return "Lintel";
        case PieceRole::Sill: return "Sill";
        case PieceRole::Trim: return "Trim";
        case PieceRole::Step: return "Step";
        case PieceRole::Ramp: return "Ramp";
        case PieceRole::Rail: return "Rail";
        case PieceRole::Roof: return "Roof";
        case PieceRole::Terrain: return "Terrain";
        case PieceRole::Road: return "Road";
        case PieceRole::Fence: return "Fence";
    }
    return "Piece";
}

Geometry BuildGeometry(const Plan& plan, bool exteriorOnly) { return GeometryBuilder(plan, exteriorOnly).Build(); }

}  // namespace engine::level
