/*
 * Keeps the whole sound-effect document as a compile-time string and hands out a view of it. The
 * text is not checked when the program is built: a mistake in it appears only when the loader
 * parses it, which the offline soundtrack then reports as its own failure. The headings under
 * Sounds are the names the recipes use, and the audition layer refers to them too, so renaming one
 * means changing all of these places. The raw string opens directly before the first heading, so
 * the text starts with no blank line.
 */
#include <zoomfray/audio/sfx.hpp>

namespace zoomfray::audio::sfx {

namespace {

// Frequencies are 440 Hz at transpose 0; the recipes move each sound into its register.
constexpr std::string_view text = R"(# Meta
@title Zoomfray Sound Effects
@author quorrin
## Description
Synth sounds behind every gameplay and menu cue, played one-shot by the game

# Songs
## sfx_audition
@tempo 120
@length 4
@layer audition

# Layers
## audition
tick 0 12 0.1
chime 0.5 7 0.2
hop 1 0 0.25
thud 1.75 -30 0.25
whoosh 2.25 0 0.5
bell 3 19 0.9

# Sounds
## tick
hard_square 0.4
sine@2 0.3
@attack 0.001 linear
@decay 0.03 ease-out
@filter 5000
@volume 0.35

## chime
sine 0.6
sine@2 0.25
sine@3 0.1
@attack 0.003 linear
@decay 0.08 ease-out
@release 0.15 ease-out
@volume 0.45

## bell
sine 0.5
sine@2.76 0.22
sine@5.4 0.1
sine@0.5 0.12
@attack 0.002 linear
@decay 0.3 ease-out
@release 0.6 ease-out
@vibrato 5 0.04
@volume 0.4

## hop
triangle 0.7
sine@2 0.2
@slide -7 0.08
@attack 0.003 linear
@decay 0.08 ease-out
@release 0.05
@volume 0.45

## flutter
triangle 0.5
sine@2 0.3
@tremolo 30 0.6
@slide -5 0.1
@attack 0.005
@decay 0.08 ease-out
@release 0.08
@volume 0.4

## thud
sine 0.8
triangle@0.5 0.3
@slide 12 0.05
@distortion 0.8
@noise 0.15
@filter 600 400 0.05
@attack 0.001 linear
@decay 0.1 ease-out
@volume 0.8

## dust
@noise 0.6
@filter 2500 3000 0.05
@attack 0.002 linear
@decay 0.05 ease-out
@release 0.05
@volume 0.4

## scrape
saw 0.1
@noise 0.5
@filter 1800
@tremolo 13 0.3
@attack 0.05
@release 0.12
@volume 0.3

## swish
@noise 0.8
@filter 2000 3500 0.12
@attack 0.008
@decay 0.1 ease-out
@release 0.05
@volume 0.8

## whoosh
sine@0.5 0.1
@noise 0.8
@filter 600 2500 0.25
@attack 0.04
@decay 0.18 ease-out
@release 0.1
@volume 0.4

## slide_hiss
@noise 0.6
@filter 3000
@tremolo 9 0.25
@attack 0.03
@decay 0.1 ease-out
@release 0.08
@volume 0.3

## smack
sine 0.5
triangle@0.5 0.3
@noise 0.5
@distortion 1.5
@slide 5 0.03
@filter 3000 2000 0.04
@attack 0.001 linear
@decay 0.08 ease-out
@volume 0.6

## buzz
saw 0.5
hard_square@1.01 0.3
@distortion 0.6
@vibrato 7 0.3
@filter 1500
@attack 0.005
@decay 0.1 ease-out
@release 0.05
@volume 0.3

## riser
saw 0.4
saw@1.005 0.4
sine@0.5 0.2
@slide -12 0.7
@tremolo 8 0.2
@filter 2500
@attack 0.12
@decay 0.1
@release 0.2
@volume 0.35

## zap
soft_square 0.5
saw@2 0.2
@slide 12 0.1
@vibrato 20 0.5
@attack 0.002 linear
@decay 0.1 ease-out
@release 0.05
@volume 0.3

## zip
saw 0.5
triangle@2 0.2
@slide -12 0.08
@filter 4000
@attack 0.002 linear
@decay 0.05 ease-out
@release 0.03
@volume 0.35

## skid
saw@0.5 0.2
@noise 0.7
@distortion 0.5
@filter 900 1200 0.08
@attack 0.005
@decay 0.06 ease-out
@release 0.05
@volume 0.4

## spin
triangle 0.5
sine@2 0.2
@vibrato 18 1.5
@slide -5 0.15
@attack 0.01
@decay 0.08 ease-out
@release 0.08
@volume 0.4

## boing
sine 0.6
triangle@2 0.2
@vibrato 12 1.2
@slide 7 0.15
@attack 0.003 linear
@decay 0.15 ease-out
@release 0.1
@volume 0.45
)";

} // namespace

// The view points at static storage, so it stays valid for the whole run and costs no allocation.
// A caller that needs an owned string copies it, as the loader does when it passes the text on as
// a source.
std::string_view document_text() {
    return text;
}

} // namespace zoomfray::audio::sfx
