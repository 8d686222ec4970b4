// Plans drawn in software, like an architect's: dark walls on a light ground, seen from above and cut
// at a metre above each floor. No GPU is needed, so the maps come from headless runs.

#include "engine/level/LevelMap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/level/Level.h"
#include "engine/level/PlanData.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

using level::PieceRole;

// Channels run from 0 to 255; a is the opacity, and a colour given as three numbers is opaque.
struct Rgba {
    uint8_t r, g, b, a = 255;
};

// kMesh is the one translucent colour here, so the floor beneath the walkable surface shows
// through.
constexpr Rgba kPaper{232, 230, 224}, kFloor{248, 246, 240}, kPorch{238, 238, 232}, kWall{32, 32, 34}, kFurniture{164, 158, 148},
    kMesh{120, 190, 215, 110}, kDoor{176, 90, 32}, kTarget{224, 176, 0}, kTrigger{190, 48, 190}, kPlayer{40, 150, 60},
    kView{60, 90, 200}, kInk{28, 28, 30}, kWindow{112, 176, 224}, kStep{212, 204, 190},
    kStepLine{128, 122, 110}, kTerrain{206, 218, 196}, kRoad{150, 150, 152}, kPath{200, 188, 160}, kFence{120, 90, 60};

// A picture in pixel coordinates, with y growing downwards. Everything is painted through Blend,
// which ignores pixels outside the image, so shapes may run over the edge. Later shapes cover
// earlier ones; the order of calls decides what stays visible.
class Canvas {
public:
    Canvas(int w, int h) {
        image.width = w;
        image.height = h;
        // The 255 also fills the alpha bytes. The loop below and Blend write just the three colour
        // bytes, so the picture stays opaque.
        image.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i] = kPaper.r;
            image.rgba[i + 1] = kPaper.g;
            image.rgba[i + 2] = kPaper.b;
        }
    }

    void Blend(int x, int y, Rgba c, float coverage = 1) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        // Opacity times coverage is the share of the new colour: kMesh over paper has a = 110 /
        // 255 = 0.43, so red goes from 232 to 183.
        float a = c.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
        uint8_t* p = image.Pixel(x, y);
        p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * a);
        p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * a);
        p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * a);
    }

    // Pixels whose centres lie inside the triangle (either winding).
    void Triangle(Vector2 a, Vector2 b, Vector2 c, Rgba colour) {
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // The value is twice the signed area. A triangle squeezed to a line has no inside to fill,
        // and the edge tests below would all be about zero for it.
        if (std::fabs(area) < 1e-6f) return;
        // The bounding box is cut to the image, so a triangle reaching far outside costs no more
        // than its visible part.
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        int x1 = std::min(image.width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        int y1 = std::min(image.height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        auto edge = [](Vector2 p, Vector2 q, float x, float y) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float e0 = edge(a, b, px, py), e1 = edge(b, c, px, py), e2 = edge(c, a, px, py);
                // A centre inside lies on the same side of all three edges; which side depends on
                // the winding, hence the two tests. Zero counts as inside, so triangles that share
                // an edge leave no gap between them.
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Blend(x, y, colour);
            }
    }

    // A fan from the first point: 0, 1, 2, 3 become the triangles 0-1-2 and 0-2-3. This fills
    // convex outlines correctly, which is why callers pass rectangles or the result of Hull. Fewer
    // than three points draw nothing.
    void Polygon(const std::vector<Vector2>& p, Rgba colour) {
        for (size_t i = 1; i + 1 < p.size(); ++i) Triangle(p[0], p[i], p[i + 1], colour);
    }

    void Line(Vector2 a, Vector2 b, float width, Rgba colour) {
        Vector2 d = b - a;
        float len = d.Magnitude();
        if (len < 1e-4f) return;
        // Half the width, at right angles to the line. For a horizontal line of width 3 it is (0,
        // 1.5), so the quad reaches 1.5 pixels to both sides.
        Vector2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
        Polygon({a + n, b + n, b - n, a - n}, colour);
    }

    void Outline(const std::vector<Vector2>& p, float width, Rgba colour) {
        // The modulo joins the last point to the first and closes the outline.
        for (size_t i = 0; i < p.size(); ++i) Line(p[i], p[(i + 1) % p.size()], width, colour);
    }

    void Disc(Vector2 c, float r, Rgba colour) {
        for (int y = static_cast<int>(c.y - r); y <= static_cast<int>(c.y + r) + 1; ++y)
            for (int x = static_cast<int>(c.x - r); x <= static_cast<int>(c.x + r) + 1; ++x) {
                float dx = static_cast<float>(x) + 0.5f - c.x, dy = static_cast<float>(y) + 0.5f - c.y;
                float d = std::sqrt(dx * dx + dy * dy);
                // Softens the rim over one pixel. With r = 4, a centre 3.5 away is fully covered,
                // one 4.25 away gets a quarter and one at 4.5 gets nothing. Larger values near the
                // middle are clamped by Blend.
                if (d < r + 0.5f) Blend(x, y, colour, r + 0.5f - d);
            }
    }

    // `at` is the top left of the text box, or its middle when centred.
    void Text(FontLibrary& fonts, const std::string& text, Vector2 at, float size, Rgba colour, bool centred) {
        if (text.empty()) return;
        TextLayout layout = fonts.Layout(text, size);
        if (centred) at = at - Vector2{layout.width * 0.5f, layout.height * 0.5f};
        // A pale halo keeps labels readable over walls and hatching.
        for (int pass = 0; pass < 2; ++pass) {
            // The halo pass runs over the whole text before any ink is laid, so the halo of one
            // letter cannot pale its neighbour.
            Rgba c = pass == 0 ? Rgba{250, 250, 246, 200} : colour;
            for (const ShapedGlyph& g : layout.glyphs) {
                AtlasGlyph a = fonts.Glyph(g.font, g.glyph, static_cast<int>(size));
                const UiImage& atlas = fonts.atlas();
                // Rounded to whole pixels, so one atlas pixel lands on one picture pixel. a.top is
                // subtracted because it counts upwards while y grows downwards.
                int ox = static_cast<int>(std::lround(at.x + g.x)) + a.left;
                int oy = static_cast<int>(std::lround(at.y + g.y)) - a.top;
                for (int y = 0; y < a.height; ++y)
                    for (int x = 0; x < a.width; ++x) {
                        // The glyph's shape is the fourth byte, the alpha, of the atlas pixel.
                        float cover = atlas.rgba[(static_cast<size_t>(a.y + y) * static_cast<size_t>(atlas.width) +
                                                  static_cast<size_t>(a.x + x)) * 4 + 3] / 255.0f;
                        if (cover <= 0) continue;
                        if (pass == 0) {
                            // Spreads each covered pixel over its 3 by 3 neighbourhood, which
                            // makes the halo one pixel wider than the letter on all sides.
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx) Blend(ox + x + dx, oy + y + dy, c, cover);
                        } else {
                            Blend(ox + x, oy + y, c, cover);
                        }
                    }
            }
        }
    }

    TextureImage image;
};

// Convex hull of points (Andrew's monotone chain).
std::vector<Vector2> Hull(std::vector<Vector2> p) {
    // The chains below need the points ordered by x, then by y.
    std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    auto cross = [](Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    // Room for both chains, which together hold fewer than twice the number of points.
    std::vector<Vector2> h(p.size() * 2);
    size_t k = 0;
    // Builds one side of the hull from left to right. A point is dropped when the next one does
    // not make a strict turn in the wanted direction, which also removes duplicates and points on
    // a straight edge.
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // Walks back from right to left for the other side. t keeps the chain already built from being
    // popped.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The walk back ends on the starting point, so the last entry repeats the first. A unit square
    // with a point in its middle comes out as its four corners.
    h.resize(k - 1);
    return h;
}

// A box's eight corners in world space.
std::vector<Vector3> Corners(const Transform& t, Vector3 centre, Vector3 size, Quaternion local = Quaternion::identity()) {
    std::vector<Vector3> out;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the side on x, y and z: i = 5 is +x, -y, +z.
        Vector3 o{(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y, (i & 4 ? 0.5f : -0.5f) * size.z};
        // The local rotation turns the box about its own centre, before the object's transform
        // applies.
        out.push_back(t.TransformPoint(centre + local * o));
    }
    return out;
}

// One picture: a height band of the scene over a stretch of ground.
struct Sheet {
    std::string name;
    // floor is the world height the cut is measured from; y0 to y1 is the band in which surfaces,
    // markers and viewpoints belong to this sheet.
    float floor = 0, y0 = 0, y1 = 0;
    // The stretch of ground shown, in world x and z.
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    const LevelPlan* plan = nullptr;
    // Index into the plan's storeys; -1 when the sheet shows none, as for a scene without a plan.
    int storey = -1;
    bool grounds = false;
};

// Collects the sheets first, then draws them one after another. Draw sets the scale and origin
// that P uses to turn world positions into pixels, so P is meaningful just while a sheet is being
// drawn. Sheets and navigation triangles pile up in the members, so one MapMaker serves one call
// of Make.
class MapMaker {
public:
    MapMaker(Scene& scene, const MapOptions& options) : scene_(scene), options_(options) {}

    std::vector<LevelMapImage> Make() {
        for (GameObject* o : scene_.AllObjects())
            if (o->activeInHierarchy())
                if (auto* lp = o->GetComponent<LevelPlan>(); lp && lp->plan) AddPlanSheets(*lp);
        // The fallback for scenes in which no active plan yielded a sheet.
        if (sheets_.empty()) AddSceneSheet();
        // Without a current engine, a navigation system or a built mesh the list stays empty, and
        // the maps come out without the walkable surface.
        if (auto* nav = Engine::Current() ? Engine::Current()->GetSystem<NavigationSystem>() : nullptr)
            if (const NavMeshData* mesh = nav->Mesh()) mesh->Triangles(navTriangles_);
        std::vector<LevelMapImage> out;
        for (const Sheet& s : sheets_) out.push_back({s.name, Draw(s)});
        return out;
    }

private:
    void AddPlanSheets(const LevelPlan& lp) {
        const level::Plan& plan = *lp.plan;
        const Transform& root = lp.transform();
        std::map<std::string, int> seen;
        // Names used by plans handled earlier. If one already has a sheet "Ground", the same
        // storey in a plan on the object Barn is called "Barn-Ground".
        for (const Sheet& s : sheets_) seen[s.name]++;
        for (size_t s = 0; s < plan.storeys.size(); ++s) {
            const level::Storey& st = plan.storeys[s];
            Sheet sheet;
            sheet.plan = &lp;
            sheet.storey = static_cast<int>(s);
            sheet.name = seen[st.name] ? lp.gameObject().name + "-" + st.name : st.name;
            // Plan heights are relative to the plan's object; the band has to be in world height
            // to compare with colliders and the mesh.
            float y = root.TransformPoint({0, st.floor, 0}).y;
            sheet.floor = y;
            // Starts a little below the floor, so that surfaces slightly under it still count.
            sheet.y0 = y - 0.3f;
            sheet.y1 = y + st.height;
            bool any = false;
            for (const level::Room& r : plan.rooms) {
                if (r.storey != static_cast<int>(s)) continue;
                Grow(sheet, root.TransformPoint({r.rect.x0, 0, r.rect.z0}), any);
                Grow(sheet, root.TransformPoint({r.rect.x1, 0, r.rect.z1}), any);
            }
            // A storey without rooms has no extent to draw, so it gets no sheet.
            if (!any) continue;
            Pad(sheet, 2.0f);
            sheets_.push_back(sheet);
        }
        if (plan.grounds.present && plan.grounds.terrain.area() > 0) {
            Sheet sheet;
            sheet.plan = &lp;
            sheet.grounds = true;
            sheet.name = seen["Grounds"] ? lp.gameObject().name + "-Grounds" : "Grounds";
            float level = root.TransformPoint({0, plan.grounds.level, 0}).y;
            sheet.floor = level;
            sheet.y0 = level - 0.3f;
            sheet.y1 = level + 2.7f;
            // The storey on the ground is drawn in the grounds' sheet too.
            float best = 1e9f;
            // Picks the storey whose floor is nearest to the grounds' level. With floors at 0 and
            // 3 and the grounds at -0.2 the distances are 0.2 and 3.2, so storey 0 wins; a tie
            // keeps the earlier one.
            for (size_t s = 0; s < plan.storeys.size(); ++s) {
                float d = std::fabs(plan.storeys[s].floor - plan.grounds.level);
                if (d < best) best = d, sheet.storey = static_cast<int>(s);
            }
            bool any = false;
            Grow(sheet, root.TransformPoint({plan.grounds.terrain.x0, 0, plan.grounds.terrain.z0}), any);
            Grow(sheet, root.TransformPoint({plan.grounds.terrain.x1, 0, plan.grounds.terrain.z1}), any);
            sheets_.push_back(sheet);
        }
    }

    void AddSceneSheet() {
        Sheet sheet;
        sheet.name = "Scene";
        float feet = 0;
        // Takes the player's position to be 0.9 above the feet, as Draw does too. Without a player
        // the floor is assumed at 0.
        if (GameObject* player = scene_.FindWithTag("Player")) feet = player->transform().position().y - 0.9f;
        sheet.floor = feet;
        sheet.y0 = feet - 0.3f;
        sheet.y1 = feet + 2.8f;
        bool any = false;
        for (GameObject* o : scene_.AllObjects()) {
            if (!o->activeInHierarchy()) continue;
            // Corners more than 1 above or below the band, or 500 or more from the origin on x or
            // z, do not stretch the sheet, so a huge ground plate does not shrink everything else
            // to dots.
            for (auto* c : o->GetComponents<BoxCollider>())
                for (Vector3 p : Corners(o->transform(), c->center, c->size))
                    if (p.y >= sheet.y0 - 1 && p.y <= sheet.y1 + 1 && std::fabs(p.x) < 500 && std::fabs(p.z) < 500) Grow(sheet, p, any);
        }
        // With nothing to measure, a 10 by 10 square around the origin keeps Draw from dividing by
        // a zero extent.
        if (!any) sheet.minX = sheet.minZ = -5, sheet.maxX = sheet.maxZ = 5;
        Pad(sheet, 1.0f);
        sheets_.push_back(sheet);
    }

    static void Grow(Sheet& s, Vector3 p, bool& any) {
        // The first point replaces the zeros a Sheet starts with; otherwise the origin would be
        // part of the sheet wherever the level stands.
        if (!any) {
            s.minX = s.maxX = p.x;
            s.minZ = s.maxZ = p.z;
            any = true;
            return;
        }
        s.minX = std::min(s.minX, p.x), s.maxX = std::max(s.maxX, p.x);
        s.minZ = std::min(s.minZ, p.z), s.maxZ = std::max(s.maxZ, p.z);
    }
    static void Pad(Sheet& s, float m) { s.minX -= m, s.minZ -= m, s.maxX += m, s.maxZ += m; }

    // The caller's rule comes first when there is one. The built-in rule tests the target layer
    // before triggers, so a target with a trigger collider is still a Target. It does not return
    // Door: doors are marked when the caller's rule names them.
    MapKind KindOf(const GameObject& o) const {
        if (options_.kind) return options_.kind(o);
        if (o.layer == options_.targetLayer) return MapKind::Target;
        for (auto* c : o.GetComponents<Collider>())
            if (c->isTrigger) return MapKind::Trigger;
        return MapKind::Plain;
    }
    std::string LabelOf(const GameObject& o) const {
        if (options_.label) return options_.label(o);
        return o.tag == "Untagged" ? o.name : o.name + " [" + o.tag + "]";
    }

    bool InBand(const Sheet& s, float y) const { return y >= s.y0 && y <= s.y1; }

    // Whether an object is part of a plan's build: its mesh colliders are the plan's own boxes,
    // drawn from the plan instead.
    static bool UnderPlan(const GameObject& o) {
        // Starts at the object itself, so the one that carries the LevelPlan counts too.
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (t->gameObject().GetComponent<LevelPlan>()) return true;
        return false;
    }

    // Paints from the bottom up: ground, rooms, walkable surface, stairs and furniture, walls,
    // windows, markers and finally text. Moving a step changes what covers what.
    TextureImage Draw(const Sheet& s) {
        float w = s.maxX - s.minX, d = s.maxZ - s.minZ;
        float margin = 40;
        // The scale asked for, reduced until the longer side plus both margins fits maxSide. With
        // maxSide 1000 and a side of 46, at most (1000 - 80) / 46 = 20 pixels per metre remain.
        ppm_ = std::min(options_.pixelsPerMetre, (static_cast<float>(options_.maxSide) - 2 * margin) / std::max(w, d));
        // Below 4 pixels per metre a map is unreadable, so this minimum wins over maxSide: a side
        // of 500 gives 2080 pixels.
        ppm_ = std::max(ppm_, 4.0f);
        // Has to come before the first use of P, which reads these members.
        minX_ = s.minX, maxZ_ = s.maxZ, margin_ = margin;
        // The 30 extra rows hold the title and the scale bar; P moves the drawing down by 20 of
        // them.
        Canvas canvas(static_cast<int>(w * ppm_ + 2 * margin), static_cast<int>(d * ppm_ + 2 * margin + 30));
        if (!fonts_) fonts_ = std::make_unique<FontLibrary>();
        const level::Plan* plan = s.plan ? s.plan->plan.get() : nullptr;
        const level::Geometry* geometry = s.plan ? s.plan->geometry.get() : nullptr;
        const Transform* root = s.plan ? &s.plan->transform() : nullptr;
        // Takes plan coordinates and goes through root, so it may be called just for sheets that
        // have a plan.
        auto rectPoly = [&](float x0, float z0, float x1, float z1) {
            return std::vector<Vector2>{P(root->TransformPoint({x0, 0, z0})), P(root->TransformPoint({x1, 0, z0})),
                                        P(root->TransformPoint({x1, 0, z1})), P(root->TransformPoint({x0, 0, z1}))};
        };
        // The outline of a box from above. The hull of all eight corners is right for turned and
        // tilted boxes as well.
        auto piecePoly = [&](const level::Piece& p) {
            std::vector<Vector2> pts;
            for (Vector3 c : Corners(*root, p.centre, p.size, p.rotation)) pts.push_back(P(c));
            return Hull(pts);
        };
        // Whether the piece's vertical extent overlaps lo to hi; merely touching a limit does not
        // count.
        auto pieceBand = [&](const level::Piece& p, float lo, float hi) {
            float top = -1e9f, bottom = 1e9f;
            for (Vector3 c : Corners(*root, p.centre, p.size, p.rotation)) top = std::max(top, c.y), bottom = std::min(bottom, c.y);
            return top > lo && bottom < hi;
        };

        // Ground, rooms and the walkable surface.
        if (s.grounds && plan) {
            canvas.Polygon(rectPoly(plan->grounds.terrain.x0, plan->grounds.terrain.z0, plan->grounds.terrain.x1, plan->grounds.terrain.z1),
                           kTerrain);
            for (const level::Piece& p : geometry->pieces) {
                if (p.role != PieceRole::Road) continue;
                bool road = false;
                // Roads and paths share one role. A piece belongs to a road when its group is
                // "Grounds/" plus the name of an entry marked isRoad; otherwise it is coloured as
                // a path.
                for (const level::Road& r : plan->grounds.roads) road = road || (r.isRoad && p.group == "Grounds/" + r.name);
                canvas.Polygon(piecePoly(p), road ? kRoad : kPath);
            }
        }
        if (plan)
            for (const level::Room& r : plan->rooms)
                if (r.storey == s.storey) canvas.Polygon(rectPoly(r.rect.x0, r.rect.z0, r.rect.x1, r.rect.z1), r.open ? kPorch : kFloor);
        // Three points in a row make a triangle, and its mean height decides whether it belongs to
        // this sheet.
        for (size_t i = 0; i + 2 < navTriangles_.size(); i += 3) {
            float y = (navTriangles_[i].y + navTriangles_[i + 1].y + navTriangles_[i + 2].y) / 3;
            if (InBand(s, y)) canvas.Triangle(P(navTriangles_[i]), P(navTriangles_[i + 1]), P(navTriangles_[i + 2]), kMesh);
        }

        // Stairs, furniture and everything else that stands in the way.
        if (geometry)
            for (const level::Piece& p : geometry->pieces)
                if (p.role == PieceRole::Step && p.storey == s.storey) {
                    auto poly = piecePoly(p);
                    canvas.Polygon(poly, kStep);
                    canvas.Outline(poly, 1, kStepLine);
                }
        for (GameObject* o : scene_.AllObjects()) {
            // Doors, targets and triggers are left for the marker pass further down.
            if (!o->activeInHierarchy() || KindOf(*o) != MapKind::Plain) continue;
            // A character is not an obstacle; the player gets a marker of its own.
            if (o->GetComponent<CharacterController>()) continue;
            for (auto* c : o->GetComponents<BoxCollider>()) {
                if (!c->enabled || c->isTrigger) continue;
                auto corners = Corners(o->transform(), c->center, c->size);
                float top = -1e9f, bottom = 1e9f;
                std::vector<Vector2> pts;
                for (Vector3 p : corners) top = std::max(top, p.y), bottom = std::min(bottom, p.y), pts.push_back(P(p));
                // Keeps what stands between 0.05 and 2.0 above the floor: a table from 0 to 0.75
                // is drawn, a rug 0.02 thick or a lamp hanging at 2.2 is not.
                if (top > s.floor + 0.05f && bottom < s.floor + 2.0f) canvas.Polygon(Hull(pts), kFurniture);
            }
            // Placed after the box colliders on purpose: furniture under a plan is still drawn
            // from its boxes, and just the mesh colliders are skipped.
            if (UnderPlan(*o)) continue;
            for (auto* m : o->GetComponents<MeshCollider>()) {
                std::vector<Vector3> v;
                std::vector<int> t;
                m->CollectTriangles(v, t);
                for (size_t i = 0; i + 2 < t.size(); i += 3) {
                    Vector3 a = o->transform().TransformPoint(v[static_cast<size_t>(t[i])]);
                    Vector3 b = o->transform().TransformPoint(v[static_cast<size_t>(t[i + 1])]);
                    Vector3 c = o->transform().TransformPoint(v[static_cast<size_t>(t[i + 2])]);
                    // Tested per triangle, so a large mesh shows the parts that are in the way and
                    // not its flat floor.
                    float top = std::max({a.y, b.y, c.y}), bottom = std::min({a.y, b.y, c.y});
                    if (top > s.floor + 0.05f && bottom < s.floor + 2.0f) canvas.Triangle(P(a), P(b), P(c), kFurniture);
                }
            }
        }

        // The plan's walls, cut a metre above the floor, and its windows.
        if (geometry) {
            for (const level::Piece& p : geometry->pieces) {
                bool wall = p.role == PieceRole::Wall || p.role == PieceRole::Sill || p.role == PieceRole::Rail;
                bool fence = p.role == PieceRole::Fence && p.visible;
                // Walls belong to their storey's sheet, the grounds' included, while fences appear
                // on the grounds' sheet alone.
                if (!(wall && p.storey == s.storey) && !(fence && s.grounds)) continue;
                // The band around the cut at one metre. A sill from 0 to 0.9 is drawn, a piece
                // that starts at 2.1 over a doorway is not, so the doorway stays a gap.
                if (pieceBand(p, s.floor + 0.4f, s.floor + 1.6f)) canvas.Polygon(piecePoly(p), fence ? kFence : kWall);
            }
            for (const level::Opening& o : plan->openings) {
                if (o.storey != s.storey || o.kind != level::OpeningKind::Window) continue;
                float half = o.width * 0.5f, t = plan->exteriorWall * 0.5f;
                Vector3 a = o.alongX ? Vector3{o.centre - half, 0, o.line - t} : Vector3{o.line - t, 0, o.centre - half};
                Vector3 b = o.alongX ? Vector3{o.centre + half, 0, o.line + t} : Vector3{o.line + t, 0, o.centre + half};
                canvas.Polygon(rectPoly(a.x, a.z, b.x, b.z), kWindow);
            }
        }

        // Doors, targets, volumes, viewpoints and the player, with their labels.
        struct Label {
            std::string text;
            Vector2 at;
            Rgba colour;
        };
        // Gathered while the shapes are drawn and written afterwards, so that no marker covers a
        // text.
        std::vector<Label> labels;
        for (GameObject* o : scene_.AllObjects()) {
            if (!o->activeInHierarchy()) continue;
            MapKind kind = KindOf(*o);
            if (kind == MapKind::Door || kind == MapKind::Target || kind == MapKind::Trigger) {
                for (auto* c : o->GetComponents<BoxCollider>()) {
                    if (!c->enabled) continue;
                    Vector3 centre = o->transform().TransformPoint(c->center);
                    if (!InBand(s, centre.y)) continue;
                    std::vector<Vector2> pts;
                    for (Vector3 p : Corners(o->transform(), c->center, c->size)) pts.push_back(P(p));
                    auto hull = Hull(pts);
                    // Doors and targets are marked by a solid collider, triggers by a trigger
                    // collider; a mismatch draws nothing.
                    if (kind == MapKind::Door && !c->isTrigger) {
                        canvas.Polygon(hull, kDoor);
                        labels.push_back({LabelOf(*o), P(centre) + Vector2{0, 12}, kDoor});
                    } else if (kind == MapKind::Target && !c->isTrigger) {
                        // The larger dark disc leaves a rim one pixel wide around the target's
                        // colour.
                        canvas.Disc(P(centre), 4, kInk);
                        canvas.Disc(P(centre), 3, kTarget);
                        labels.push_back({LabelOf(*o), P(centre) + Vector2{0, 10}, Rgba{120, 90, 0}});
                    } else if (kind == MapKind::Trigger && c->isTrigger) {
                        canvas.Outline(hull, 1.5f, kTrigger);
                        labels.push_back({o->name, P(centre), kTrigger});
                    }
                    // Stops at the first enabled collider inside the band, so an object gets at
                    // most one mark and one label on a sheet.
                    break;
                }
            }
            // A viewpoint is taken to be at eye height, so 1.5 is subtracted to find the floor it
            // belongs to.
            if (auto* v = o->GetComponent<Viewpoint>(); v && InBand(s, o->transform().position().y - 1.5f)) {
                Vector2 at = P(o->transform().position());
                Vector3 f = o->transform().forward();
                // z is negated because it points up on the map while pixel rows run down, as in P.
                Vector2 dir = Vector2{f.x, -f.z};
                float len = dir.Magnitude();
                // A viewpoint looking straight up or down has almost no direction on the map; the
                // test avoids dividing by zero.
                if (len > 1e-3f) dir = dir / len;
                Vector2 side{-dir.y, dir.x};
                // A wedge that starts at the viewpoint and opens 14 pixels along the view, to a
                // width of 14.
                canvas.Polygon({at, at + dir * 14 + side * 7, at + dir * 14 - side * 7}, kView);
                labels.push_back({o->name, at - dir * 10, kView});
            }
        }
        if (GameObject* player = scene_.FindWithTag("Player"); player && InBand(s, player->transform().position().y - 0.9f)) {
            Vector2 at = P(player->transform().position());
            Vector3 f = player->transform().forward();
            canvas.Disc(at, 7, kPlayer);
            // The direction is not normalised, so the line gets shorter when the player's forward
            // is tilted.
            canvas.Line(at, at + Vector2{f.x, -f.z} * 16, 3, kPlayer);
            labels.push_back({"Player start", at + Vector2{0, 16}, kPlayer});
        }
        if (plan)
            for (const level::Room& r : plan->rooms)
                if (r.storey == s.storey)
                    labels.push_back({r.name, P(root->TransformPoint(r.rect.Centre())), kInk});
        // Room names are recognised by the red and green of kInk and written at size 15, the other
        // labels at 11. Another kind of label in that colour would come out large too.
        for (const Label& l : labels)
            canvas.Text(*fonts_, l.text, l.at, l.colour.r == kInk.r && l.colour.g == kInk.g ? 15 : 11, l.colour, true);

        // Title and scale.
        std::string title = scene_.path() + "  -  " + s.name;
        if (!s.grounds && s.storey >= 0) title += " (floor " + Number(s.floor) + ")";
        canvas.Text(*fonts_, title, {12, 8}, 14, kInk, false);
        // Keeps the bar at 20 pixels or more: one metre from a scale of 20 up, five metres below
        // that, down to 5 * 4 = 20 at the smallest scale.
        float bar = ppm_ >= 20 ? 1 : 5;
        float y = static_cast<float>(canvas.image.height) - 18;
        canvas.Line({12, y}, {12 + bar * ppm_, y}, 3, kInk);
        canvas.Text(*fonts_, Number(bar) + " m", {18 + bar * ppm_, y - 9}, 12, kInk, false);
        // image is a member of canvas, which a plain return would copy.
        return std::move(canvas.image);
    }

    static std::string Number(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }

    // World to pixel, with the largest z at the top. With minX_ 0, maxZ_ 10, ppm_ 50 and margin_
    // 40, the point x 2, z 9 lands on (140, 110). The extra 20 leaves room for the title.
    Vector2 P(Vector3 w) const { return {(w.x - minX_) * ppm_ + margin_, (maxZ_ - w.z) * ppm_ + margin_ + 20}; }

    Scene& scene_;
    // Held by reference, so the options must outlive the MapMaker.
    const MapOptions& options_;
    std::vector<Sheet> sheets_;
    std::vector<Vector3> navTriangles_;
    // Made for the first sheet and reused for the following ones.
    std::unique_ptr<FontLibrary> fonts_;
    float ppm_ = 1, minX_ = 0, maxZ_ = 0, margin_ = 0;
};

}  // namespace

// Uses a fresh MapMaker per call, so no sheets or triangles carry over from an earlier scene.
std::vector<LevelMapImage> DrawLevelMaps(Scene& scene, const MapOptions& options) { return MapMaker(scene, options).Make(); }

}  // namespace engine
