#pragma once
// Built-in meshes: the shapes the house is made of. Interleaved position, normal, uv; triangles are
// wound clockwise seen from the front, as the left-handed camera sees them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshData {
    static constexpr int kFloatsPerVertex = 8;  // px py pz nx ny nz u v
    // A range of `indices` drawn with one material: submesh i uses the renderer's material i.
    struct Submesh {
        uint32_t first = 0;
        uint32_t count = 0;
    };
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    std::vector<Submesh> submeshes;  // at least one
    // A four-sided face drawn as the two triangles at `firstIndex`, its corners in order around it. The
    // light baker subdivides faces rather than triangles.
    struct Face {
        uint32_t corners[4];
        uint32_t firstIndex;
    };
    std::vector<Face> faces;
    Vector3 boundsMin, boundsMax;
    float radius = 0;  // of the sphere around the origin that holds the mesh

    size_t vertexCount() const { return vertices.size() / kFloatsPerVertex; }
    Vector3 Position(size_t i) const { return {vertices[i * 8], vertices[i * 8 + 1], vertices[i * 8 + 2]}; }
    Vector3 Normal(size_t i) const { return {vertices[i * 8 + 3], vertices[i * 8 + 4], vertices[i * 8 + 5]}; }
    float BoundingRadius() const { return radius; }
};

// "box" (1x1x1), "plane" (1x1 facing up), "quad" (1x1 facing -z), "cylinder" and "capsule" (height 2,
// radius 0.5, along y), "sphere" (diameter 1), "figure" (a standing ghost figure: capsule body and
// head), "picture" (a frame 1x1x0.05 and, as its second submesh, the canvas on its -z face), "wedge" (a
// triangular prism 1x1x1: a triangle in x-y with its apex at the top, extruded along z).
// Null for an unknown name. The data lives for the whole program.
const MeshData* BuiltinMesh(const std::string& name);
bool IsBuiltinMesh(const std::string& name);
// The names above, comma separated, for messages.
const char* BuiltinMeshNames();

}  // namespace engine
