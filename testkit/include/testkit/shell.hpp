#pragma once
// A shell over the recording neighbours of services.hpp, for tests, tools and benchmarks that drive the
// game's shell without a device. Header only, as services.hpp.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <testkit/services.hpp>

#include <zoomfray/roster/roster.hpp>
#include <zoomfray/shell/shell.hpp>

namespace testkit {

// Roster fighters from..from+n−1, without shape documents.
inline std::vector<zoomfray::shell::Fighter> roster_fighters(std::size_t n, std::size_t from = 0) {
    std::vector<zoomfray::shell::Fighter> fighters;
    for (std::size_t i = from; i < from + n; ++i) {
        fighters.push_back(zoomfray::shell::Fighter::create(zoomfray::roster::ROSTER[i], vellum::Shapes{}));
    }
    return fighters;
}

// The shell and the recording neighbours it owns.
struct RecordingShell {
    std::unique_ptr<zoomfray::shell::Shell> shell;
    RecordingAudio *audio = nullptr;
    RecordingEffects *effects = nullptr;
};

inline RecordingShell recording_shell(std::vector<zoomfray::shell::Fighter> fighters,
                                      zoomfray::campaign::Campaign levels = {},
                                      std::optional<std::filesystem::path> save_dir = std::nullopt,
                                      zoomfray::editor::EditorFactory editors = {}) {
    auto audio = std::make_unique<RecordingAudio>();
    auto effects = std::make_unique<RecordingEffects>();
    RecordingShell out;
    out.audio = audio.get();
    out.effects = effects.get();
    out.shell = std::make_unique<zoomfray::shell::Shell>(std::move(fighters), std::move(levels),
                                                         std::move(save_dir), std::move(audio),
                                                         std::move(effects), std::move(editors));
    return out;
}

} // namespace testkit
