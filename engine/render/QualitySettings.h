#pragma once
// The six graphics quality levels, 0 Fastest to 5 Fantastic. The level is process-wide, as a
// platform setting: it survives scene changes. Setting it changes the next picture.

#include <string>
#include <vector>

namespace engine {

struct QualityLevel {
    std::string name;
    float renderScale;     // fraction of the screen resolution the 3D picture is drawn at
    bool shadows;          // spot-light shadows
    int pixelLightCount;   // per-pixel lights per object (baked light comes on top)
    bool effects;          // post effects: depth of field, film grain, vignette
    float particleBudget;  // fraction of each particle system's particles drawn
    bool specular;         // highlights of the per-pixel lights
    bool coarseLight;      // the coarse cut of the baked light: about half the vertices
};

class QualitySettings {
public:
    static constexpr int kLevelCount = 6;
    static int GetQualityLevel();
    // Levels outside 0-5 are clamped. The renderer reads the level every frame, so the change is
    // always "applied at once"; the flag is kept for callers that pass it.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const std::vector<std::string>& names();
    static const QualityLevel& current();
    static const QualityLevel& Level(int level);
};

}  // namespace engine
