#pragma once
// The captions the text tables refresh: text elements and a dropdown, each found by the name of an
// active object. An element that is absent, or whose object is inactive, is skipped.

#include <span>
#include <string>

namespace engine {
class Scene;
}

// Sets the text of the text element on the named object; false when there is none.
bool SetElementText(engine::Scene& scene, const std::string& objectName, const std::string& text);

// Sets the texts of the named dropdown's options 0, 1, ... in order, as far as it has options; false
// when there is no such dropdown.
bool SetDropdownOptionTexts(engine::Scene& scene, const std::string& objectName,
                            std::span<const std::string> texts);
