/*
 * Reads animator controllers from data files and plays their clips on transforms and component
 * fields. Loading copies a base controller first, lays the file's own sections over it, and turns
 * every mistake it detects into a LoadError that names the place. At run time AnimationStep calls
 * Advance on each active Animator, which rebinds if the controller was swapped, follows
 * transitions, sends the events passed in the step and then poses the targets. The bindings point
 * into the current clip's tracks, so they must be rebuilt whenever the clip or controller changes.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/SceneLoader.h"
#include "engine/data/DataFile.h"

namespace engine {

// ---- Sampling -----------------------------------------------------------------------------------

Vector3 AnimationTrack::Sample(float t) const {
    // No keys give a zero vector, and times outside the keys are clamped to the first or last
    // value. Past these checks t lies strictly between the ends, so upper_bound finds neither
    // begin nor end and both neighbours exist. Keys must be in time order. Where two keys share a
    // time, the later one in the list is the start of the next span, which makes a jump.
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float span = b.time - a.time;
    // With keys 10 at 1 s and 20 at 3 s, t = 1.5 gives u = 0.25: linear yields 12.5, constant
    // stays at 10.
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    switch (interpolation) {
        case Interpolation::Constant:
            return a.value;
        case Interpolation::Smooth:
            // Eases in and out with zero slope at both keys: u = 0.25 becomes 0.15625, u = 0.5
            // stays 0.5.
            u = u * u * (3.0f - 2.0f * u);
            break;
        case Interpolation::Linear:
            break;
    }
    return a.value + (b.value - a.value) * u;
}

// The pointer refers into the parameters vector and is valid only until that vector changes. Null
// means there is no such parameter.
const AnimatorController::Parameter* AnimatorController::FindParameter(const std::string& n) const {
    for (const auto& p : parameters)
        if (p.name == n) return &p;
    return nullptr;
}

// Returns -1 for an unknown name. A transition's from uses the same -1 for "any state", so callers
// must tell the two apart before storing the result.
int AnimatorController::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// ---- Loading ------------------------------------------------------------------------------------

namespace {

// Stateless helpers that turn a node into a typed value or throw. None returns a partly read
// object, so the loader never has to check for one.
struct Reader {
    [[noreturn]] void Fail(const DataNode& at, const std::string& what) const { throw LoadError(at.Where() + ": " + what); }
    float Float(const DataNode& n, const std::string& what) const {
        std::optional<double> d = n.Number();
        // The range is checked before narrowing, because converting a double beyond float's range
        // is undefined; 1e39 is a valid double but is refused here.
        if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) Fail(n, what + " must be a number");
        return static_cast<float>(*d);
    }
    std::string String(const DataNode& n, const std::string& what) const {
        if (!n.IsScalar()) Fail(n, what + " must be a name");
        return n.Text();
    }
    bool Bool(const DataNode& n, const std::string& what) const {
        std::optional<bool> b = n.Bool();
        if (!b) Fail(n, what + " must be true or false");
        return *b;
    }

    // Tries the narrowest reading first: bool, then integer, then number, and text last. With
    // number ahead of integer, an argument of 3 would arrive as a double. A missing or null
    // argument gives an empty Value.
    Value Argument(const DataNode& n) const {
        if (!n.IsDefined() || n.IsNull()) return {};
        if (!n.IsScalar()) Fail(n, "an event argument must be a single value");
        if (std::optional<bool> b = n.Bool()) return Value(*b);
        if (std::optional<std::int64_t> i = n.Int()) return Value(*i);
        if (std::optional<double> d = n.Number()) return Value(*d);
        return Value(n.Text());
    }

    // Position and rotation keys carry three values, a field key carries one; width holds that
    // count and later fixes the length of each key. An absent path leaves the track on the
    // animator's own object, as BindClip reads it.
    AnimationTrack Track(const DataNode& n) const {
        if (!n.IsMap()) Fail(n, "a track must be a map");
        AnimationTrack t;
        if (n["path"]) t.path = String(n["path"], "path");
        const std::string prop = String(n["property"], "property");
        int width = 3;
        if (prop == "position") {
            t.property = TrackProperty::LocalPosition;
        } else if (prop == "rotation") {
            t.property = TrackProperty::LocalRotation;
        } else {
            // Component.field or Component.field.part
            auto dot = prop.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == prop.size())
                Fail(n["property"], "property '" + prop + "' is not position, rotation or Component.field");
            t.property = TrackProperty::Field;
            t.component = prop.substr(0, dot);
            // "Light.color.r" splits into component Light, field color and part r. A second dot
            // must be followed by exactly one known letter, so "Light.color." and
            // "Light.color.r.x" are both refused.
            std::string rest = prop.substr(dot + 1);
            if (auto d2 = rest.find('.'); d2 != std::string::npos) {
                t.field = rest.substr(0, d2);
                t.subField = rest.substr(d2 + 1);
                // Letters for colours and vectors are accepted together, since the field's kind is
                // known only once the track is bound to a component.
                static const std::set<std::string> parts{"r", "g", "b", "a", "x", "y", "z"};
                if (!parts.count(t.subField))
                    Fail(n["property"], "unknown part '" + t.subField + "' of a field");
            } else {
                t.field = rest;
            }
            width = 1;
        }
        if (n["interpolation"]) {
            std::string i = String(n["interpolation"], "interpolation");
            if (i == "linear")
                t.interpolation = Interpolation::Linear;
            else if (i == "smooth")
                t.interpolation = Interpolation::Smooth;
            else if (i == "constant")
                t.interpolation = Interpolation::Constant;
            else
                Fail(n["interpolation"], "interpolation must be linear, smooth or constant");
        }
        const DataNode& keys = n["keys"];
        // At least one key is required; Clip relies on this when it reads the last key of each
        // track.
        if (!keys.IsList() || keys.size() == 0) Fail(n, "a track needs a list of keys");
        for (const DataNode& k : keys.items()) {
            if (!k.IsList() || static_cast<int>(k.size()) != width + 1)
                Fail(k, width == 1 ? "a key is [time, value]" : "a key is [time, x, y, z]");
            Keyframe key;
            key.time = Float(k[0], "a key's time");
            float v[3] = {0, 0, 0};
            for (int i = 0; i < width; ++i) v[i] = Float(k[static_cast<size_t>(i + 1)], "a key's value");
            // For a field track only x is filled, and Apply reads only x for those.
            key.value = {v[0], v[1], v[2]};
            // Sample's binary search needs ascending times. Equal times are allowed and make a
            // jump.
            if (!t.keys.empty() && key.time < t.keys.back().time) Fail(k, "keys must be in time order");
            t.keys.push_back(key);
        }
        return t;
    }

    // Builds one clip, tracking the latest key or event time in lastKey as it goes, since both the
    // default length and the length check depend on it.
    std::shared_ptr<AnimationClip> Clip(const std::string& name, const DataNode& n) const {
        if (!n.IsMap()) Fail(n, "clip '" + name + "' must be a map");
        auto clip = std::make_shared<AnimationClip>();
        clip->name = name;
        if (n["loop"]) clip->loop = Bool(n["loop"], "loop");
        if (n["relative"]) clip->relative = Bool(n["relative"], "relative");
        float lastKey = 0;
        if (const DataNode& tracks = n["tracks"]) {
            if (!tracks.IsList()) Fail(tracks, "tracks must be a list");
            for (const DataNode& t : tracks.items()) {
                clip->tracks.push_back(Track(t));
                lastKey = std::max(lastKey, clip->tracks.back().keys.back().time);
            }
        }
        if (const DataNode& events = n["events"]) {
            if (!events.IsList()) Fail(events, "events must be a list");
            for (const DataNode& e : events.items()) {
                if (!e.IsMap()) Fail(e, "an event is {time, function, argument}");
                AnimationEvent ev;
                ev.time = Float(e["time"], "an event's time");
                ev.function = String(e["function"], "an event's function");
                ev.argument = Argument(e["argument"]);
                clip->events.push_back(ev);
                lastKey = std::max(lastKey, ev.time);
            }
            // FireEvents walks the list in order, so the events must be sorted by time; the stable
            // sort keeps file order for those that share a time.
            std::stable_sort(
                clip->events.begin(), clip->events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        // Without a length the clip ends at its last key or event: keys up to 1.5 s and an event
        // at 2 s give 2 s. A longer explicit length holds the last pose for the rest, while a
        // shorter one would leave events that playback cannot reach.
        clip->length = n["length"] ? Float(n["length"], "length") : lastKey;
        if (clip->length < lastKey)
            Fail(n["length"], "clip '" + name + "' is shorter than its last key or event");
        // Advance takes the length off the remaining time on each lap and uses it as the divisor
        // of fmod, so a loop of zero length would make no progress and end in NaN.
        if (clip->loop && clip->length <= 0) Fail(n, "a looping clip needs a length");
        return clip;
    }
};

// A controller may start from a base controller, which may have a base of its own; a chain longer
// than this is a loop.
constexpr int kMaxBaseDepth = 8;

std::shared_ptr<AnimatorController> LoadController(const DataNode& root, const std::string& folder, int depth);

// A parse or read error is turned into a LoadError, so loading reports one kind of failure. The
// file's own folder is passed on, because a base is looked up beside the file that names it.
std::shared_ptr<AnimatorController> LoadControllerFile(const std::string& file, int depth) {
    DataNode root;
    try {
        root = ReadDataFile(file);
    } catch (const DataError& e) {
        throw LoadError(e.what());
    }
    return LoadController(root, std::filesystem::path(file).parent_path().string(), depth);
}

// The order of the sections matters. Clips merge by name over the base's, while parameters, states
// and transitions each replace the inherited list as a whole when present. States are resolved to
// clips only after the clips are merged, and transitions come after states and parameters because
// they look both up.
std::shared_ptr<AnimatorController> LoadController(const DataNode& root, const std::string& folder, int depth) {
    Reader r;
    if (!root.IsMap()) throw LoadError(root.file() + ": a controller file is a map");

    auto c = std::make_shared<AnimatorController>();
    // State clip names, resolved once the base's clips and this file's clips are merged.
    std::vector<std::pair<std::string, const DataNode*>> stateClips;
    if (const DataNode& base = root["base"]) {
        std::string baseName = r.String(base, "base");
        // The first file has depth 0, so up to eight bases can lie beneath it. A controller based
        // on itself stops here instead of recursing without end.
        if (depth >= kMaxBaseDepth) r.Fail(base, "bases nest too deep (a controller based on itself?)");
        auto b = LoadControllerFile((std::filesystem::path(folder) / (baseName + ".yaml")).string(), depth + 1);
        *c = *b;
        // Inherited states are reduced to clip names, so that a clip of the same name in this file
        // takes the place of the base's. They have no node of their own here, hence the null.
        for (auto& s : c->states)
            stateClips.emplace_back(s.clip ? s.clip->name : std::string(), nullptr);
    }
    // A base's name must not pass to the derived controller; the asset loader sets the name
    // afterwards.
    c->name.clear();

    if (const DataNode& params = root["parameters"]) {
        if (!params.IsMap()) r.Fail(params, "parameters is a map of name: bool | trigger");
        c->parameters.clear();
        for (const auto& [key, value] : params.entries()) {
            AnimatorController::Parameter p;
            p.name = key.Text();
            std::string type = r.String(value, "a parameter's type");
            if (type == "bool")
                p.type = AnimatorController::ParameterType::Bool;
            else if (type == "bool true")
                p.type = AnimatorController::ParameterType::Bool, p.defaultBool = true;
            else if (type == "trigger")
                p.type = AnimatorController::ParameterType::Trigger;
            else
                r.Fail(value, "parameter '" + p.name + "' must be bool, 'bool true' or trigger");
            c->parameters.push_back(p);
        }
    }
    if (const DataNode& clips = root["clips"]) {
        if (!clips.IsMap()) r.Fail(clips, "clips is a map of name: clip");
        for (const auto& [key, value] : clips.entries()) c->clips[key.Text()] = r.Clip(key.Text(), value);
    }
    if (const DataNode& states = root["states"]) {
        if (!states.IsList() || states.size() == 0)
            r.Fail(states, "states is a list of {name, clip, speed}");
        c->states.clear();
        // Cleared together with the states, or the inherited names would shift the pairing by
        // index.
        stateClips.clear();
        for (const DataNode& s : states.items()) {
            AnimatorState st;
            st.name = r.String(s["name"], "a state's name");
            // FindState returns the first match, so a second state of the same name could never be
            // reached by name.
            if (c->FindState(st.name) >= 0) r.Fail(s, "state '" + st.name + "' is listed twice");
            if (s["speed"]) st.speed = r.Float(s["speed"], "speed");
            stateClips.emplace_back(s["clip"] ? r.String(s["clip"], "clip") : std::string(), &s["clip"]);
            c->states.push_back(st);
        }
    }
    if (c->states.empty()) r.Fail(root, "a controller needs at least one state");
    for (size_t i = 0; i < c->states.size(); ++i) {
        const auto& [clipName, at] = stateClips[i];
        // A state may have no clip. It then counts as ended at once and leaves the pose as it is.
        if (clipName.empty()) {
            c->states[i].clip = nullptr;
            continue;
        }
        auto found = c->clips.find(clipName);
        if (found == c->clips.end()) r.Fail(at && at->IsDefined() ? *at : root, "unknown clip '" + clipName + "'");
        c->states[i].clip = found->second;
    }
    if (const DataNode& transitions = root["transitions"]) {
        if (!transitions.IsList()) r.Fail(transitions, "transitions is a list");
        c->transitions.clear();
        for (const DataNode& t : transitions.items()) {
            AnimatorTransition tr;
            std::string from = r.String(t["from"], "from");
            std::string to = r.String(t["to"], "to");
            // "Any" is reserved here and stored as -1. FindState also gives -1 for an unknown
            // name, which is why the check below looks at the name as well as the index.
            tr.from = from == "Any" ? -1 : c->FindState(from);
            tr.to = c->FindState(to);
            if (from != "Any" && tr.from < 0) r.Fail(t["from"], "unknown state '" + from + "'");
            if (tr.to < 0) r.Fail(t["to"], "unknown state '" + to + "'");
            if (t["atEnd"]) tr.atEnd = r.Bool(t["atEnd"], "atEnd");
            if (const DataNode& when = t["when"]) {
                if (!when.IsList())
                    r.Fail(when, "when is a list of parameter names, '!name' for a false bool");
                for (const DataNode& w : when.items()) {
                    std::string s = r.String(w, "a condition");
                    AnimatorCondition cond;
                    // "!open" becomes parameter "open" with the wanted value false.
                    if (!s.empty() && s[0] == '!') cond.value = false, s = s.substr(1);
                    cond.parameter = s;
                    const AnimatorController::Parameter* p = c->FindParameter(s);
                    if (!p) r.Fail(w, "unknown parameter '" + s + "'");
                    // TryTransitions only asks whether a trigger is set and ignores the wanted
                    // value, so a negated one could not be honoured.
                    if (p->type == AnimatorController::ParameterType::Trigger && !cond.value)
                        r.Fail(w, "a trigger cannot be negated");
                    tr.conditions.push_back(cond);
                }
            }
            c->transitions.push_back(tr);
        }
    }
    if (const DataNode& def = root["default"]) {
        c->defaultState = c->FindState(r.String(def, "default"));
        if (c->defaultState < 0) r.Fail(def, "unknown default state");
    } else if (root["states"]) {
        // An inherited index would count into the replaced list, so a file with its own states
        // starts at the first unless it names a default. With neither section, the base's default
        // stays.
        c->defaultState = 0;
    }
    return c;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& file) {
    return LoadControllerFile(file, 0);
}

// The folder serves only to find a base controller, since text has no file location of its own.
std::shared_ptr<AnimatorController> AnimatorController::LoadText(const std::string& text,
                                                                 const std::string& displayName,
                                                                 const std::string& folder) {
    DataNode root;
    try {
        root = ParseData(text, displayName);
    } catch (const DataError& e) {
        throw LoadError(e.what());
    }
    return LoadController(root, folder, 0);
}

// ---- Animator -----------------------------------------------------------------------------------

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController);
    t.Field("speed", &Animator::speed);
    t.Op("SetTrigger", &Animator::SetTrigger);
    t.Op("ResetTrigger", &Animator::ResetTrigger);
    t.Op("Play", &Animator::Play);
}

// Binding comes first because Bind resets every parameter; a value stored before it would be lost
// on the next step. Names that are unknown or not bools are ignored.
void Animator::SetBool(const std::string& n, bool value) {
    if (runtimeAnimatorController.get() != bound_) Bind();
    if (!bound_) return;
    const auto* p = bound_->FindParameter(n);
    if (p && p->type == AnimatorController::ParameterType::Bool) bools_[n] = value;
}

// Does not bind, so before the first binding it returns false even for a parameter whose default
// is true.
bool Animator::GetBool(const std::string& n) const {
    auto it = bools_.find(n);
    return it != bools_.end() && it->second;
}

// The trigger stays set until a transition uses it, ResetTrigger removes it or another controller
// is bound. Unknown names and bools are ignored.
void Animator::SetTrigger(const std::string& n) {
    if (runtimeAnimatorController.get() != bound_) Bind();
    if (!bound_) return;
    const auto* p = bound_->FindParameter(n);
    if (p && p->type == AnimatorController::ParameterType::Trigger) triggers_.insert(n);
}

void Animator::ResetTrigger(const std::string& n) {
    triggers_.erase(n);
}

// Enters the state at time 0 and poses it at once, without looking at transitions. Naming the
// current state restarts it, and an unknown name does nothing.
void Animator::Play(const std::string& s) {
    if (runtimeAnimatorController.get() != bound_) Bind();
    if (!bound_) return;
    int i = bound_->FindState(s);
    if (i >= 0) Enter(i);
}

std::string Animator::currentStateName() const {
    if (!bound_ || state_ < 0) return {};
    return bound_->states[static_cast<size_t>(state_)].name;
}

// Resets all playback state for the newly assigned controller, or to nothing if it is null. The
// callers detect a swap by comparing raw pointers; keep_ holds the old controller alive until
// then, so a new one cannot appear at the same address and pass for it.
void Animator::Bind() {
    keep_ = runtimeAnimatorController;
    bound_ = keep_.get();
    bools_.clear();
    triggers_.clear();
    bindings_.clear();
    // Forgetting the clip makes Enter build new bindings, since the old ones pointed into the
    // previous controller's tracks. The rest poses in rest_ are kept.
    boundClip_ = nullptr;
    state_ = -1;
    if (!bound_) return;
    for (const auto& p : bound_->parameters)
        if (p.type == AnimatorController::ParameterType::Bool) bools_[p.name] = p.defaultBool;
    Enter(bound_->defaultState);
}

// Resolves each track to its target once, so that Apply does no lookups by name. Tracks whose
// component or field is not found are dropped without an error.
void Animator::BindClip(const AnimationClip* clip) {
    bindings_.clear();
    boundClip_ = clip;
    if (!clip) return;
    for (const AnimationTrack& track : clip->tracks) {
        Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!target) continue;  // a missing child is left alone, as a missing optional object is
        Binding b{&track, target, nullptr, nullptr, {}, {}};
        if (track.property == TrackProperty::Field) {
            b.component = target->gameObject().GetComponent(track.component);
            if (!b.component || !b.component->type()) continue;
            b.fieldInfo = b.component->type()->FindField(track.field);
            if (!b.fieldInfo) continue;
        }
        // The rest pose is taken the first time a target is bound and reused from then on. Reading
        // it again at every clip change would pick up an animated pose, and relative clips would
        // drift further with each one.
        auto rest = rest_.find(target);
        if (rest == rest_.end())
            rest =
                rest_.emplace(target, std::make_pair(target->localPosition(), target->localRotation())).first;
        b.restPosition = rest->second.first;
        b.restRotation = rest->second.second;
        bindings_.push_back(b);
    }
}

// Needs a valid state index, as it does not check. Setting entered_ lets the next Advance include
// events at exactly time 0.
void Animator::Enter(int s) {
    state_ = s;
    time_ = 0;
    entered_ = true;
    const AnimationClip* clip = bound_->states[static_cast<size_t>(s)].clip.get();
    // States that share a clip keep the same bindings.
    if (clip != boundClip_) BindClip(clip);
    if (clip) Apply(*clip, 0);
}

// Takes the first transition in list order whose conditions all hold, so the order in the file is
// the priority. Triggers are removed only after every condition has passed, which leaves them set
// when a transition fails halfway.
bool Animator::TryTransitions() {
    const AnimationClip* clip = bound_->states[static_cast<size_t>(state_)].clip.get();
    bool atEnd = !clip || time_ >= clip->length;
    for (const AnimatorTransition& t : bound_->transitions) {
        // An "any state" transition is skipped if it leads to the current state, or it would
        // restart that state on every step while its condition holds. A transition that names its
        // own state as source may still restart it.
        if (t.from != state_ && !(t.from == -1 && t.to != state_)) continue;
        if (t.atEnd && !atEnd) continue;
        bool ok = true;
        for (const AnimatorCondition& c : t.conditions) {
            const auto* p = bound_->FindParameter(c.parameter);
            if (!p) {  // a controller built in code may name a parameter it lacks
                ok = false;
                break;
            }
            if (p->type == AnimatorController::ParameterType::Trigger)
                ok = triggers_.count(c.parameter) > 0;
            else
                ok = GetBool(c.parameter) == c.value;
            if (!ok) break;
        }
        if (!ok) continue;
        // A trigger is used up by the transition that reads it.
        for (const AnimatorCondition& c : t.conditions) triggers_.erase(c.parameter);
        Enter(t.to);
        return true;
    }
    return false;
}

void Animator::Apply(const AnimationClip& clip, float t) {
    for (const Binding& b : bindings_) {
        Vector3 v = b.track->Sample(t);
        switch (b.track->property) {
            case TrackProperty::LocalPosition:
                // A relative offset is turned by the rest rotation before it is added. With an
                // unrotated rest position of (0, 1, 0), a key of (0, 0.5, 0) places the target at
                // (0, 1.5, 0); an absolute clip would place it at (0, 0.5, 0).
                b.target->SetLocalPosition(clip.relative ? b.restPosition + b.restRotation * v : v);
                break;
            case TrackProperty::LocalRotation:
                b.target->SetLocalRotation(clip.relative ? b.restRotation * Quaternion::Euler(v)
                                                         : Quaternion::Euler(v));
                break;
            case TrackProperty::Field: {
                const std::string& part = b.track->subField;
                if (part.empty()) {
                    b.fieldInfo->set(*b.component, Value(v.x));
                } else if (b.fieldInfo->kind == ValueKind::Color) {
                    // Reads the whole colour, changes one channel and writes it back, so the other
                    // channels keep their values and several tracks can drive one colour. Vectors
                    // below work the same way.
                    Color c = b.fieldInfo->get(*b.component).As<Color>();
                    (part == "r" ? c.r : part == "g" ? c.g : part == "b" ? c.b : c.a) = v.x;
                    b.fieldInfo->set(*b.component, Value(c));
                } else if (b.fieldInfo->kind == ValueKind::Vector3) {
                    Vector3 p = b.fieldInfo->get(*b.component).As<Vector3>();
                    (part == "x" ? p.x : part == "y" ? p.y : p.z) = v.x;
                    b.fieldInfo->set(*b.component, Value(p));
                }
                break;
            }
        }
    }
}

// Sends the events in (from, to], or in [from, to] when includeFrom is set. The open start keeps
// an event on a step boundary from firing twice: one at 0.5 s fires in the step 0 to 0.5 and not
// in 0.5 to 1. stoppedAt is left alone if all went through, becomes the event's time if the
// animator was switched off, and -2 if its state or controller changed.
void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom,
                          float& stoppedAt) {
    // Remembered before any event is sent, because the called code may change both through Play or
    // a new controller.
    const AnimatorController* controller = bound_;
    int state = state_;
    for (const AnimationEvent& e : clip.events) {
        bool due = includeFrom ? (e.time >= from && e.time <= to) : (e.time > from && e.time <= to);
        if (!due) continue;
        try {
            gameObject().SendMessage(e.function, e.argument);
        } catch (const ValueError& err) {
            // A data mistake (an argument the operation cannot take): say which event it was.
            throw ValueError("animation event " + e.function + " at " + std::to_string(e.time) + " s of clip '" +
                             clip.name + "' on " + gameObject().Path() + ": " + err.what());
        }
        // An event that disables the animator, switches its state or its controller ends the step
        // here, so the pose stays where the event happened.
        bool changed =
            bound_ != controller || state_ != state || runtimeAnimatorController.get() != controller;
        if (!enabled || !gameObject().activeInHierarchy() || changed) {
            stoppedAt = changed ? -2.0f : e.time;
            return;
        }
    }
}

// One step: bind, transitions, events, pose. Transitions go first so that parameters set since the
// last step take effect now, and events go before the pose because one of them may stop the step
// early.
void Animator::Advance(float dt) {
    if (runtimeAnimatorController.get() != bound_) Bind();
    if (!bound_) return;
    FollowTransitions();
    const AnimatorState& st = bound_->states[static_cast<size_t>(state_)];
    if (!st.clip) {
        entered_ = false;
        return;
    }
    // Hold a reference: an event may replace the controller that owns this clip.
    std::shared_ptr<AnimationClip> hold = st.clip;
    const AnimationClip* clip = hold.get();
    // The speeds multiply: dt 0.1 with speeds 2 and 0.5 advances 0.1 s. A negative product becomes
    // 0, so clips never run backwards.
    float remaining = std::max(0.0f, dt * speed * st.speed);
    float t = time_;
    bool inclusive = entered_;
    entered_ = false;
    for (int lap = 0;; ++lap) {
        float end = t + remaining;
        float stop = std::min(end, clip->length);
        float stoppedAt = -1;
        // A freshly entered state sends its events at time 0 even if dt is 0. A finished clip that
        // does not loop has stop equal to t and sends nothing more.
        if (stop > t || inclusive) FireEvents(*clip, t, stop, inclusive, stoppedAt);
        if (stoppedAt == -2.0f) return;  // the new state or controller has applied its own pose
        if (stoppedAt >= 0) {
            // The rest of the step is dropped, and playback resumes from the event's time once the
            // animator is active again.
            time_ = stoppedAt;
            Apply(*clip, time_);
            return;
        }
        if (!clip->loop || end < clip->length) {
            t = stop;
            break;
        }
        // Carries the overshoot into the next lap. For a 1 s loop at 0.8 s advancing 0.5 s, events
        // in (0.8, 1] are sent, 0.3 s remains, and the next pass covers (0, 0.3].
        remaining = end - clip->length;
        t = 0;
        // After a wrap the start is open, so an event at 0 fires on entering the state but not on
        // later laps.
        inclusive = false;
        // At most four passes send events in one step. A 0.1 s loop advanced by 1.05 s from 0 has
        // about 0.65 s left after them; fmod puts it near 0.05 s, and events in that remaining
        // time are not sent.
        if (lap >= 3) {  // a very long frame over a short loop: skip whole laps
            t = std::fmod(remaining, clip->length);
            break;
        }
    }
    time_ = t;
    Apply(*clip, time_);
    // A clip that has just ended leaves in the same step, so the next state shows this frame.
    if (!clip->loop && time_ >= clip->length) FollowTransitions();
}

void Animator::FollowTransitions() {
    // A few in a row, so that a chain such as end -> rest -> (trigger) -> start takes one step; the
    // cap keeps unconditional cycles from spinning.
    for (int i = 0; i < 4 && TryTransitions(); ++i) {
    }
}

// ---- System and registration --------------------------------------------------------------------

void AnimationSystem::AnimationStep(Scene& scene, float dt) {
    // Copy: an animation event may add or destroy components.
    const auto& running = scene.Live<Animator>();
    std::vector<Ref<Animator>> animators(running.begin(), running.end());
    // Each reference is checked again just before its turn, since an event from an earlier
    // animator may have destroyed or disabled this one.
    for (auto& a : animators)
        if (Animator* live = a.get(); live && live->isActiveAndEnabled()) live->Advance(dt);
}

void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.Register<Animator>("Animator");
    registry.RegisterAssetKind(
        AnimatorController::kAssetKind, [](const std::string& name) -> std::shared_ptr<Asset> {
            Engine* e = Engine::Current();
            // Without a current engine the root is empty and the path is relative to the working
            // directory.
            std::filesystem::path root = e ? e->dataRoot() : std::filesystem::path();
            std::filesystem::path file = root / "data" / "animation" / (name + ".yaml");
            std::error_code ec;
            // The error_code overload does not throw, so a path that cannot be examined is
            // reported as a missing controller.
            if (!std::filesystem::exists(file, ec))
                throw ValueError("no animation controller '" + name + "' (" + file.string() + ")");
            try {
                auto c = AnimatorController::LoadFile(file.string());
                // Loading leaves the name empty, so the asset gets it here.
                c->name = name;
                return c;
            } catch (const LoadError& err) {
                throw ValueError(err.what());
            }
        });
}

// Calling this again returns the system already installed, so an engine does not get a second one
// from here that would advance every animator twice a frame.
AnimationSystem* InstallAnimation(Engine& engine) {
    if (auto* s = engine.GetSystem<AnimationSystem>()) return s;
    return engine.AddSystem(std::make_unique<AnimationSystem>());
}

}  // namespace engine
