/*
 * Runs the fuse panel: its power state, its lever and two lamps, and the four fuses in it.
 * Switching the power moves the lever, swaps the lamp materials and passes the change on to
 * lightsOut on the hub, so panel and house lighting change together. Each fuse is handled by name
 * and keeps its state in its own renderer and layer, which KiekSaugikliuSudeta later reads back.
 * Start puts the panel in the switched-on state with its fuses in place.
 */
#include "game/house/Skydine.h"

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "game/house/LightsOut.h"

namespace Pomby {

namespace {

// The lever sits just in front of (on) or just behind (off) its modelled position.
constexpr float kLeverOnZ = 0.0002f;
constexpr float kLeverOffZ = -0.0002f;

// An unset material or lamp leaves the lamp as the scene made it.
void SetLamp(engine::MeshRenderer* lamp, const std::shared_ptr<engine::Material>& material) {
    if (lamp && material) lamp->SetMaterial(material);
}

// A removed fuse is hidden, not destroyed. Its empty place moves to the CamRayCast layer so that
// it can be picked out, while a fuse in place goes back to Default.
void ShowFuse(engine::GameObject& fuse, bool inPlace) {
    if (auto* r = fuse.GetComponent<engine::MeshRenderer>()) r->enabled = inPlace;
    fuse.layer = inPlace ? engine::Layers::FromName("Default") : engine::Layers::FromName("CamRayCast");
}

}  // namespace

void SkydineSetup::Start() {
    IjungtiSkydine();
    // The list holds pointers to the members, so the loop reads the references themselves without
    // copying them; an unset fuse is skipped.
    for (const auto* fuse : {&saugiklis1, &saugiklis2, &saugiklis3, &saugiklis4})
        if (*fuse) AktyvuotiSaugikli((*fuse)->name);
}

void SkydineSetup::IjungtiSkydine() {
    skydineIjungta = true;
    SetLever(kLeverOnZ);
    SetLamp(zaliaLemputeMesh.get(), zaliaLemputeIjungta);
    SetLamp(raudonaLemputeMesh.get(), raudonaLempute);
    CallLights(true);
}

void SkydineSetup::IsjungtiSkydine() {
    skydineIjungta = false;
    SetLever(kLeverOffZ);
    SetLamp(zaliaLemputeMesh.get(), zaliaLempute);
    SetLamp(raudonaLemputeMesh.get(), raudonaLemputeIjungta);
    CallLights(false);
}

void SkydineSetup::IjungtiIsjungtiSkydine() {
    // Only the power flag decides. The number of fuses in place is not looked at here, so a caller
    // that cares has to ask for it first.
    if (skydineIjungta)
        IsjungtiSkydine();
    else
        IjungtiSkydine();
}

void SkydineSetup::AktyvuotiSaugikli(const std::string& saugiklisName) {
    if (engine::GameObject* fuse = FindSaugiklis(saugiklisName)) ShowFuse(*fuse, true);
}

void SkydineSetup::DeaktyvuotiSaugikli(const std::string& saugiklisName) {
    if (engine::GameObject* fuse = FindSaugiklis(saugiklisName)) ShowFuse(*fuse, false);
}

void SkydineSetup::DeaktyvuotiVisusSaugiklius() {
    // The power goes first, so the lights are already off when the fuses disappear.
    IsjungtiSkydine();
    for (const auto* fuse : {&saugiklis1, &saugiklis2, &saugiklis3, &saugiklis4})
        if (*fuse) DeaktyvuotiSaugikli((*fuse)->name);
}

int SkydineSetup::KiekSaugikliuSudeta() const {
    // No separate counter is kept: a fuse counts when its renderer is enabled. With four fuses set
    // up, the result is 4 after Start, and 3 once one of them has been deactivated.
    int count = 0;
    for (const auto* fuse : {&saugiklis1, &saugiklis2, &saugiklis3, &saugiklis4})
        if (*fuse)
            if (auto* r = (*fuse)->GetComponent<engine::MeshRenderer>(); r && r->enabled) ++count;
    return count;
}

engine::GameObject* SkydineSetup::FindSaugiklis(const std::string& saugiklisName) const {
    // The first match wins, so the four fuses need different names. An unknown name gives null,
    // and the callers then do nothing.
    for (const auto* fuse : {&saugiklis1, &saugiklis2, &saugiklis3, &saugiklis4})
        if (*fuse && (*fuse)->name == saugiklisName) return fuse->get();
    return nullptr;
}

void SkydineSetup::SetLever(float z) {
    if (!skydinesJungiklis) return;
    engine::Transform& lever = skydinesJungiklis->transform();
    // The current position is read first so that only z changes; x and y stay as modelled.
    engine::Vector3 p = lever.localPosition();
    p.z = z;
    lever.SetLocalPosition(p);
}

void SkydineSetup::CallLights(bool on) {
    // lightsOut sets itself up on first use, so the panel's own start may switch the lights on before
    // lightsOut's start has run.
    engine::GameObject* hub = scene().FindWithTag("Internal");
    // Without the hub or its lightsOut, the panel still changes its own flag, lever and lamps, and
    // only the house lighting stays as it was.
    if (!hub) return;
    auto* lights = hub->GetComponent<lightsOut>();
    if (!lights) return;
    if (on)
        lights->EnableLights();
    else
        lights->DisableLights();
}

void SkydineSetup::Describe(engine::TypeBuilder<SkydineSetup>& t) {
    using S = SkydineSetup;
    t.Field("saugiklis1", &S::saugiklis1);
    t.Field("saugiklis2", &S::saugiklis2);
    t.Field("saugiklis3", &S::saugiklis3);
    t.Field("saugiklis4", &S::saugiklis4);
    t.Field("zaliaLemputeIjungta", &S::zaliaLemputeIjungta);
    t.Field("zaliaLempute", &S::zaliaLempute);
    t.Field("raudonaLempute", &S::raudonaLempute);
    t.Field("raudonaLemputeIjungta", &S::raudonaLemputeIjungta);
    t.Field("skydinesJungiklis", &S::skydinesJungiklis);
    t.Field("zaliaLemputeMesh", &S::zaliaLemputeMesh);
    t.Field("raudonaLemputeMesh", &S::raudonaLemputeMesh);
    t.Field("skydineIjungta", &S::skydineIjungta);
    t.Op("IjungtiSkydine", &S::IjungtiSkydine);
    t.Op("IsjungtiSkydine", &S::IsjungtiSkydine);
    t.Op("IjungtiIsjungtiSkydine", &S::IjungtiIsjungtiSkydine);
    t.Op("AktyvuotiSaugikli", &S::AktyvuotiSaugikli);
    t.Op("DeaktyvuotiSaugikli", &S::DeaktyvuotiSaugikli);
    t.Op("DeaktyvuotiVisusSaugiklius", &S::DeaktyvuotiVisusSaugiklius);
}

}  // namespace Pomby
