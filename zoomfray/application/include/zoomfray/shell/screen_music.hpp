#pragma once
// The music each screen asks for. In the audio's music namespace, beside the choices it picks from.
#include <cstddef>
#include <optional>

#include <zoomfray/audio/music.hpp>
#include <zoomfray/course/medal.hpp>
#include <zoomfray/shell/screen.hpp>

namespace zoomfray::audio::music {

// The choice a screen asks for; none on the editor's screens, where the music fades out.
// `level_index` is the campaign level last started; `medal` is what the finished run earned.
std::optional<Music> for_screen(shell::Screen screen, std::size_t level_index,
                                std::optional<shell::Medal> medal);

} // namespace zoomfray::audio::music
