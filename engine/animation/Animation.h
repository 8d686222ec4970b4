#pragma once
// Keyframed animation: clips, controllers (state machines read from data/animation/*.yaml), the
// Animator component that plays them on an object, and the system that advances every Animator in
// the animation step of the frame.
//
// A clip's tracks move an object's local position or local rotation (Euler degrees), or a float field
// of one of its components named through the type registry ("Light.intensity", "Image.color.a"), so
// this module needs no knowledge of the drawing or UI modules. Events call a registered operation by
// name on the animated object (GameObject::SendMessage).
//
// A controller file (data/animation/<name>.yaml; scene files name it by <name>):
//
//     base: camera_sequence          # optional: start from that controller, replace the clips below
//     parameters: {OpenDoor: trigger, run: bool}     # or 'bool true' for a bool that starts set
//     clips:
//       Swing:
//         length: 2.0                # default: the last key or event
//         loop: false
//         relative: true             # offsets from the object's first pose, in its own axes
//         tracks:
//           - property: rotation     # position | rotation (Euler degrees) | Type.field[.r/g/b/a/x/y/z]
//             path: Child/Grandchild # optional: a child of the animated object
//             interpolation: smooth  # linear (default) | smooth | constant
//             keys: [[0, 0, 0, 0], [1.0, 0, -90, 0]]   # [time, x, y, z]; a field track: [time, value]
//         events:
//           - {time: 1.0, function: PauseDoorAnimation, argument: 3}   # argument optional
//     states:                        # the first is the default unless `default:` names another
//       - {name: Closed}             # no clip: the pose holds
//       - {name: Swing, clip: Swing, speed: 1}
//     transitions:                   # tried in order; one state change per condition check
//       - {from: Closed, to: Swing, when: [OpenDoor]}      # '!run' asks for a bool to be false
//       - {from: Swing, to: Closed, atEnd: true}           # once the clip has played to its end
//       - {from: Any, to: Fight, when: [Fight]}
//
// Changes are instant (no cross-fades). A trigger stays set until a transition uses it.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace engine {

enum class Interpolation { Linear, Smooth, Constant };

struct Keyframe {
    float time = 0;
    Vector3 value{};  // a float track uses x only
};

enum class TrackProperty { LocalPosition, LocalRotation, Field };

struct AnimationTrack {
    std::string path;  // child path from the animated object; empty for the object itself
    TrackProperty property = TrackProperty::LocalPosition;
    std::string component;  // for Field: registered component type
    std::string field;      // for Field: registered float field, or a Color/Vector field
    std::string subField;   // for Field: "r", "g", "b", "a" or "x", "y", "z" of that field
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys;  // sorted by time

    Vector3 Sample(float t) const;
};

struct AnimationEvent {
    float time = 0;
    std::string function;  // operation called on the animated object's components
    Value argument;
};

class AnimationClip : public Asset {
public:
    static constexpr const char* kAssetKind = "AnimationClip";

    float length = 0;
    bool loop = false;
    // Relative clips add their position and rotation to the pose the object had when it was first
    // animated: a door turns about its hinge wherever the hinge stands.
    bool relative = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;  // for a bool: the value it must have; triggers need to be set
};

struct AnimatorTransition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool atEnd = false;  // also waits for the state's clip to reach its end
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // none: the pose holds
    float speed = 1;
};

class AnimatorController : public Asset {
public:
    static constexpr const char* kAssetKind = "AnimatorController";

    enum class ParameterType { Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        bool defaultBool = false;
    };

    std::vector<Parameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    int defaultState = 0;

    const Parameter* FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;

    // Reads a controller file; throws LoadError naming the file and line. A file with `base: name`
    // starts from that controller (looked up beside it) and replaces the clips it lists.
    static std::shared_ptr<AnimatorController> LoadFile(const std::string& file);
    static std::shared_ptr<AnimatorController> LoadText(const std::string& text,
                                                        const std::string& displayName,
                                                        const std::string& folder);
};

class Animator : public Component {
public:
    static void Describe(TypeBuilder<Animator>& t);

    // May be replaced at run time; the next step starts the new controller in its default state.
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    float speed = 1;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
    // Jumps to a state of the current controller from its start.
    void Play(const std::string& state);

    // The state being played, and the time into it in seconds.
    std::string currentStateName() const;
    float stateTime() const { return time_; }

    // One step of playback: transitions, then time and events, then the pose. Called by the system
    // for every active and enabled Animator; callable directly by tools and tests.
    void Advance(float dt);

private:
    struct Binding {
        const AnimationTrack* track;
        Transform* target;
        Component* component;
        const FieldInfo* fieldInfo;
        Vector3 restPosition;
        Quaternion restRotation;
    };
    void Bind();
    void BindClip(const AnimationClip* clip);
    void Enter(int state);
    bool TryTransitions();
    void FollowTransitions();
    void Apply(const AnimationClip& clip, float t);
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom, float& stoppedAt);

    const AnimatorController* bound_ = nullptr;
    std::shared_ptr<AnimatorController> keep_;
    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
    int state_ = -1;
    float time_ = 0;
    bool entered_ = false;  // the state's events at time 0 are still due
    std::vector<Binding> bindings_;
    const AnimationClip* boundClip_ = nullptr;
    // First pose of each animated transform, kept across controller changes for relative clips.
    std::map<const Transform*, std::pair<Vector3, Quaternion>> rest_;
};

class AnimationSystem : public EngineSystem {
public:
    void AnimationStep(Scene& scene, float dt) override;
};

// Registers Animator and the AnimatorController asset kind (files under <dataRoot>/data/animation).
void RegisterAnimationTypes(TypeRegistry& registry);
// Adds the AnimationSystem to the engine (once).
AnimationSystem* InstallAnimation(Engine& engine);

}  // namespace engine
