#pragma once
// The level editor's modal dialogs: messages with custom buttons and the world file chooser. The game
// shows the platform's; tests script them.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoomfray::editor::dialogs {

enum class Level : std::uint8_t { Warning, Error };

struct Message {
    Level level = Level::Warning;
    std::string title;
    std::string text;
    std::vector<std::string> buttons; // left to right
};

enum class FileMode : std::uint8_t { Open, Save };

// Open picks an existing file; Save chooses a file to write, confirming an overwrite.
struct FileRequest {
    FileMode mode = FileMode::Open;
    std::string filter_name;               // "World"
    std::vector<std::string> extensions;   // without the dot: "world"
    std::filesystem::path start_directory; // empty: the platform's choice
};

// The dialog could not be shown at all (no display, the toolkit did not start); the reason was printed.
struct Unavailable {
    std::string reason;
    friend bool operator==(const Unavailable &, const Unavailable &) = default;
};

// An answer, none when the dialog was closed without one, or Unavailable.
template <typename T> using Reply = std::expected<std::optional<T>, Unavailable>;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The pressed button's text.
    virtual Reply<std::string> message(const Message &message) = 0;
    // The chosen file.
    virtual Reply<std::filesystem::path> file(const FileRequest &request) = 0;
};

// The platform's dialogs: SDL's message box over the window with the current GL context (the game's),
// shown only while SDL's video runs on X11 or Wayland; GTK 3's file chooser, started at the first file
// dialog. A dialog that cannot be shown prints one notice to `notices` and answers Unavailable.
std::unique_ptr<Dialogs> native(std::ostream &notices);

// Sets what GTK reads from the environment for the file chooser: without a session bus its settings
// stay in memory and its accessibility bridge off, so it prints no warnings; variables already set are
// kept. Called at program start, before any thread exists: a variable set while other threads run could
// be read by them mid-change.
void prepare_environment();

} // namespace zoomfray::editor::dialogs
