/*
 * Holds the built-in sound libraries as text compiled into the program and hands them out by name.
 * Each text is a full document in the sound grammar, and a constant table pairs it with its "std:"
 * name. An import goes through std_import, which checks the shape of the path, looks it up in the
 * table with std_source and returns a copy of the text. Nothing is parsed here and there is no
 * mutable state, so lookups may run in any order and a mistake inside a text only shows when a
 * document importing it is parsed.
 */
#include <tunesmith/track/format/source.hpp>

#include <array>
#include <cstdint>
#include <utility>

// The texts are written in the sound grammar; each sound is tuned to sit around pitch 0 (440 Hz) and
// below, and to stay well under full scale at its loudest.
namespace tunesmith::track::format::source {

namespace {

// The raw string opens directly before "# Meta", so the document starts with its first heading and
// not with a blank line. Anything typed between the delimiters becomes part of the document, so
// notes for maintainers belong out here. The text must not contain a closing parenthesis followed
// by a double quote, as that would end the literal early.
constexpr std::string_view orchestral = R"(# Meta
@title Orchestral Sounds
@author Zoomfray
## Description
Acoustic-style instrument palette: mallets, winds, reed/sax, piano and pads
## Tags
orchestral

# Sounds
## lead
sine 0.6
triangle@2 0.25
sine@3 0.1
@attack 0.02
@decay 0.12
@release 0.15
@vibrato 5.5 0.12
@volume 0.7

## marimba
sine 0.7
sine@4 0.2
sine@10 0.05
@attack 0.002 linear
@decay 0.6 ease-out
@release 0.25 ease-out
@filter 2400 1800 0.15
@volume 0.8

## glock
sine 0.55
sine@2.76 0.25
sine@5.4 0.12
@attack 0.001 linear
@decay 0.9 ease-out
@release 0.6 ease-out
@volume 0.6

## pluck
triangle 0.5
saw 0.25
sine@2 0.15
@attack 0.002 linear
@decay 0.35 ease-out
@release 0.1
@filter 900 3000 0.2
@volume 0.8

## pad
saw 0.3
saw@1.005 0.3
sine@0.5 0.2
@attack 0.6
@decay 0.5
@release 0.9
@filter 1400
@tremolo 0.3 0.15
@detune 0.05
@volume 0.7

## bass
sine 0.6
triangle@0.5 0.3
soft_square 0.1
@attack 0.005 linear
@decay 0.08
@release 0.05
@filter 700
@volume 0.9

## drone
saw 0.3
saw@0.5 0.3
sine@1.5 0.15
@attack 1.2
@release 1.5
@filter 600 200 2
@vibrato 0.2 0.05
@volume 0.7

## reed
soft_square 0.4
saw 0.2
sine@3 0.1
@attack 0.04
@decay 0.08
@release 0.08
@filter 2600
@vibrato 5 0.06
@volume 1

## flute
sine 0.7
sine@2 0.1
@noise 0.04
@attack 0.06
@decay 0.1
@release 0.12
@vibrato 5 0.1
@volume 0.7

## sax
saw 0.35
soft_square 0.25
sine@2 0.15
@attack 0.03
@decay 0.1
@release 0.1
@distortion 0.6
@filter 2600 1200 0.2
@vibrato 4.5 0.15
@volume 0.8

## piano
sine 0.5
triangle@2 0.2
sine@3 0.1
sine@4.02 0.05
@attack 0.002 linear
@decay 1.2 ease-out
@release 0.3 ease-out
@filter 3000 2000 0.3
@volume 0.8

## panflute
sine 0.65
triangle@2 0.05
@noise 0.08
@attack 0.05
@decay 0.12
@release 0.2
@vibrato 4 0.08
@volume 0.7

## horn
saw 0.35
triangle 0.3
sine@2 0.1
@attack 0.08
@decay 0.12
@release 0.15
@filter 1500 900 0.15
@volume 1

## strings
saw 0.3
saw@1.003 0.25
saw@0.997 0.25
@attack 0.25
@decay 0.2
@release 0.4
@filter 2200
@vibrato 5.5 0.08
@volume 0.6

## timpani
sine 0.7
sine@1.5 0.15
@noise 0.08
@attack 0.002 linear
@decay 0.9 ease-out
@release 0.4 ease-out
@slide 1 0.05
@filter 900 600 0.1
@volume 0.9
)";

// Sound names here stay distinct from those in the other libraries, for example "pulse1" and
// "lead_saw" beside "pulse" in electronic and "lead" in orchestral. Keep it so when adding sounds,
// because std:instruments brings all five libraries into one document.
constexpr std::string_view chiptune = R"(# Meta
@title Chiptune Sounds
@author Zoomfray
## Description
8-bit style square/saw leads, bass and blips for retro or action tracks
## Tags
chiptune

# Sounds
## pulse1
hard_square 0.5 duty 0.5
@attack 0.002 linear
@decay 0.04 linear
@volume 0.5

## pulse2
hard_square 0.5 duty 0.25
@attack 0.002 linear
@decay 0.05 linear
@duty_sweep 0.25
@volume 0.5

## tri_bass
triangle 0.9
@steps 16
@attack 0.002 linear
@decay 0.03 linear
@volume 0.9

## blip
hard_square 0.5 duty 0.5
@attack 0.001 linear
@decay 0.06 linear
@slide 12 0.03
@volume 0.5

## arp
hard_square 0.45 duty 0.25
@arpeggio 0 4 7 rate 20
@attack 0.002 linear
@decay 0.05 linear
@volume 0.5

## lead_saw
saw 0.6
@steps 32
@attack 0.004 linear
@decay 0.06
@vibrato 6 0.1 triangle
@volume 0.6

## noise_hit
@noise 0.8
@steps 8
@attack 0.001 linear
@decay 0.12 linear
@volume 0.7
)";

// Built only from waveforms and noise like the other libraries, so the kit needs no sample files.
constexpr std::string_view drums = R"(# Meta
@title Drum Sounds
@author Zoomfray
## Description
Synthesized percussion kit: kick, snare, toms, hats, claps and rim
## Tags
drums

# Sounds
## kick
sine@0.25 0.9
triangle@0.125 0.1
@attack 0.001 linear
@decay 0.3 ease-out
@slide 24 0.06
@distortion 0.5
@volume 1

## tom
sine@0.5 0.8
triangle@0.75 0.1
@noise 0.05
@attack 0.001 linear
@decay 0.35 ease-out
@slide 7 0.08
@volume 0.9

## snare
sine@0.5 0.35
triangle@0.75 0.1
@noise 0.55
@attack 0.001 linear
@decay 0.18 ease-out
@filter 6000
@volume 0.9

## clap
@noise 0.8
@attack 0.004 linear
@decay 0.15 ease-out
@tremolo 40 0.6 hard_square
@filter 3500
@volume 0.9

## rim
sine@2 0.5
triangle@3.1 0.2
@noise 0.2
@attack 0.0005 linear
@decay 0.04 ease-out
@volume 0.8

## hihat
hard_square@9.3 0.1
hard_square@13.7 0.1
@noise 0.6
@attack 0.0005 linear
@decay 0.05 ease-out
@volume 0.6

## openhat
hard_square@9.3 0.1
hard_square@13.7 0.1
@noise 0.6
@attack 0.001 linear
@decay 0.35 ease-out
@release 0.1
@volume 0.5
)";

constexpr std::string_view electronic = R"(# Meta
@title Electronic Sounds
@author Zoomfray
## Description
Dark synth palette: pulse and grit bass, stabs, a razor lead, ping, sub boom and a riser
## Tags
electronic

# Sounds
## pulse
hard_square 0.45 duty 0.3
sine@0.5 0.3
@attack 0.003 linear
@decay 0.1
@filter 500 1500 0.12
@volume 0.7

## grit
saw 0.5
saw@0.5 0.3
@attack 0.004 linear
@decay 0.1
@distortion 3
@filter 800 1200 0.2
@volume 0.5

## stab
saw 0.3
saw@1.5 0.2
saw@2 0.15
@attack 0.002 linear
@decay 0.2 ease-out
@filter 1500 3500 0.15
@volume 0.6

## razor
saw 0.4
saw@1.01 0.3
@attack 0.005 linear
@decay 0.08
@release 0.1
@distortion 1.5
@vibrato 6 0.12
@volume 0.5

## ping
sine 0.7
sine@3 0.15
@attack 0.001 linear
@decay 0.5 ease-out
@release 0.3 ease-out
@volume 0.7

## boom
sine@0.25 0.9
@attack 0.002 linear
@decay 0.8 ease-out
@slide 12 0.15
@distortion 0.8
@volume 1

## riser
saw 0.35
sine@2 0.2
@noise 0.25
@attack 1.5 ease-in
@decay 0.05
@slide -12 2
@filter 400 4000 2 ease-in
@volume 1
)";

// The description names the shakuhachi and the wind bell, but songs have to use the section names,
// "shaku" and "furin".
constexpr std::string_view japanese = R"(# Meta
@title Japanese Sounds
@author Zoomfray
## Description
Koto, shamisen, shakuhachi, wind bell and taiko
## Tags
japanese

# Sounds
## koto
triangle 0.5
sine@2 0.25
sine@3 0.1
@attack 0.002 linear
@decay 0.8 ease-out
@release 0.3 ease-out
@filter 1800 2500 0.2
@slide 0.3 0.04
@volume 0.8

## shamisen
saw 0.35
triangle 0.3
sine@3 0.1
@noise 0.05
@attack 0.001 linear
@decay 0.3 ease-out
@filter 2400 2500 0.08
@volume 1

## shaku
sine 0.65
sine@2 0.08
@noise 0.12
@attack 0.12
@decay 0.15
@release 0.25
@slide -0.8 0.25
@vibrato 4.5 0.15
@volume 0.7

## furin
sine@2 0.4
sine@5.2 0.2
sine@8.9 0.1
@attack 0.001 linear
@decay 1.5 ease-out
@release 1 ease-out
@tremolo 6 0.3
@volume 0.6

## taiko
sine@0.25 0.8
triangle@0.375 0.15
@noise 0.15
@attack 0.001 linear
@decay 0.7 ease-out
@slide 5 0.05
@filter 1200 800 0.1
@volume 1
)";

// Defines no sounds of its own. Each line is an import that comes back through the same table, so
// its spelling must match a name there exactly. A new library has to be added here as well if
// std:instruments is to include it.
constexpr std::string_view instruments = R"(@import std:orchestral
@import std:chiptune
@import std:drums
@import std:electronic
@import std:japanese
)";

// The names carry the "std:" prefix because std_source compares whole paths. Keep the array size
// equal to the number of entries: a larger size would compile and leave pairs with an empty name,
// which an empty path would then match.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> libraries{{
    {"std:orchestral", orchestral},
    {"std:chiptune", chiptune},
    {"std:drums", drums},
    {"std:electronic", electronic},
    {"std:japanese", japanese},
    {"std:instruments", instruments},
}};

// Checks the text one sequence at a time: the lead byte gives the number of continuation bytes and
// the first payload bits, and the loop adds six bits per continuation byte. Empty text is valid.
bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        // ASCII stands alone and needs no further check.
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // The range starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of
            // ASCII. That is why the check on the decoded value below has no case for two-byte
            // sequences.
            extra = 1;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07u;
        } else {
            // Reached by a continuation byte in lead position (0x80 to 0xBF), by 0xC0 and 0xC1,
            // and by 0xF5 and above, which would lie past U+10FFFF.
            return false;
        }
        // The last byte of the sequence sits at i + extra, so this stops a truncated sequence
        // before the loop reads past the end. With size 2 and a three-byte lead at 0, 0 + 2 >= 2
        // fails the text.
        if (i + extra >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            // For E2 82 AC the code goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF))) {
            // Examples that end here: E0 80 80 decodes to 0, ED A0 80 to 0xD800 and F4 90 80 80 to
            // 0x110000.
            return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

// Matches the whole path, case included. The returned view points into a string literal, so it
// stays valid for the life of the program.
std::optional<std::string_view> std_source(std::string_view path) {
    for (const auto &[name, text] : libraries) {
        if (name == path) {
            return text;
        }
    }
    return std::nullopt;
}

// Tests the form only, not whether the library exists: "std:" alone passes here and then finds
// nothing in the table.
bool is_std_path(std::string_view path) {
    return path.size() >= 4 && valid_utf8(path) && path.starts_with("std:");
}

// An unknown library and a path without the prefix both give nullopt, so a caller cannot tell them
// apart from the result.
std::optional<std::string> std_import(std::string_view path) {
    if (!is_std_path(path)) {
        return std::nullopt;
    }
    if (auto text = std_source(path)) {
        return std::string(*text);
    }
    return std::nullopt;
}

} // namespace tunesmith::track::format::source
