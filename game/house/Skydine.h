#pragma once
// The fuse panel that powers the house's lights.
//
// SkydineSetup (on the hub object of the chapter with the panel): four fuses, a panel switch lever and
// two signal lamps. Each fuse object is also the place its fuse goes into: a fuse counts as in place
// while its mesh renderer is enabled; an empty place is invisible and on the targeting layer, so the
// look ray finds it by its tag "saugiklio_vieta". The electricity outage empties the panel; with all
// four fuses back the panel switch turns it on again, which brings the lights back.
//
// Lithuanian: skydine fuse panel, saugiklis fuse, jungiklis switch, ijungti turn on, isjungti turn off,
// ijungta on, aktyvuoti activate, deaktyvuoti deactivate, visus all, kiek how many, sudeta put in,
// zalia green, raudona red, lempute lamp, ar whether.

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"

namespace engine {
class MeshRenderer;
}  // namespace engine

namespace Pomby {

class SkydineSetup : public engine::Component {
public:
    // The panel's four fuse objects, each with a mesh renderer.
    engine::Ref<engine::GameObject> saugiklis1, saugiklis2, saugiklis3, saugiklis4;
    std::shared_ptr<engine::Material> zaliaLemputeIjungta, zaliaLempute;      // green lamp lit, unlit
    std::shared_ptr<engine::Material> raudonaLempute, raudonaLemputeIjungta;  // red lamp unlit, lit
    engine::Ref<engine::GameObject> skydinesJungiklis;                        // the panel switch's lever
    engine::Ref<engine::MeshRenderer> zaliaLemputeMesh, raudonaLemputeMesh;   // the green and the red lamp
    bool skydineIjungta = false;                                              // the panel is on

    // The panel starts on with all four fuses in place.
    void Start() override;

    void IjungtiSkydine();
    void IsjungtiSkydine();
    void IjungtiIsjungtiSkydine();
    bool ArSkydineIjungta() const { return skydineIjungta; }
    // Put the fuse object of that name in place (visible, out of the look ray's reach); no match does
    // nothing.
    void AktyvuotiSaugikli(const std::string& saugiklisName);
    // Take it out: invisible and targetable again.
    void DeaktyvuotiSaugikli(const std::string& saugiklisName);
    // The outage: the panel switches off and all four fuses go.
    void DeaktyvuotiVisusSaugiklius();
    // How many fuses are in place, 0 to 4.
    int KiekSaugikliuSudeta() const;

    static void Describe(engine::TypeBuilder<SkydineSetup>& t);

private:
    engine::GameObject* FindSaugiklis(const std::string& saugiklisName) const;
    void SetLever(float z);
    void CallLights(bool on);
};

}  // namespace Pomby
