#include "game/player/CodeLocks.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/player/PlayerManager.h"

namespace Pomby {

namespace {

// The whole part of a uniform draw from [from, to].
char Digit(float from, float to) {
    return static_cast<char>('0' + static_cast<int>(engine::Random::Range(from, to)));
}

}  // namespace

std::string MakeSpynosKodas(int sceneIndex) {
    std::string code;
    code += Digit(0.0f, 9.9f);
    for (int i = 0; i < 3; ++i) code += Digit(1.0f, 9.9f);
    // Chapter 2 always has the same padlock code.
    if (sceneIndex == kChapter2Scene) code = kChapter2SpynosKodas;
    return code;
}

std::string MakeSeifoKodas() {
    std::string code;
    for (int d : kSeifoKodoSkaitmenys) code += Digit(static_cast<float>(d), static_cast<float>(d) + 0.9f);
    return code;
}

// ---------------------------------------------------------------------------------------------
// Number wheels

void KodoRatas::Start() {
    if (engine::GameObject* player = scene().FindWithTag("Player"))
        pManager = player->GetComponent<PlayerManager>();
}

void KodoRatas::RotateKodas() {
    if (rotate) return;
    rotate = true;
    actualKodasNo = actualKodasNo == 9 ? 0 : actualKodasNo + 1;
    angleActualMax += clockwise ? kDegreesPerDigit : -kDegreesPerDigit;
}

void KodoRatas::Update() {
    if (!rotate) return;
    // The object always turns by the positive step: the sign only decides which way the angle
    // bookkeeping counts, so both kinds of wheel look the same on screen.
    const bool turning = clockwise ? angleActualMax > angleActual : angleActualMax <= angleActual;
    if (turning) {
        angleActualStep = kDegreesPerSecond * engine::Time::deltaTime();
        angleActual += clockwise ? angleActualStep : -angleActualStep;
        transform().Rotate(TurnAxis(), angleActualStep);
        const bool stillTurning = clockwise ? angleActualMax > angleActual : angleActualMax <= angleActual;
        if (stillTurning) return;
    }
    // The turn is over (any overshoot is made up by the next turn's bookkeeping).
    rotate = false;
    CheckLock();
}

void SpynosKodas::CheckLock() {
    if (pManager) pManager->CheckCode();
}

void SeifoKodas::CheckLock() {
    if (pManager) pManager->CheckSeifasCode();
}

// ---------------------------------------------------------------------------------------------
// The falling padlock and the safe's marker

void SpynaDisable::Update() {
    if (spynaDisabled || transform().position().y >= kDisableHeight) return;
    if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) body->isKinematic = true;
    spynaDisabled = true;
}

void SpynaDisable::Describe(engine::TypeBuilder<SpynaDisable>& t) {
    t.Field("spynaDisabled", &SpynaDisable::spynaDisabled);
}

void SeifasCheckpointTrigger::OnTriggerEnter(engine::Collider&) {
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) box->enabled = false;
    if (engine::GameObject* marker = scene().Find("ParticleSystemBlinkeSeifasCheckpoint"))
        if (auto* particles = marker->GetComponent<engine::ParticleSystem>()) particles->Stop();
}

}  // namespace Pomby
