/*
 * Maps a cue kind and its variant byte to the notes that play for it, and loads the document whose
 * sounds those notes name. The offline soundtrack first calls the loader, then asks for a recipe
 * per cue and builds a voice from each note and the loaded sections. The two halves meet only
 * through the sound names, which are plain strings, so a name used in a recipe must also be a
 * heading in the document text. No state is kept: a recipe depends on its two arguments alone and
 * comes back as a new vector on each call.
 */
#include <zoomfray/audio/sfx.hpp>

namespace zoomfray::audio::sfx {

namespace {

// The tables below rely on this argument order: after the name and transpose, the third number is
// how long the note lasts and the fourth is how many seconds after the cue it begins. For example,
// ("chime", 14, 0.1f, 0.06f, 1) waits 0.06 s, about 2646 frames at 44100 per second. Swapping the
// two still compiles, since both are floats.
Blip blip(std::string_view sound, float transpose, float duration, float start, float volume) {
    return Blip{std::string(sound), transpose, duration, start, volume};
}

} // namespace

// The number of pitches sets the number of notes, and the lower medals use the first notes of the
// gold run. A value outside the three cases leaves the pitches empty and so gives an empty list.
std::vector<Blip> medal_recipe(shell::Medal medal) {
    std::vector<float> pitches;
    switch (medal) {
    case shell::Medal::Gold:
        pitches = {19.0f, 23.0f, 26.0f, 31.0f};
        break;
    case shell::Medal::Silver:
        pitches = {19.0f, 23.0f};
        break;
    case shell::Medal::Bronze:
        pitches = {19.0f};
        break;
    }
    std::vector<Blip> blips;
    for (std::size_t k = 0; k < pitches.size(); ++k) {
        // Notes begin 0.1 s apart but last 0.45, so they ring over each other: gold starts at 0,
        // 0.1, 0.2 and 0.3.
        blips.push_back(blip("bell", pitches[k], 0.45f, static_cast<float>(k) * 0.1f, 1.0f));
    }
    return blips;
}

// Variant matters only for Jump, Dash, Knockback and Medal; the other kinds ignore it. Notes with
// the same start sound together, so the order within a list is not a playing order, though the
// offline mix adds them in that order. The switch has no default, which lets compilers that check
// enum switches point out a new kind without a recipe.
std::vector<Blip> recipe(CueKind kind, std::uint8_t variant) {
    switch (kind) {
    case CueKind::Tick:
        return {blip("tick", 12, 0.04f, 0, 0.7f)};
    case CueKind::Confirm:
        // The second chime starts at 0.06, just as the first one's length runs out, and rises from
        // 7 to 14.
        return {blip("chime", 7, 0.06f, 0, 1), blip("chime", 14, 0.1f, 0.06f, 1)};
    case CueKind::Back:
        // Here the second chime comes in at 0.05, slightly before the first one's 0.06 is over,
        // and falls instead of rising.
        return {blip("chime", 7, 0.06f, 0, 1), blip("chime", 0, 0.09f, 0.05f, 1)};
    case CueKind::Start:
        return {blip("chime", -5, 0.08f, 0, 1), blip("chime", 2, 0.08f, 0.08f, 1),
                blip("chime", 7, 0.22f, 0.16f, 1)};
    case CueKind::Countdown:
        return {blip("chime", 0, 0.12f, 0, 1)};
    case CueKind::Go:
        return {blip("chime", 12, 0.35f, 0, 1), blip("bell", 19, 0.45f, 0, 0.7f)};
    case CueKind::Jump:
        if (variant == 0) {
            return {blip("hop", 0, 0.12f, 0, 1)};
        }
        if (variant == 1) {
            return {blip("hop", 5, 0.14f, 0, 1), blip("hop", 12, 0.1f, 0.04f, 0.4f)};
        }
        // Every variant from 2 up takes this recipe, so an unexpected byte still makes a sound.
        return {blip("swish", 0, 0.15f, 0, 0.8f), blip("hop", -5, 0.14f, 0, 1)};
    case CueKind::AirJump:
        return {blip("flutter", 7, 0.14f, 0, 1), blip("hop", 12, 0.1f, 0.03f, 0.6f)};
    case CueKind::Land:
        return {blip("thud", -30, 0.08f, 0, 0.5f), blip("dust", 0, 0.06f, 0, 0.5f)};
    case CueKind::HardLand:
        return {blip("thud", -33, 0.16f, 0, 1), blip("dust", 0, 0.12f, 0, 1)};
    case CueKind::WallJump:
        return {blip("hop", 5, 0.1f, 0, 1), blip("swish", 0, 0.12f, 0, 0.7f)};
    case CueKind::Slide:
        return {blip("slide_hiss", 0, 0.35f, 0, 1)};
    case CueKind::PushOff:
        return {blip("swish", 7, 0.14f, 0, 1), blip("chime", 12, 0.08f, 0.04f, 0.4f)};
    case CueKind::Dash:
        if (variant == 0) {
            return {blip("whoosh", 0, 0.25f, 0, 1), blip("zap", -5, 0.15f, 0, 0.4f)};
        }
        if (variant == 1) {
            return {blip("whoosh", 5, 0.25f, 0, 1), blip("zap", 7, 0.15f, 0, 0.5f)};
        }
        // As with Jump, this covers all variants from 2 up, not just 2.
        return {blip("whoosh", -7, 0.22f, 0, 1), blip("thud", -20, 0.1f, 0.05f, 0.5f)};
    case CueKind::DashEnd:
        return {blip("swish", -7, 0.08f, 0, 0.3f)};
    case CueKind::GroundDash:
        return {blip("zip", 5, 0.14f, 0, 1), blip("chime", 19, 0.06f, 0.03f, 0.3f)};
    case CueKind::KickOver:
        return {blip("swish", 5, 0.12f, 0, 0.6f), blip("tick", 19, 0.04f, 0.09f, 1)};
    case CueKind::Kick:
        return {blip("skid", 0, 0.09f, 0, 1), blip("tick", 14, 0.04f, 0.07f, 0.6f)};
    case CueKind::Spin:
        return {blip("spin", 0, 0.16f, 0, 1), blip("hop", 12, 0.08f, 0.1f, 0.35f)};
    case CueKind::Bounce:
        return {blip("boing", 0, 0.2f, 0, 1), blip("thud", -24, 0.08f, 0, 0.4f)};
    case CueKind::Skid:
        return {blip("skid", -10, 0.12f, 0, 0.5f), blip("dust", -5, 0.06f, 0, 0.3f)};
    case CueKind::LayerSwitch:
        return {blip("swish", 3, 0.1f, 0, 0.5f), blip("chime", 12, 0.06f, 0.05f, 0.5f),
                blip("chime", 16, 0.08f, 0.1f, 0.4f)};
    case CueKind::BellZap:
        return {blip("bell", 19, 0.2f, 0, 0.5f), blip("zap", 14, 0.1f, 0, 0.3f)};
    case CueKind::ZapWhoosh:
        return {blip("zap", 7, 0.2f, 0, 1), blip("whoosh", 5, 0.2f, 0.02f, 0.7f)};
    case CueKind::Launch:
        return {blip("swish", 14, 0.14f, 0, 0.8f), blip("bell", 26, 0.12f, 0.02f, 0.3f)};
    case CueKind::Impact:
        return {blip("thud", -36, 0.2f, 0, 0.6f), blip("smack", -18, 0.12f, 0, 0.4f),
                blip("dust", 0, 0.1f, 0, 0.4f)};
    case CueKind::Knockback:
        // Only the lowest bit is tested: 1 and 3 take this fuller recipe, 0 and 2 the lighter one
        // below.
        if ((variant & 1u) != 0) {
            return {blip("thud", -31, 0.16f, 0, 0.7f), blip("smack", -14, 0.08f, 0, 0.4f),
                    blip("whoosh", -5, 0.12f, 0.02f, 0.3f)};
        }
        return {blip("thud", -27, 0.1f, 0, 0.6f), blip("swish", -3, 0.06f, 0, 0.3f)};
    case CueKind::SpecialSwing:
        return {blip("zip", 9, 0.1f, 0, 0.7f), blip("tick", 19, 0.04f, 0.06f, 0.6f)};
    case CueKind::ZapChimes:
        return {blip("zap", 4, 0.15f, 0, 0.6f), blip("chime", 16, 0.1f, 0.07f, 0.6f),
                blip("chime", 21, 0.12f, 0.14f, 0.4f)};
    case CueKind::FormPulseSpecial:
        return {blip("bell", 12, 0.3f, 0, 0.7f), blip("zap", 7, 0.2f, 0, 0.5f),
                blip("thud", -30, 0.14f, 0.02f, 0.6f)};
    case CueKind::Swing:
        return {blip("swish", 0, 0.1f, 0, 0.8f)};
    case CueKind::HeavySwing:
        return {blip("swish", -5, 0.15f, 0, 1)};
    case CueKind::Hit:
        return {blip("smack", -24, 0.1f, 0, 1), blip("dust", 0, 0.05f, 0, 0.6f)};
    case CueKind::Hurt:
        return {blip("buzz", -17, 0.2f, 0, 1), blip("buzz", -20, 0.2f, 0.08f, 0.6f)};
    case CueKind::Checkpoint:
        return {blip("bell", 15, 0.25f, 0, 1), blip("bell", 22, 0.35f, 0.09f, 1)};
    case CueKind::Out:
        return {blip("zap", -12, 0.3f, 0, 0.6f), blip("chime", -5, 0.1f, 0.22f, 1)};
    case CueKind::Finish:
        // The starts follow from the lengths: three chimes of 0.08 begin at 0, 0.08 and 0.16, and
        // the bell lands at 0.24 as the last ends. Changing one length means moving the later
        // starts.
        return {blip("chime", 7, 0.08f, 0, 1), blip("chime", 11, 0.08f, 0.08f, 1),
                blip("chime", 14, 0.08f, 0.16f, 1), blip("bell", 19, 0.5f, 0.24f, 1)};
    case CueKind::Medal:
        // 0 gold, 1 silver, 2 bronze; any other byte plays as bronze, the least medal.
        return medal_recipe(variant == 0   ? shell::Medal::Gold
                            : variant == 1 ? shell::Medal::Silver
                                           : shell::Medal::Bronze);
    case CueKind::FormChange:
        // The riser lasts 0.7, and the other three enter at 0.55, 0.6 and 0.65, before it is over,
        // so the change peaks without a gap.
        return {blip("riser", -5, 0.7f, 0, 1), blip("zap", 7, 0.25f, 0.55f, 0.6f),
                blip("chime", 14, 0.1f, 0.6f, 1), blip("bell", 19, 0.45f, 0.65f, 1)};
    case CueKind::FormPulse:
        return {blip("zap", 7, 0.15f, 0, 0.5f), blip("chime", 14, 0.08f, 0.07f, 0.7f),
                blip("chime", 19, 0.14f, 0.14f, 0.7f)};
    }
    // Only a kind cast from a byte outside the table gets here: it plays nothing.
    return {};
}

// The entry name and the key of the single source must be the same string, since the entry is
// looked up among the sources. Each call passes a new copy of the text, and a parse failure is
// returned to the caller, not thrown away.
std::expected<tunesmith::track::graph::SongProgram, sectdoc::ParseError> program() {
    return tunesmith::track::graph::SongProgram::from_sources("sfx.track",
                                                              {{"sfx.track", std::string(document_text())}});
}

} // namespace zoomfray::audio::sfx
