/*
 * Writes captions into UI elements looked up by object name on every call, so no pointer to a
 * scene object is kept between calls. A missing object and an object without the needed component
 * are treated alike: nothing changes and the result is false.
 */
#include "game/text/TextElements.h"

#include "engine/core/Scene.h"
#include "engine/ui/Ui.h"

bool SetElementText(engine::Scene& scene, const std::string& objectName, const std::string& text) {
    engine::GameObject* o = scene.Find(objectName);
    engine::Text* element = o ? o->GetComponent<engine::Text>() : nullptr;
    if (!element) return false;
    element->text = text;
    return true;
}

bool SetDropdownOptionTexts(engine::Scene& scene, const std::string& objectName,
                            std::span<const std::string> texts) {
    engine::GameObject* o = scene.Find(objectName);
    engine::Dropdown* dropdown = o ? o->GetComponent<engine::Dropdown>() : nullptr;
    if (!dropdown) return false;
    // A dropdown with fewer options than texts keeps its count: the scene decides what it offers.
    for (std::size_t i = 0; i < texts.size() && i < dropdown->options.size(); ++i)
        dropdown->options[i] = texts[i];
    // True means the dropdown was found, even if it had no options to fill.
    return true;
}
