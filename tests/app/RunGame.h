#pragma once
// Runs the duskhouse executable as a player or a script would, and keeps what it said.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gametest {

struct GameRun {
    int exitCode = -1;  // 128 + N when stopped by signal N, as a shell reports it
    std::string out;
    std::string err;
    std::size_t errLines() const {
        return static_cast<std::size_t>(std::count(err.begin(), err.end(), '\n'));
    }
};

// A scratch folder of this process, removed with everything in it.
class Scratch {
public:
    explicit Scratch(const std::string& name) {
        path_ =
            std::filesystem::temp_directory_path() / ("duskhouse-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the game with `args`; `env` entries are set (or, with an empty value, removed) for it.
// `whileRunning` gets the pid and may signal it; the call returns when the game has ended.
template <class F>
GameRun RunGameWith(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                    const std::filesystem::path& scratch, F whileRunning) {
    const std::filesystem::path outFile = scratch / "run.out", errFile = scratch / "run.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (const auto& [key, value] : env) {
            if (value.empty())
                ::unsetenv(key.c_str());
            else
                ::setenv(key.c_str(), value.c_str(), 1);
        }
        const std::string exe = std::string(DUSK_BIN_DIR) + "/duskhouse";
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    whileRunning(pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    GameRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadAll(outFile);
    run.err = ReadAll(errFile);
    return run;
}

inline GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                       const std::map<std::string, std::string>& env = {}) {
    return RunGameWith(args, env, scratch, [](pid_t) {});
}

}  // namespace gametest
