/*
 * Resolves the names in a song to sounds and wave tables, and turns a note's volume and pitch
 * fields into envelope points. A lookup asks the bank first, then the built-in defaults, and
 * otherwise returns a PlayerError that holds the name. The envelope functions expand repeats first
 * and then convert each point, so their results hold final gains and frequencies.
 */
#include <tunesmith/synth/note_tables.hpp>

#include <algorithm>
#include <cmath>

#include <tunesmith/song/wave_table.hpp>

namespace tunesmith::track::player {

namespace {
constexpr std::size_t table_entries = 256;
// A repeat count comes from the document; past this many points the copies are far narrower than a
// sample of any note, so the count is held here rather than allocating without bound.
constexpr std::size_t max_repeated_points = 65536;
} // namespace

std::expected<song::sound::Sound, PlayerError> resolve_sound(const SoundBank &bank, std::string_view name) {
    if (const auto *found = bank.sound(name)) {
        return *found;
    }
    if (auto fallback = song::default_instrument(name)) {
        return std::move(*fallback);
    }
    return std::unexpected(PlayerError(PlayerError::UnknownSound{std::string(name)}));
}

std::expected<std::vector<float>, PlayerError> resolve_table(const SoundBank &bank, std::string_view name) {
    if (const auto *points = bank.wave(name)) {
        return song::sample_wave(*points, table_entries);
    }
    if (auto standard = song::standard_waveform(name, table_entries)) {
        return std::move(*standard);
    }
    return std::unexpected(PlayerError(PlayerError::UnknownWave{std::string(name)}));
}

// Entry i is high while i / n lies below duty: with n = 256 and a duty of 0.25, entries 0 to 63
// are 1 and the other 192 are -1.
std::vector<float> pulse_table(float duty, std::size_t n) {
    std::vector<float> table(n);
    for (std::size_t i = 0; i < n; ++i) {
        table[i] = static_cast<float>(i) / static_cast<float>(n) < duty ? 1.0f : -1.0f;
    }
    return table;
}

std::expected<std::vector<std::vector<float>>, PlayerError>
resolve_waves(const std::vector<song::sound::Harmonic> &harmonics, const SoundBank &bank) {
    std::vector<std::vector<float>> tables;
    tables.reserve(harmonics.size());
    for (const auto &harmonic : harmonics) {
        // A positive duty takes priority over the wave name, which is then not looked up and
        // cannot fail. Each harmonic adds one table, so table i belongs to harmonic i.
        if (harmonic.duty > 0.0f) {
            tables.push_back(pulse_table(harmonic.duty, table_entries));
            continue;
        }
        auto table = resolve_table(bank, harmonic.wave);
        if (!table) {
            return std::unexpected(std::move(table.error()));
        }
        tables.push_back(std::move(*table));
    }
    return tables;
}

std::filesystem::path resolve_path(const std::optional<std::filesystem::path> &base_dir,
                                   std::string_view file) {
    std::filesystem::path path(file);
    // Without a base directory a relative path stays relative, and opening it depends on the
    // working directory of the process.
    if (path.is_absolute() || !base_dir) {
        return path;
    }
    return *base_dir / path;
}

std::vector<song::WavePoint> repeat_envelope(const std::vector<song::WavePoint> &points, std::uint32_t n) {
    if (n <= 1 || points.empty()) {
        return points;
    }
    // Three points allow at most 65536 / 3 = 21845 copies. The inner max keeps one copy when the
    // curve alone has more points than the limit, so n cannot become 0 and divide by zero below.
    n = static_cast<std::uint32_t>(
        std::min<std::size_t>(n, std::max<std::size_t>(max_repeated_points / points.size(), 1)));
    std::vector<song::WavePoint> repeated;
    repeated.reserve(points.size() * n);
    const float width = 1.0f / static_cast<float>(n);
    for (std::uint32_t j = 0; j < n; ++j) {
        const float offset = static_cast<float>(j) / static_cast<float>(n);
        for (const auto &point : points) {
            // Copy j squeezes x from 0..1 into the range j / n to (j + 1) / n: with n = 4 and j =
            // 1, x = 0.5 lands at 0.25 + 0.125 = 0.375.
            repeated.push_back(song::WavePoint{std::fma(point.x, width, offset), point.y, point.curve});
        }
    }
    return repeated;
}

std::vector<song::WavePoint> volume_envelope(const song::note::Note &note, float factor) {
    if (note.volume_curve.empty()) {
        return {song::WavePoint{0.0f, note.volume * factor, song::Curve::linear()}};
    }
    auto points = repeat_envelope(note.volume_curve, note.volume_repeat);
    for (auto &point : points) {
        point.y = point.y * note.volume * factor;
    }
    return points;
}

std::vector<song::WavePoint> frequency_envelope(const song::note::Note &note, const song::Tuning &tuning,
                                                float root, float offset) {
    const auto curve = note.pitch_curve();
    if (curve.empty()) {
        return {song::WavePoint{0.0f, root * tuning.ratio(note.pitch + offset), song::Curve::linear()}};
    }
    auto points = repeat_envelope(curve, note.pitch_repeat);
    for (auto &point : points) {
        // The curve value is added to the pitch before the tuning turns it into a ratio, so it is
        // an offset in pitch and not a factor on the frequency.
        point.y = root * tuning.ratio(note.pitch + offset + point.y);
    }
    return points;
}

} // namespace tunesmith::track::player
