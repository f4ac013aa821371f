#include "zoomfray/demo/options.hpp"

namespace zoomfray::demo::options {

// Descriptions start in column 26; continuation lines are indented by 25 spaces.
const std::string_view USAGE =
    "Usage: zoomfray [WORLD_FILE]\n"
    "       zoomfray --capture-demo <DIR> [options]\n"
    "       zoomfray --demo-list\n"
    "\n"
    "Without options the game opens its window; WORLD_FILE opens that world in the editor.\n"
    "--impact-ko plays versus matches with the experimental impact KO (a tumbling fighter\n"
    "that hits a surface fast head or back first loses a stock) instead of the blast zone.\n"
    "\n"
    "Demo capture (headless, no window): plays scripted CPU-vs-CPU versus matches with the\n"
    "real intro, camera, effects, HUD and outro, and writes numbered PNG frames\n"
    "(DIR/frames/000000.png \u2026), the soundtrack (DIR/soundtrack.f32le, stereo, 44100 Hz) and\n"
    "DIR/manifest.txt. tools/demo-encode.sh DIR muxes them into an mp4 with ffmpeg.\n"
    "The same seed gives the same video. DIR is created when missing.\n"
    "\n"
    "  --capture-demo <DIR>   record into DIR\n"
    "  --capture-script <F>   play the clips listed in the trailer script F instead of seeded\n"
    "                         matches (format: docs/TRAILER_SCRIPT.md); the other flags give\n"
    "                         the defaults for keys a clip leaves out\n"
    "  --demo-fighters <A,B>  fighters of every generated match, 2 to 4 roster ids\n"
    "  --demo-arena <NAME>    arena of every generated match (a name or key from --demo-list)\n"
    "  --demo-list            print the valid fighter ids and arena names, then exit\n"
    "  --demo-fps <30|60>     frames per second of the footage (default 60)\n"
    "  --demo-seed <N>        seed of the script: arenas, fighters, CPU levels (default 1)\n"
    "  --demo-matches <N>     number of matches, 1 to 64 (default 3)\n"
    "  --demo-seconds <S>     length of each match clip in seconds (default 20)\n"
    "  --demo-size <WxH>      frame size in pixels, both even (default 1280x720)\n"
    "  --demo-no-music        leave the level music out of the soundtrack: only the sound effects\n"
    "                         remain (default: music and sound effects)\n"
    "  --capture-menu-tour <DIR>\n"
    "                         record a scripted tour through the menus into DIR (same frame and\n"
    "                         soundtrack layout as --capture-demo)\n"
    "  --help                 show this text\n";

} // namespace zoomfray::demo::options
