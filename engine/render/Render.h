#pragma once
// The drawing model: everything game code and scene files use to describe the picture. It works
// with no window (state only); the desktop backend draws it.

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/DepthOfField.h"
#include "engine/render/LayerCulling.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"

namespace engine {

// Camera, Light, MeshRenderer, SkinnedMeshRenderer, ParticleSystem, RenderSettings, DepthOfField,
// LayerCulling and the "material" asset kind. Calling it again changes nothing.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine
