/*
 * Sets up a temporary directory with a save directory and a world file, and builds editors whose
 * dialogs point back at that file. Scratch owns the directory and deletes it when destroyed; the
 * factory copies only the world's path, so the Scratch has to outlive the editors' use of it.
 * Editors and dialogs draw from one shared random stream, so each draw shifts all later ones.
 */
#include "scratch.hpp"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <keepsake/printable.hpp>

namespace monkey {
namespace {

namespace dialogs = zoomfray::editor::dialogs;

class RandomDialogs final : public dialogs::Dialogs {
public:
    RandomDialogs(testkit::SplitMix &random, std::filesystem::path world)
        : random_(random), world_(std::move(world)) {}

    dialogs::Reply<std::string> message(const dialogs::Message &message) override {
        // A closed dialog one time in eight; otherwise any button, "Discard" and "Reload" twice as often,
        // so that the monkey gets out of the editor.
        if (message.buttons.empty() || random_.below(8) == 0) {
            // An empty optional is a dialog closed without an answer. A message without buttons
            // ends here before any draw, so the pick below always has an entry to choose from.
            return std::optional<std::string>();
        }
        // Indices into the buttons, repeated for weight: "Save", "Discard", "Cancel" give 0, 1, 1,
        // 2, so "Discard" comes up in two of four picks.
        std::vector<std::size_t> weighted;
        for (std::size_t i = 0; i < message.buttons.size(); ++i) {
            weighted.push_back(i);
            if (message.buttons[i] == "Discard" || message.buttons[i] == "Reload") {
                weighted.push_back(i);
            }
        }
        return std::optional<std::string>(message.buttons[random_.pick(weighted)]);
    }

    dialogs::Reply<std::filesystem::path> file(const dialogs::FileRequest &) override {
        // Of 20 rolls, 0 reports that no dialog is available, 1 and 2 cancel, and 3 to 19 name the
        // scratch world.
        const std::size_t roll = random_.below(20);
        if (roll == 0) {
            return std::unexpected(dialogs::Unavailable{"no dialog in the monkey's run"});
        }
        if (roll <= 2) {
            return std::optional<std::filesystem::path>();
        }
        return std::optional<std::filesystem::path>(world_);
    }

private:
    testkit::SplitMix &random_;
    std::filesystem::path world_;
};

} // namespace

std::expected<Scratch, std::string> Scratch::create(std::span<const std::uint8_t> world) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return std::unexpected(fmt::format("no temporary directory: {}", error.message()));
    }
    std::string pattern = (base / "zoomfray-monkey-XXXXXX").string();
    // mkdtemp replaces the six X in place, so from here on pattern holds the real directory name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::unexpected(
            keepsake::printable(fmt::format("cannot make a scratch directory under {}: {}", base.string(),
                                            std::error_code(errno, std::generic_category()).message())));
    }
    // From here the value owns the directory, so every error return below also removes it.
    Scratch scratch{std::filesystem::path(pattern)};
    std::filesystem::create_directory(scratch.save_directory(), error);
    if (error) {
        return std::unexpected(keepsake::printable(
            fmt::format("cannot fill the scratch directory {}: {}", pattern, error.message())));
    }
    scratch.overwrite_world(world);
    // overwrite_world reports no error, so a failed or short write shows up as a wrong size. Its
    // stream is closed by then, and the left operand sets error before it is tested.
    if (std::filesystem::file_size(scratch.world(), error) != world.size() || error) {
        return std::unexpected(keepsake::printable(fmt::format("cannot write {}", scratch.world().string())));
    }
    return scratch;
}

// The source is left with an empty path, which its destructor skips; otherwise returning the value
// from create could delete the directory just made.
Scratch::Scratch(Scratch &&other) noexcept : directory_(std::exchange(other.directory_, {})) {}

Scratch::~Scratch() {
    if (!directory_.empty()) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(directory_, ignored);
    }
}

void Scratch::overwrite_world(std::span<const std::uint8_t> bytes) const {
    std::ofstream out(world(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

zoomfray::editor::EditorFactory scratch_factory(testkit::SplitMix &random, const Scratch &scratch,
                                                std::ostream &notices, MadeEditors &made) {
    const std::filesystem::path world = scratch.world();
    // The references to random, notices and made must stay valid as long as the factory is used;
    // random and notices also as long as its editors live.
    return [&random, &notices, &made, world](
               std::vector<zoomfray::character::Character> characters,
               zoomfray::combat::special::Special special,
               zoomfray::world::WorldDocument document) -> std::unique_ptr<zoomfray::editor::EditorService> {
        if (random.below(2) == 0) {
            // When the file does not open as a world, the document handed over by the shell stays
            // in use.
            if (auto opened = zoomfray::world::WorldDocument::open(world)) {
                document = std::move(*opened);
            }
        }
        auto editor = std::make_unique<zoomfray::editor::Editor>(
            std::move(characters), std::move(special), std::move(document),
            std::make_unique<RandomDialogs>(random, world), notices);
        // Plain pointers, taken before ownership passes to the caller. Both name the same object,
        // so find can compare the service and return the full editor.
        made.editor = editor.get();
        made.service = editor.get();
        ++made.made;
        return editor;
    };
}

} // namespace monkey
