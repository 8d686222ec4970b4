/*
 * Checks addresses, starts a program to open them, and keeps the process-wide record of requests,
 * product name and version. OpenURL validates, records, then calls the installed opener;
 * SpawnUrlOpener validates again, since it can be called directly, and keeps each child's id until
 * waitpid has collected it. The static Application methods share one State without a lock.
 */
#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"

#ifndef DUSK_PRODUCT_NAME
#define DUSK_PRODUCT_NAME "Duskhouse"
#endif
#ifndef DUSK_VERSION
#define DUSK_VERSION "0.0.0"
#endif

extern char** environ;

namespace engine {

namespace {

struct State {
    std::string productName = DUSK_PRODUCT_NAME;
    std::string version = DUSK_VERSION;
    std::unique_ptr<UrlOpener> opener;
    std::vector<std::string> requested;
};

State& Get() {
    static State s;
    return s;
}

// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    constexpr size_t kMaxLength = 2048;
    if (url.empty() || url.size() > kMaxLength) return false;
    for (char ch : url) {
        // Unsigned, so that bytes from 0x80 up pass the control character test instead of
        // comparing as negative.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // A host must follow: "https://" alone or "https:///path" names nothing to open.
    const size_t hostEnd = url.find_first_of("/?#", rest);
    const std::string_view authority =
        url.substr(rest, hostEnd == std::string_view::npos ? std::string_view::npos : hostEnd - rest);
    const size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

SpawnUrlOpener::SpawnUrlOpener(std::string program) : program_(std::move(program)) {}

SpawnUrlOpener::~SpawnUrlOpener() {
    Reap(true);
}

bool SpawnUrlOpener::Open(const std::string& url) {
    Reap(false);
    if (!IsOpenableUrl(url)) return false;
    // The argument vector is the program and the address: no shell sees the address.
    std::string program = program_, argument = url;
    // The spawn call takes writable strings, hence the local copies.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(pid);
    return true;
}

void SpawnUrlOpener::Reap(bool wait) {
    // Zero from waitpid means the child still runs, so its id stays; this can only happen with
    // WNOHANG. A collected child or an error drops the id. With wait set, each call blocks until
    // its child ends.
    std::erase_if(children_, [wait](int pid) {
        int status = 0;
        return waitpid(pid, &status, wait ? 0 : WNOHANG) != 0;
    });
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) return false;
    State& s = Get();
    s.requested.push_back(url);
    // The opener's result is dropped: true from here means the address was accepted, not that
    // anything opened.
    if (s.opener) s.opener->Open(url);
    return true;
}

const std::vector<std::string>& Application::requestedUrls() {
    return Get().requested;
}

void Application::ClearRequestedUrls() {
    Get().requested.clear();
}

void Application::SetUrlOpener(std::unique_ptr<UrlOpener> opener) {
    Get().opener = std::move(opener);
}

UrlOpener* Application::urlOpener() {
    return Get().opener.get();
}

void Application::Quit() {
    PlayerPrefs::Save();
    if (Engine* e = Engine::Current()) e->Quit();
}

const std::string& Application::productName() {
    return Get().productName;
}

const std::string& Application::version() {
    return Get().version;
}

void Application::SetProductInfo(std::string name, std::string version) {
    State& s = Get();
    s.productName = std::move(name);
    s.version = std::move(version);
}

void Application::Reset() {
    State& s = Get();
    // This also destroys the installed opener, and SpawnUrlOpener then waits for its children.
    s = State{};
}

}  // namespace engine
