#pragma once
// Notices outside writes to one file. A thread of its own only raises a flag; the owner polls it.
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

namespace keepsake::watch {

class Watcher {
public:
    // Watches the file's directory (so a save by rename is seen too) for creations and writes of
    // that name. None when the platform watcher cannot be made.
    static std::optional<Watcher> create(const std::filesystem::path &path);

    Watcher(Watcher &&) noexcept;
    Watcher &operator=(Watcher &&) noexcept;
    ~Watcher();

    // The flag set since the last call, cleared by this call.
    bool take();

    struct Platform;

private:
    explicit Watcher(std::unique_ptr<Platform> platform);
    std::unique_ptr<Platform> platform_;
};

} // namespace keepsake::watch
