// Animation controller files (a base controller is looked up among the shipped ones): any bytes load
// or are refused with a LoadError; what loads samples at any time without trouble.

#include "FuzzCommon.h"
#include "engine/animation/Animation.h"
#include "engine/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<engine::AnimatorController> c;
    try {
        c = engine::AnimatorController::LoadText(std::string(fuzz::Text(data, size)), "fuzzed.yaml",
                                                 (fuzz::SourceRoot() / "data" / "animation").string());
    } catch (const engine::LoadError& e) {
        fuzz::Say(e.what());
        return 0;
    }
    fuzz::Say("loaded");
    float sum = 0;
    for (const auto& [name, clip] : c->clips)
        for (const engine::AnimationTrack& t : clip->tracks)
            for (float at : {-1.0f, 0.0f, clip->length * 0.5f, clip->length, clip->length * 2 + 1})
                sum += t.Sample(at).x;
    for (const auto& s : c->states) sum += s.speed;
    volatile float keep = sum;
    (void)keep;
    return 0;
}
