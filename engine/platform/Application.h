#pragma once
// What the game asks of the operating system: open a web or store address, quit, and the product's
// name and version. Opening goes through an opener that the application installs; without one (tests,
// headless runs) a request is only recorded, so nothing outside the process is ever started.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Hands an address that has passed the checks below to the desktop.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the desktop was asked; the address is already known to be http or https.
    virtual bool Open(const std::string& url) = 0;
};

// Whether an address may be handed to the desktop: http:// or https:// (either case), a host, no
// spaces or control characters, at most 2048 bytes. Anything else (file:, javascript:, a bare word,
// an option-like "-x") is refused, so an address can never make the opener do something else.
bool IsOpenableUrl(std::string_view url);

// Starts the desktop's opener program (xdg-open by default) with the address as its one argument,
// directly, without a shell. Children are reaped as they finish, so none stays behind as a zombie.
class SpawnUrlOpener : public UrlOpener {
public:
    explicit SpawnUrlOpener(std::string program = "xdg-open");
    ~SpawnUrlOpener() override;
    bool Open(const std::string& url) override;
    const std::string& program() const { return program_; }

private:
    void Reap(bool wait);
    std::string program_;
    std::vector<int> children_;
};

class Application {
public:
    Application() = delete;

    // Asks the desktop to open the address. A refused address is neither recorded nor opened;
    // an accepted one is always recorded, and opened when an opener is installed. Returns whether
    // the address was accepted.
    static bool OpenURL(const std::string& url);
    // Addresses accepted so far, oldest first.
    static const std::vector<std::string>& requestedUrls();
    static void ClearRequestedUrls();
    // Installs the opener requests go to (the application owns it); null only records them.
    static void SetUrlOpener(std::unique_ptr<UrlOpener> opener);
    static UrlOpener* urlOpener();

    // Saves the preferences and asks the main loop to end after this frame.
    static void Quit();

    // The product name and version string of this build; tests may replace them.
    static const std::string& productName();
    static const std::string& version();
    static void SetProductInfo(std::string name, std::string version);
    // Back to the build's own name and version, no opener, nothing recorded.
    static void Reset();
};

}  // namespace engine
