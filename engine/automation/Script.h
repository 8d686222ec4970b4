#pragma once
// Automation scripts: plain text, one command a line, that drive a run for tests and for reproducing
// bugs, headless or in a window. `duskhouse --help` lists the commands; docs/ARCHITECTURE.md shows an
// example.

#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;

// A failed expectation or a bad line; the message names the script and the line.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What runs the frames a script asks for. The headless one steps the engine; a window draws and
// shows every frame, and can write one as a picture.
class ScriptFrames {
public:
    virtual ~ScriptFrames() = default;
    // One frame of `dt` seconds; afterwards the input holds only what the next frame is given.
    virtual void Advance(Engine& engine, float dt) = 0;
    // One frame whose picture is written to `file` as a PNG; false with one line in `error` when
    // there is no picture to write.
    virtual bool Screenshot(Engine& engine, float dt, const std::string& file, std::string* error);
};

// What a command added by a module may do while it runs.
class ScriptContext {
public:
    virtual ~ScriptContext() = default;
    virtual Engine& engine() = 0;
    // Runs frames of the script's frame time (fewer when the game quits).
    virtual void Advance(long frames) = 0;
    // By name (active objects first) or by path "/Root/Child"; null when there is none.
    virtual GameObject* FindObject(const std::string& name) = 0;
    virtual std::ostream& out() = 0;
};

// A command an engine module adds to the language (the level module's walkto and look).
struct ScriptCommand {
    std::string help;  // its lines for --help: "  usage   what it does"
    // Checks a line's words before anything runs (words[0] is the command); throws ScriptError.
    std::function<void(const std::vector<std::string>& words)> check;
    // Runs it; throws ScriptError, to which the runner adds the script's name and the line.
    std::function<void(const std::vector<std::string>& words, ScriptContext& context)> run;
};
// Adding a name again replaces its command.
void AddScriptCommand(const std::string& name, ScriptCommand command);

class ScriptRunner : private ScriptContext {
public:
    // `frameTime` is the fixed frame time of every frame the script runs. Without `frames` the
    // frames are headless.
    ScriptRunner(Engine& engine, float frameTime, std::ostream& out, ScriptFrames* frames = nullptr);
    ~ScriptRunner();

    // Parses every line first (a typo fails before anything runs), then runs them in order. Stops
    // early, without an error, when the game quits (its window closed, a quit button, a signal).
    void Run(const std::string& text, const std::string& scriptName);
    void RunFile(const std::string& path);

    // The command reference printed by --help.
    static const char* Help();

    long framesRun() const { return framesRun_; }

private:
    Engine& engine() override { return engine_; }
    void Advance(long frames) override;
    GameObject* FindObject(const std::string& name) override;
    std::ostream& out() override { return out_; }

    struct Line {
        int number;
        std::vector<std::string> words;
    };
    void Execute(const Line& line);
    std::string Query(const std::vector<std::string>& words, size_t& at, const Line& line);
    bool Compare(const std::string& actual, const std::string& op, const std::string& expected) const;
    [[noreturn]] void Fail(const Line& line, const std::string& message) const;
    void Check(const Line& line) const;

    Engine& engine_;
    float frameTime_;
    std::ostream& out_;
    std::unique_ptr<ScriptFrames> ownFrames_;
    ScriptFrames* frames_;
    std::string scriptName_;
    long framesRun_ = 0;
};

// Splits a line into words; "double quoted" words may hold spaces and the escapes \" \\ \n \t.
std::vector<std::string> SplitScriptLine(const std::string& line);

}  // namespace engine
