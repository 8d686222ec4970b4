#pragma once
// The two one-line timed text displays of a gameplay scene: the info line (2.0 s) and the subtitle
// line (5.0 s). Both live on the hub object.

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class Text;
}

namespace Pomby {

class InfoTextManager : public engine::Component {
public:
    engine::Ref<engine::Text> infoTextField;  // the text of "TextInfo", looked up at start
    bool isShowing = false;
    float timeCurrent = 0;
    float timeToShow = 2.0f;

    void Start() override;
    void Update() override;
    void ShowText(const std::string& textToShow);

    static void Describe(engine::TypeBuilder<InfoTextManager>& t);
};

class SubtitlesTextManager : public engine::Component {
public:
    engine::Ref<engine::Text> infoTextField;  // set in the scene
    bool isShowing = false;
    float timeCurrent = 0;
    float timeToShow = 5.0f;

    void Update() override;
    void ShowText(const std::string& textToShow);

    static void Describe(engine::TypeBuilder<SubtitlesTextManager>& t);
};

}  // namespace Pomby
