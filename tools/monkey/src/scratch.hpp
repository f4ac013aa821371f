#pragma once
// What the monkey's shell may write: a temporary directory with the save directory and the scratch world
// the editors open and save, and the editor factory with dialogs that answer at random.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <testkit/seeded.hpp>
#include <zoomfray/editor/editor.hpp>
#include <zoomfray/editor/service.hpp>

namespace monkey {

// A directory made under the system's temporary directory and removed, with all it holds, when the
// value goes: "save/" for the save file and "scratch.world" with the given bytes.
class Scratch {
public:
    static std::expected<Scratch, std::string> create(std::span<const std::uint8_t> world);
    Scratch(Scratch &&other) noexcept;
    Scratch &operator=(Scratch &&) = delete;
    ~Scratch();

    const std::filesystem::path &directory() const { return directory_; }
    std::filesystem::path save_directory() const { return directory_ / "save"; }
    std::filesystem::path world() const { return directory_ / "scratch.world"; }
    // Writes the bytes over the scratch world, as another program would.
    void overwrite_world(std::span<const std::uint8_t> bytes) const;

private:
    explicit Scratch(std::filesystem::path directory) : directory_(std::move(directory)) {}
    std::filesystem::path directory_;
};

// The editors' notices, counted and dropped.
class NoticeCount final : public std::streambuf {
public:
    std::size_t characters = 0;

protected:
    int_type overflow(int_type c) override {
        ++characters;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char *, std::streamsize n) override {
        characters += static_cast<std::size_t>(n);
        return n;
    }
};

// The editors the factory made, for the checks: the last one made stands behind the shell's editor
// service while the shell holds that service.
struct MadeEditors {
    const zoomfray::editor::EditorService *service = nullptr;
    const zoomfray::editor::Editor *editor = nullptr;
    std::size_t made = 0;

    // The shell's editor when the factory made it.
    const zoomfray::editor::Editor *find(const zoomfray::editor::EditorService *shown) const {
        return shown != nullptr && shown == service ? editor : nullptr;
    }
};

// Editors on the scratch world (or, every other time at random, on the untitled document the shell
// hands over), their dialogs answered from the random stream: a message with one of its buttons or
// none, a file dialog with the scratch world, none, or no dialog at all.
zoomfray::editor::EditorFactory scratch_factory(testkit::SplitMix &random, const Scratch &scratch,
                                                std::ostream &notices, MadeEditors &made);

} // namespace monkey
