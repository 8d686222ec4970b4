/*
 * Runs line-based automation scripts against a live Engine. Run splits the text into words and has
 * Check vet the shape of each line before Execute carries out the first one, so a typo near the
 * end stops the script before it has touched the game. Input commands only change the engine's
 * InputState; a later command has to run a frame for the game to act on it, and frames go through
 * a ScriptFrames object. Query turns engine state into text, and Compare reads that text back as
 * numbers where it can. Failures travel as ScriptError, located by Fail.
 */
#include "engine/automation/Script.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/data/DataFile.h"
#include "engine/data/Numbers.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine {

namespace {

// Nothing ties this text to the code: a new built-in command needs its usage here, a branch in
// Check for its shape and a branch in Execute for its work.
const char* kHelp = R"(Automation script commands (one a line; '#' starts a comment; "quoted words" may hold spaces):
  frames K                         advance K frames
  until QUERY OP VALUE [max K]     advance until the comparison holds (at most K frames, default 600)
  load N | load FILE               load a scene by number or file (takes effect at the end of the frame)
  touch down|move ID X Y           put finger ID down at pixel X Y (origin bottom left), or move it
  touch up|cancel ID               lift or cancel finger ID
  pointer X Y | pointer down|up    move the mouse pointer, press or release its primary button
  key down|up|press NAME           press, release, or press for one frame a key ("W", "LeftShift", "E"...)
  type TEXT                        type text into the focused input field
  click OBJECT                     click the UI element on the named object (runs its bound handler)
  call OBJECT Type.Operation [ARG] call a registered operation of a component on the named object
  set pref int|float|string KEY VALUE   write a preference;   delete pref KEY   remove one
  place X Y Z [YAW [PITCH]]        put the player (tag Player) at X Y Z facing YAW, camera pitched PITCH
  place X Y Z lookat OBJECT        put the player there looking at the named object
  seed S                           reseed the random generator
  print QUERY                      print a value
  expect QUERY OP VALUE            fail (exit 1) naming the line unless the comparison holds
  screenshot FILE                  in a window: run a frame and write its picture as a PNG
Queries:
  pref int|float|string KEY   haspref KEY   scene   frame   time
  field OBJECT Type.field     text OBJECT   enabled OBJECT [Type]
  active OBJECT   activeself OBJECT   layer OBJECT   position OBJECT   tag OBJECT
  forward OBJECT (the unit vector it faces, in the world)
Comparisons: == != < > <= >= and ~= (numbers and vectors within 0.001).
OBJECT is an object name or a path "/Root/Child"; inactive objects are found too.
Numbers are decimal and finite; counts, ids and int preferences are whole numbers that fit an int.
With --headless the script's frames are computed only; without it they are drawn in the window.
)";

// Brackets and commas become spaces and the rest is split on whitespace, so "(1, 2, 3)" gives {1,
// 2, 3}. One unreadable word rejects the whole text, so "3 doors" is not numeric, and neither is
// text without words. Booleans become 1 and 0, which makes true and 1 equal in Compare.
std::optional<std::vector<double>> Numbers(const std::string& s) {
    // "(1, 2, 3)", "1,2,3", "0.5" and "true"/"false" read as numbers; anything else does not.
    if (s == "true") return std::vector<double>{1};
    if (s == "false") return std::vector<double>{0};
    std::string t;
    for (char c : s) t += (c == '(' || c == ')' || c == ',') ? ' ' : c;
    std::istringstream in(t);
    std::vector<double> out;
    std::string word;
    while (in >> word) {
        std::optional<double> d = ParseReal(word);
        if (!d) return std::nullopt;
        out.push_back(*d);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// A finite number a float can hold.
std::optional<float> ParseFloat(const std::string& s) {
    std::optional<double> d = ParseReal(s);
    // Checked while the value is still a double, because converting one beyond float's range is
    // undefined behaviour.
    if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*d);
}

// A whole number an int can hold.
std::optional<int> ParseInt(const std::string& s, std::int64_t min = kIntMin) {
    // The upper and lower bounds passed here are what make the cast below lossless. Callers that
    // want a count raise min to 0.
    std::optional<std::int64_t> i = ParseInteger(s, min, kIntMax);
    if (!i) return std::nullopt;
    return static_cast<int>(*i);
}

class HeadlessFrames : public ScriptFrames {
public:
    void Advance(Engine& engine, float dt) override {
        engine.Frame(dt);
        // Comes after the frame, so that input set by the commands before it is still there while
        // Frame runs, and one-frame input is cleared before the next command adds its own.
        engine.input().BeginFrame();
    }
};

// The local static is built on first use, so a command can be added during static initialisation
// whatever the order of the source files. Being a map, it also lists the added commands in name
// order in the help.
std::map<std::string, ScriptCommand>& AddedCommands() {
    static std::map<std::string, ScriptCommand> commands;
    return commands;
}

// A name with a slash anywhere is taken as a path, and "/Root/Child" is looked up as "Root/Child".
// A plain name tries Scene::Find first and then scans all objects, so an active object wins over
// an inactive one of the same name; among the rest the first in scene order is returned. Null when
// there is no scene or no match.
GameObject* FindSceneObject(Scene* scene, const std::string& name) {
    if (!scene) return nullptr;
    if (name.find('/') != std::string::npos) return scene->FindAny(name[0] == '/' ? name.substr(1) : name);
    if (GameObject* active = scene->Find(name)) return active;
    for (GameObject* o : scene->AllObjects())
        if (o->name == name) return o;
    return nullptr;
}

}  // namespace

// A '#' starts a comment only where a word would begin: a#b stays one word, and a quoted "#" is
// kept. Quotes likewise count only at the start of a word, and the closing quote ends it, so "a"b
// gives two words. An empty pair of quotes yields an empty word, which is how a script passes an
// empty value.
std::vector<std::string> SplitScriptLine(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    w += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    w += c;
                }
            }
            // The error carries no location, since this function knows neither script nor line;
            // Run catches it and adds both.
            if (!closed) throw ScriptError("unterminated quoted word");
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
        }
        words.push_back(w);
    }
    return words;
}

// The default for frame runners without a picture. The frame is still run before the failure is
// reported, and Execute turns the false into a failed line.
bool ScriptFrames::Screenshot(Engine& engine, float dt, const std::string&, std::string* error) {
    Advance(engine, dt);
    if (error) *error = "screenshot needs a window: run the script without --headless";
    return false;
}

ScriptRunner::ScriptRunner(Engine& engine, float frameTime, std::ostream& out, ScriptFrames* frames)
    : engine_(engine), frameTime_(frameTime), out_(out) {
    // A runner passed in is borrowed and must outlive this object, as must the engine and the
    // stream; only the headless fallback is owned here.
    if (!frames) {
        ownFrames_ = std::make_unique<HeadlessFrames>();
        frames = ownFrames_.get();
    }
    frames_ = frames;
}

ScriptRunner::~ScriptRunner() = default;

void AddScriptCommand(const std::string& name, ScriptCommand command) { AddedCommands()[name] = std::move(command); }

const char* ScriptRunner::Help() {
    // The modules' commands follow the built-in ones.
    static std::string text;
    // Starts afresh on each call, so commands added since the last one appear and none is listed
    // twice. The returned pointer is into this static string and holds only until the next call.
    text = kHelp;
    if (!AddedCommands().empty()) {
        text += "Commands of the engine's modules:\n";
        for (const auto& [name, command] : AddedCommands()) text += command.help;
    }
    return text.c_str();
}

GameObject* ScriptRunner::FindObject(const std::string& name) { return FindSceneObject(engine_.activeScene(), name); }

void ScriptRunner::RunFile(const std::string& path) {
    std::string text;
    try {
        // A folder or a pipe is no script.
        text = ReadDataBytes(path);
    } catch (const DataError& e) {
        // Callers then have a single exception type to catch for an unreadable file and for a bad
        // line.
        throw ScriptError(e.what());
    }
    Run(text, path);
}

void ScriptRunner::Fail(const Line& line, const std::string& message) const {
    throw ScriptError(scriptName_ + ":" + std::to_string(line.number) + ": " + message);
}

void ScriptRunner::Run(const std::string& text, const std::string& scriptName) {
    // Set before any parsing, because Fail puts this name in front of its messages.
    scriptName_ = scriptName;
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counts blank and comment lines too, so the number in a message matches what a text
        // editor shows.
        ++number;
        Line line{number, {}};
        try {
            line.words = SplitScriptLine(raw);
        } catch (const ScriptError& e) {
            Fail(line, e.what());
        }
        if (line.words.empty()) continue;
        Check(line);
        lines.push_back(std::move(line));
    }
    for (const Line& line : lines) {
        // Tested between commands as well as between frames, so that after a quit the remaining
        // lines, a failing expect among them, are not run.
        if (engine_.quitRequested()) break;
        Execute(line);
    }
}

void ScriptRunner::Advance(long frames) {
    // The quit request is tested before every frame, so fewer than the requested frames may run,
    // and framesRun_ counts only those that did.
    for (long i = 0; i < frames && !engine_.quitRequested(); ++i) {
        frames_->Advance(engine_, frameTime_);
        ++framesRun_;
    }
}

// Syntax check without running: how many words each command and query takes.
void ScriptRunner::Check(const Line& line) const {
    const auto& w = line.words;
    const std::string& cmd = w[0];
    // The limits count the command word itself: "frames 10" has two words, hence need(2, 2).
    auto need = [&](size_t min, size_t max, const char* usage) {
        if (w.size() < min || w.size() > max) Fail(line, std::string("usage: ") + usage);
    };
    auto number = [&](size_t i, const char* what) {
        if (i >= w.size() || !ParseFloat(w[i])) Fail(line, std::string("expected a number for ") + what);
    };
    auto whole = [&](size_t i, const char* what, std::int64_t min) {
        if (i >= w.size() || !ParseInt(w[i], min))
            Fail(line, std::string("expected ") + what + " (a whole number" + (min == 0 ? " of 0 or more" : "") +
                           " that fits an int)");
    };
    // Takes the index of the query word and returns the index just past its arguments. For "expect
    // field Door Hinge.angle == 90" it gets 1, adds two arguments and returns 4, where "=="
    // stands. Query must consume exactly the same words, because Execute reads the operator from
    // wherever Query stops.
    auto checkQuery = [&](size_t at) -> size_t {
        if (at >= w.size()) Fail(line, "missing query");
        const std::string& q = w[at];
        size_t args;
        if (q == "scene" || q == "frame" || q == "time")
            args = 0;
        else if (q == "haspref" || q == "text" || q == "active" || q == "activeself" || q == "layer" ||
                 q == "position" || q == "forward" || q == "tag")
            args = 1;
        else if (q == "pref") {
            if (at + 1 >= w.size() || (w[at + 1] != "int" && w[at + 1] != "float" && w[at + 1] != "string"))
                Fail(line, "usage: pref int|float|string KEY");
            args = 2;
        } else if (q == "field") {
            args = 2;
            if (at + 2 < w.size() && w[at + 2].find('.') == std::string::npos)
                Fail(line, "usage: field OBJECT Type.field");
        } else if (q == "enabled") {
            // Optional type: taken when the word after the object is not a comparison.
            args = (at + 2 < w.size() && w[at + 2].find_first_of("=<>!~") == std::string::npos) ? 2 : 1;
        } else {
            Fail(line, "unknown query '" + q + "'");
        }
        if (at + args >= w.size()) Fail(line, "query '" + q + "' is missing arguments");
        return at + 1 + args;
    };
    // Returns the index just past the value, so the caller can tell whether any words are left
    // over.
    auto checkComparison = [&](size_t at) -> size_t {
        static const char* ops[] = {"==", "!=", "<", ">", "<=", ">=", "~="};
        if (at + 1 >= w.size()) Fail(line, "expected a comparison: OP VALUE");
        bool ok = false;
        for (const char* op : ops) ok = ok || w[at] == op;
        if (!ok) Fail(line, "unknown comparison '" + w[at] + "'");
        return at + 2;
    };

    if (cmd == "frames") {
        need(2, 2, "frames K");
        whole(1, "a frame count", 0);
    } else if (cmd == "until") {
        size_t end = checkComparison(checkQuery(1));
        // For "until scene == 2 max 50" the comparison ends at index 4 of 6 words, which leaves
        // exactly "max" and its count.
        if (end != w.size()) {
            if (end + 2 != w.size() || w[end] != "max") Fail(line, "usage: until QUERY OP VALUE [max K]");
            whole(end + 1, "a frame count", 0);
        }
    } else if (cmd == "load") {
        need(2, 2, "load N | load FILE");
    } else if (cmd == "touch") {
        if (w.size() < 3) Fail(line, "usage: touch down|move ID X Y | touch up|cancel ID");
        if (w[1] == "down" || w[1] == "move") {
            need(5, 5, "touch down|move ID X Y");
            whole(2, "the finger id", kIntMin);
            number(3, "X");
            number(4, "Y");
        } else if (w[1] == "up" || w[1] == "cancel") {
            need(3, 3, "touch up|cancel ID");
            whole(2, "the finger id", kIntMin);
        } else {
            Fail(line, "usage: touch down|move ID X Y | touch up|cancel ID");
        }
    } else if (cmd == "pointer") {
        // Returns early because this form has two words and would fail the count required of the
        // coordinate form below.
        if (w.size() == 2 && (w[1] == "down" || w[1] == "up")) return;
        need(3, 3, "pointer X Y | pointer down|up");
        number(1, "X");
        number(2, "Y");
    } else if (cmd == "key") {
        need(3, 3, "key down|up|press NAME");
        if (w[1] != "down" && w[1] != "up" && w[1] != "press") Fail(line, "usage: key down|up|press NAME");
    } else if (cmd == "type") {
        need(2, 2, "type TEXT");
    } else if (cmd == "click") {
        need(2, 2, "click OBJECT");
    } else if (cmd == "call") {
        need(3, 4, "call OBJECT Type.Operation [ARG]");
        if (w[2].find('.') == std::string::npos) Fail(line, "usage: call OBJECT Type.Operation [ARG]");
    } else if (cmd == "set") {
        need(5, 5, "set pref int|float|string KEY VALUE");
        if (w[1] != "pref") Fail(line, "usage: set pref int|float|string KEY VALUE");
        if (w[2] == "int") {
            whole(4, "an int", kIntMin);
        } else if (w[2] == "float") {
            // The value is parsed here as in Execute, so the 0 that Execute falls back on is not
            // silently stored for a bad number.
            if (!ParseFloat(w[4])) Fail(line, "expected a number");
        } else if (w[2] != "string") {
            Fail(line, "usage: set pref int|float|string KEY VALUE");
        }
    } else if (cmd == "delete") {
        need(3, 3, "delete pref KEY");
        if (w[1] != "pref") Fail(line, "usage: delete pref KEY");
    } else if (cmd == "place") {
        // Six words fit both "X Y Z lookat OBJECT" and "X Y Z YAW PITCH", so the fifth decides;
        // without this branch "lookat" would be rejected as a number.
        if (w.size() == 6 && w[4] == "lookat") {
            for (size_t i = 1; i <= 3; ++i) number(i, "the position");
            return;
        }
        need(4, 6, "place X Y Z [YAW [PITCH]] | place X Y Z lookat OBJECT");
        for (size_t i = 1; i < w.size(); ++i) number(i, "the position and view");
    } else if (cmd == "seed") {
        need(2, 2, "seed S");
        if (!ParseUnsigned(w[1])) Fail(line, "expected a seed (a whole number of 0 or more)");
    } else if (cmd == "screenshot") {
        need(2, 2, "screenshot FILE");
    } else if (cmd == "print") {
        if (checkQuery(1) != w.size()) Fail(line, "usage: print QUERY");
    } else if (cmd == "expect") {
        if (checkComparison(checkQuery(1)) != w.size()) Fail(line, "usage: expect QUERY OP VALUE");
    } else if (auto added = AddedCommands().find(cmd); added != AddedCommands().end()) {
        try {
            // Added commands are looked up after all built-in ones, so a built-in name cannot be
            // taken over. The check may be left empty, in which case mistakes in the words surface
            // only when the line runs.
            if (added->second.check) added->second.check(w);
        } catch (const ScriptError& e) {
            Fail(line, e.what());
        }
    } else {
        Fail(line, "unknown command '" + cmd + "' (see --help)");
    }
}

// Reads one query starting at w[at] and moves at past the words it used, leaving it on the
// operator in an expect line. Words are indexed without bounds tests because Check has already
// counted them. The result is text whatever the type, ready for print or Compare.
std::string ScriptRunner::Query(const std::vector<std::string>& w, size_t& at, const Line& line) {
    const std::string q = w[at++];
    Scene* scene = engine_.activeScene();
    // With no active scene the answer is -1, so a script can wait for a scene without the query
    // failing.
    if (q == "scene") return std::to_string(scene ? scene->buildIndex() : -1);
    if (q == "frame") return std::to_string(engine_.frameCount());
    if (q == "time") return Value(engine_.time()).ToString();
    if (q == "pref") {
        const std::string type = w[at++];
        const std::string key = w[at++];
        if (type == "int") return std::to_string(PlayerPrefs::GetInt(key));
        if (type == "float") return Value(PlayerPrefs::GetFloat(key)).ToString();
        return PlayerPrefs::GetString(key);
    }
    if (q == "haspref") return PlayerPrefs::HasKey(w[at++]) ? "true" : "false";

    const std::string objectName = w[at++];
    GameObject* o = FindSceneObject(scene, objectName);
    if (!o) Fail(line, "no object '" + objectName + "'");
    if (q == "active") return o->activeInHierarchy() ? "true" : "false";
    if (q == "activeself") return o->activeSelf() ? "true" : "false";
    if (q == "layer") return std::to_string(o->layer);
    if (q == "tag") return o->tag;
    if (q == "position") return Value(o->transform().position()).ToString();
    if (q == "forward") return Value(o->transform().forward()).ToString();
    // Fails the line when the component has no registered type or the type has no such field, so a
    // misspelt field is reported and not read as empty text.
    auto fieldOf = [&](Component* c, const std::string& field) -> std::string {
        const FieldInfo* f = c->type() ? c->type()->FindField(field) : nullptr;
        if (!f) Fail(line, "component '" + (c->type() ? c->type()->name : "?") + "' has no field '" + field + "'");
        return f->get(*c).ToString();
    };
    if (q == "text") {
        // The first component whose registered type has a field called "text" answers; later ones
        // on the same object are ignored.
        for (auto& c : o->components())
            if (c->type() && c->type()->FindField("text")) return fieldOf(c.get(), "text");
        Fail(line, "object '" + objectName + "' has no component with a text");
    }
    if (q == "enabled") {
        bool typed = at < w.size() && w[at].find_first_of("=<>!~") == std::string::npos;
        if (!typed) {
            if (o->components().empty()) Fail(line, "object '" + objectName + "' has no components");
            // Without a type the first component in the object's list answers, so the result
            // depends on component order; naming the type avoids that.
            return o->components().front()->enabled ? "true" : "false";
        }
        const std::string type = w[at++];
        Component* c = o->GetComponent(type);
        if (!c) Fail(line, "object '" + objectName + "' has no component '" + type + "'");
        return c->enabled ? "true" : "false";
    }
    // field OBJECT Type.field
    const std::string fieldPath = w[at++];
    // Splits at the first dot, which Check has made sure is there: "Hinge.angle" gives type
    // "Hinge" and field "angle".
    auto dot = fieldPath.find('.');
    Component* c = o->GetComponent(fieldPath.substr(0, dot));
    if (!c) Fail(line, "object '" + objectName + "' has no component '" + fieldPath.substr(0, dot) + "'");
    return fieldOf(c, fieldPath.substr(dot + 1));
}

// Both sides are compared as numbers only when both parse and have the same count of them, so
// "1.0" equals "1" and "(1, 2)" matches "1,2". Otherwise ==, != and ~= compare the text exactly.
bool ScriptRunner::Compare(const std::string& actual, const std::string& op, const std::string& expected) const {
    auto a = Numbers(actual), e = Numbers(expected);
    bool numeric = a && e && a->size() == e->size();
    if (op == "~=" || (numeric && (op == "==" || op == "!="))) {
        if (!numeric) return op == "!=" ? actual != expected : actual == expected;
        double tolerance = op == "~=" ? 1e-3 : 1e-6;
        bool near = true;
        // The tolerance grows with the expected value but never drops below its base. With ~= an
        // expected 0.5 allows a difference of 0.001 and an expected 2000 allows 2; with == those
        // become 0.000001 and 0.002. Each component of a vector must pass.
        for (size_t i = 0; i < a->size(); ++i)
            near = near && std::fabs((*a)[i] - (*e)[i]) <= tolerance * std::max(1.0, std::fabs((*e)[i]));
        return op == "!=" ? !near : near;
    }
    if (op == "==") return actual == expected;
    if (op == "!=") return actual != expected;
    // Ordering is defined for single numbers alone, so < or >= on text or on a vector is false and
    // an expect using it fails.
    if (!numeric || a->size() != 1) return false;
    double x = (*a)[0], y = (*e)[0];
    if (op == "<") return x < y;
    if (op == ">") return x > y;
    if (op == "<=") return x <= y;
    return x >= y;
}

// Relies on Check having accepted the line: words are indexed without counting, and a command that
// no branch knows would pass silently, as there is no final else.
void ScriptRunner::Execute(const Line& line) {
    const auto& w = line.words;
    const std::string& cmd = w[0];
    InputState& input = engine_.input();
    // Check() has vetted every number already.
    auto num = [&](size_t i) { return ParseFloat(w[i]).value_or(0.0f); };
    auto whole = [&](size_t i) { return ParseInt(w[i]).value_or(0); };
    try {
        if (cmd == "frames") {
            Advance(whole(1));
        } else if (cmd == "until") {
            size_t op = 1;
            while (op < w.size() && w[op].find_first_of("=<>!~") == std::string::npos) ++op;
            // The words are OP VALUE max K, so K stands three after the operator: in "until scene
            // == 2 max 50" that is index 2 + 3 = 5.
            long limit = op + 3 < w.size() ? whole(op + 3) : 600;
            // The comparison is tried before each frame and once more after the last. A limit of 2
            // therefore gives three tries and two frames, and a limit of 0 one try without a
            // frame.
            for (long i = 0;; ++i) {
                // Needed because Advance runs nothing once a quit is requested; the loop would
                // otherwise count up to its limit and report a failure.
                if (engine_.quitRequested()) return;
                // An object that does not exist yet (a scene still loading) is not a failure.
                std::string value, problem;
                try {
                    size_t at = 1;
                    value = Query(w, at, line);
                    if (Compare(value, w[op], w[op + 1])) break;
                    problem = "still " + value;
                } catch (const ScriptError& e) {
                    problem = e.what();
                }
                if (i >= limit) Fail(line, problem + " after " + std::to_string(limit) + " frames");
                Advance(1);
            }
        } else if (cmd == "load") {
            // A word that reads as a whole number is a build index, anything else a file. The
            // range test against sceneCount comes before the cast, so the cast cannot lose digits.
            if (std::optional<std::int64_t> n = ParseInteger(w[1])) {
                if (*n < 0 || *n >= engine_.sceneCount())
                    Fail(line, "scene " + w[1] + " is not in the build list (" + std::to_string(engine_.sceneCount()) +
                                   " scenes)");
                engine_.LoadScene(static_cast<int>(*n));
            } else {
                engine_.LoadSceneFile(w[1]);
            }
            // The load takes effect at the end of a frame, so one is run here and later lines need
            // no "frames 1" of their own.
            Advance(1);
        } else if (cmd == "touch") {
            int id = whole(2);
            if (w[1] == "down") input.SetTouch(id, {num(3), num(4)}, TouchPhase::Began);
            if (w[1] == "move") input.SetTouch(id, {num(3), num(4)}, TouchPhase::Moved);
            // Lifting or cancelling names no position, so the finger's last known one is looked up
            // and reused. An id not among the touches ends at (0, 0).
            Vector2 at{};
            for (const Touch& t : input.touches)
                if (t.fingerId == id) at = t.position;
            if (w[1] == "up") input.SetTouch(id, at, TouchPhase::Ended);
            if (w[1] == "cancel") input.SetTouch(id, at, TouchPhase::Canceled);
        } else if (cmd == "pointer") {
            if (w[1] == "down") {
                input.mouseButton = input.mouseButtonDown = true;
            } else if (w[1] == "up") {
                input.mouseButton = false;
                input.mouseButtonUp = true;
            } else {
                Vector2 p{num(1), num(2)};
                // Added up and not assigned, so several moves before one frame count together:
                // from (0, 0) to (10, 0) and then (10, 5) leaves a delta of (10, 5).
                input.mouseDelta += p - input.mousePosition;
                input.mousePosition = p;
            }
        } else if (cmd == "key") {
            if (w[1] == "down" || w[1] == "press") input.PressKey(w[2]);
            if (w[1] == "up") input.ReleaseKey(w[2]);
            if (w[1] == "press") {
                Advance(1);
                // The release follows the frame, so the key is held during that frame and its
                // release belongs to the next one.
                input.ReleaseKey(w[2]);
            }
        } else if (cmd == "type") {
            // Appends, so two type lines with no frame between them arrive as one text.
            input.textTyped += w[1];
        } else if (cmd == "click") {
            GameObject* o = FindSceneObject(engine_.activeScene(), w[1]);
            if (!o) Fail(line, "no object '" + w[1] + "'");
            if (o->SendMessage("Click") == 0) Fail(line, "object '" + w[1] + "' has nothing to click");
        } else if (cmd == "call") {
            GameObject* o = FindSceneObject(engine_.activeScene(), w[1]);
            if (!o) Fail(line, "no object '" + w[1] + "'");
            auto dot = w[2].find('.');
            Component* c = o->GetComponent(w[2].substr(0, dot));
            if (!c) Fail(line, "object '" + w[1] + "' has no component '" + w[2].substr(0, dot) + "'");
            const OperationInfo* op = c->type()->FindOperation(w[2].substr(dot + 1));
            if (!op) Fail(line, "component '" + c->type()->name + "' has no operation '" + w[2].substr(dot + 1) + "'");
            Value arg;
            if (w.size() == 4) {
                std::optional<double> d = ParseReal(w[3]);
                // An operation that takes a string gets the word untouched, so 42 stays text.
                // Otherwise the word's own look decides: true is a bool, 3 an integer, 2.5 a
                // double and any other word a string. Integers are tried before doubles because 3
                // would read as either.
                if (op->argument == ValueKind::String || (!d && w[3] != "true" && w[3] != "false"))
                    arg = Value(w[3]);
                else if (w[3] == "true" || w[3] == "false")
                    arg = Value(w[3] == "true");
                else if (std::optional<std::int64_t> i = ParseInteger(w[3]))
                    arg = Value(*i);
                else
                    arg = Value(*d);
            } else if (op->argument != ValueKind::None) {
                Fail(line, "operation '" + w[2] + "' takes a " + ValueKindName(op->argument));
            }
            op->call(*c, arg);
        } else if (cmd == "set") {
            if (w[2] == "int") PlayerPrefs::SetInt(w[3], whole(4));
            if (w[2] == "float") PlayerPrefs::SetFloat(w[3], num(4));
            if (w[2] == "string") PlayerPrefs::SetString(w[3], w[4]);
        } else if (cmd == "delete") {
            PlayerPrefs::DeleteKey(w[2]);
        } else if (cmd == "place") {
            Scene* scene = engine_.activeScene();
            GameObject* player = scene ? scene->FindWithTag("Player") : nullptr;
            if (!player) Fail(line, "no active object tagged Player");
            Transform* camera = nullptr;
            for (GameObject* o : scene->FindGameObjectsWithTag("MainCamera"))
                if (o->transform().IsChildOf(&player->transform())) camera = &o->transform();
            Vector3 pos{num(1), num(2), num(3)};
            // Moves the player before the eye is measured, so that a camera carried along reports
            // its position at the new place.
            player->transform().SetPosition(pos);
            float yaw = 0, pitch = 0;
            if (w.size() == 6 && w[4] == "lookat") {
                GameObject* target = FindSceneObject(scene, w[5]);
                if (!target) Fail(line, "no object '" + w[5] + "'");
                Vector3 eye = camera ? camera->position() : pos;
                Vector3 d = target->transform().position() - eye;
                // Yaw 0 faces +z and 90 faces +x, so x comes first: an offset of (1, 0, 1) gives
                // 45. Pitch is negated because looking up is negative here: an offset of (0, 1, 1)
                // gives -45.
                yaw = std::atan2(d.x, d.z) * kRad2Deg;
                float flat = std::sqrt(d.x * d.x + d.z * d.z);
                pitch = -std::atan2(d.y, flat) * kRad2Deg;
            } else {
                if (w.size() > 4) yaw = num(4);
                if (w.size() > 5) pitch = num(5);
            }
            // The player turns only about the vertical axis and the camera takes the pitch, so the
            // body stays upright. Angles left out of the line are 0, which resets the view, and
            // without a camera the pitch is dropped.
            player->transform().SetRotation(Quaternion::Euler(0, yaw, 0));
            if (camera) camera->SetLocalRotation(Quaternion::Euler(pitch, 0, 0));
            // Components that keep their own view angles re-read them from the transforms.
            player->SendMessage("OnPlaced");
        } else if (cmd == "seed") {
            engine_.Seed(ParseUnsigned(w[1]).value_or(0));
        } else if (cmd == "screenshot") {
            std::string error;
            // Screenshot runs its frame directly and not through Advance, so it is counted here.
            ++framesRun_;
            if (!frames_->Screenshot(engine_, frameTime_, w[1], &error)) Fail(line, error);
        } else if (cmd == "print") {
            size_t at = 1;
            out_ << scriptName_ << ":" << line.number << ": ";
            for (size_t i = 1; i < w.size(); ++i) out_ << w[i] << (i + 1 < w.size() ? " " : "");
            // Flushed at once: whoever watches a long run sees each line as it happens.
            out_ << " = " << Query(w, at, line) << "\n" << std::flush;
        } else if (cmd == "expect") {
            size_t at = 1;
            std::string value = Query(w, at, line);
            // Query has left at on the operator, with the expected value in the word after it.
            if (!Compare(value, w[at], w[at + 1]))
                Fail(line, "expected " + w[at] + " " + w[at + 1] + ", got " + value);
        } else if (auto added = AddedCommands().find(cmd); added != AddedCommands().end()) {
            try {
                // The runner passes itself as the ScriptContext, so frames a module's command asks
                // for are counted and stop at a quit like those of built-in commands.
                added->second.run(w, *this);
            } catch (const ScriptError& e) {
                Fail(line, e.what());
            }
        }
    } catch (const ValueError& e) {
        // Errors raised while converting or calling, such as an argument the operation cannot
        // take, become located script failures here. A ScriptError is not caught at this level, as
        // Fail has already given it its line.
        Fail(line, e.what());
    } catch (const std::bad_variant_access&) {
        Fail(line, "argument of the wrong kind");
    }
}

}  // namespace engine
