/*
 * Chooses the music for a screen, where an empty optional means that no track is chosen.
 */
#include <zoomfray/shell/screen_music.hpp>

namespace zoomfray::audio::music {

std::optional<Music> for_screen(shell::Screen screen, std::size_t level_index,
                                std::optional<shell::Medal> medal) {
    switch (screen) {
    // The pause screens give the same Level value as play, so opening or closing a pause does not
    // change the choice.
    case shell::Screen::LevelPlay:
    case shell::Screen::VersusPlay:
    case shell::Screen::VersusPaused:
    case shell::Screen::LevelPaused:
        return Music(Level{level_index});
    // The medal argument is not used for versus results.
    case shell::Screen::VersusResults:
        return Music(Results{});
    case shell::Screen::LevelFinished:
        return Music(Results{medal});
    case shell::Screen::Editor:
    case shell::Screen::EditorTestPaused:
        return std::nullopt;
    default:
        // Title, the selects, arcade results, settings, credits and any unknown value.
        return Music(Title{});
    }
}

} // namespace zoomfray::audio::music
