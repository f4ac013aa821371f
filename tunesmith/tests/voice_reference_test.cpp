// Pins the exact output of representative voices, through `next` and through `fill` in blocks of several
// sizes: any rewrite of the voice for speed must keep every sample bit for bit. The recorded values come
// from this platform's libm (exp2f, expf, cosf, sinf, tanhf).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <tunesmith/song/wave_table.hpp>
#include <tunesmith/synth/voice.hpp>

namespace {

using tunesmith::song::Curve;
using tunesmith::song::WavePoint;
using tunesmith::song::sound::Harmonic;
using tunesmith::song::sound::Sound;
using tunesmith::synth::Voice;
using tunesmith::synth::VoiceHandle;
using namespace std::chrono_literals;

constexpr Curve ease_in{true, false};
constexpr Curve ease_out{false, true};

// The name has to be one that standard_waveform knows, since its result is dereferenced straight
// away.
std::vector<float> table(std::string_view wave) {
    return *tunesmith::song::standard_waveform(wave, Voice::table_size);
}

// Tables are matched to harmonics by position, so entry i here has to stay the table of harmonic
// i.
std::vector<std::vector<float>> tables_of(const Sound &sound) {
    std::vector<std::vector<float>> tables;
    for (const auto &harmonic : sound.harmonics) {
        tables.push_back(table(harmonic.wave));
    }
    return tables;
}

// What a voice produced: its length, a hash of every sample's bits and a few samples spread over it.
struct Capture {
    std::uint64_t count = 0;
    std::uint64_t hash = 0;
    // The hash tells that something changed; the picks show roughly where and by how much.
    std::vector<float> picks;

    // The picks compare by their bits, so that NaN samples match themselves.
    bool operator==(const Capture &other) const {
        return count == other.count && hash == other.hash &&
               std::ranges::equal(picks, other.picks, [](float a, float b) {
                   // Comparing bits also tells 0.0f from -0.0f, which == on floats takes as equal;
                   // one expected list below starts with -0x0p+0f.
                   return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
               });
    }
};

constexpr std::size_t pick_count = 12;

// Folds the samples into a 64-bit FNV-1a hash and picks twelve of them, evenly spread from first
// to last. Each sample goes in as four bytes, low byte first; they are taken with shifts, so the
// machine's byte order does not matter. The order of samples does matter to the hash. An empty
// output keeps the hash's start value and has no picks.
Capture capture(const std::vector<float> &out) {
    Capture c;
    c.count = out.size();
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const float x : out) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
        for (int byte = 0; byte < 4; ++byte) {
            hash = (hash ^ (bits & 0xffu)) * 0x100000001b3ull;
            bits >>= 8;
        }
    }
    c.hash = hash;
    if (!out.empty()) {
        for (std::size_t k = 0; k < pick_count; ++k) {
            // Multiplying before dividing puts the last pick on the last sample: with 57330
            // samples, k = 1 gives 57329 / 11 = 5211 and k = 11 gives 57329. Outputs shorter than
            // twelve samples repeat some picks.
            c.picks.push_back(out[k * (out.size() - 1) / (pick_count - 1)]);
        }
    }
    return c;
}

// Writes the capture as a C++ initializer in the form of the expected values below, so that a
// failure message can be compared with them directly. Hex floats give each finite pick exactly.
std::string describe(const Capture &c) {
    std::string text = fmt::format("{{{}u, 0x{:016x}ull, {{", c.count, c.hash);
    for (std::size_t k = 0; k < c.picks.size(); ++k) {
        text += fmt::format("{}{:a}f", k == 0 ? "" : ", ", c.picks[k]);
    }
    return text + "}}";
}

// How samples are pulled from a voice: one `next` per sample when `blocks` is empty; otherwise `fill` with
// these block sizes in turn, where a 0 stands for one call to `next`.
struct Pull {
    const char *name;
    std::vector<std::size_t> blocks;
};

// Handle changes at given sample counts; a block never crosses one, so every pull sees them at the same
// sample.
using Events = std::vector<std::pair<std::size_t, std::function<void()>>>;

// Pulls a voice to its end and returns its samples. Events due at the current sample count run
// first, then the next block is cut to stop at the following event: with blocks of 4096 and events
// at 2000 and 3000, the first two fills ask for 2000 and 1000. Events have to be sorted by count,
// because one whose count has already passed is not matched any more and holds up those behind it.
std::vector<float> drain(Voice &voice, const Pull &pull, const Events &events = {}) {
    std::vector<float> out;
    std::size_t event = 0;
    // turn counts pulls, not samples: a block cut short by an event still uses up its entry in
    // pull.blocks.
    for (std::size_t turn = 0;; ++turn) {
        while (event < events.size() && events[event].first == out.size()) {
            events[event++].second();
        }
        const std::size_t wanted = pull.blocks.empty() ? 0 : pull.blocks[turn % pull.blocks.size()];
        if (wanted == 0) {
            const auto next = voice.next();
            if (!next) {
                break;
            }
            out.push_back(*next);
            continue;
        }
        // Events due now have already run, so with sorted events the next one lies at least one
        // sample ahead and the block is not empty.
        const std::size_t until_event = event < events.size() ? events[event].first - out.size()
                                                              : std::numeric_limits<std::size_t>::max();
        const std::size_t size = std::min(wanted, until_event);
        const std::size_t old = out.size();
        // New slots start as NaN, so a sample that fill counts but does not write shows up as a
        // difference instead of passing for silence.
        out.resize(old + size, std::numeric_limits<float>::quiet_NaN());
        const std::size_t made = voice.fill(std::span<float>(out).subspan(old, size));
        out.resize(old + made);
        // Fewer samples than asked for means the voice has ended. One that ends exactly on a block
        // edge takes one more fill, which returns 0.
        if (made < size) {
            break;
        }
    }
    // An ended voice stays ended on both paths.
    std::array<float, 4> more{};
    EXPECT_EQ(voice.fill(more), 0u) << pull.name;
    EXPECT_FALSE(voice.next().has_value()) << pull.name;
    return out;
}

// The benchmark's sound: four harmonics, vibrato and an enveloped lowpass.
Sound four_harmonics() {
    Sound sound;
    sound.harmonics = {Harmonic{"saw", 1.0f, 0.4f, 0.0f}, Harmonic{"sine", 2.0f, 0.2f, 0.0f},
                       Harmonic{"triangle", 0.5f, 0.2f, 0.0f}, Harmonic{"sine", 3.0f, 0.1f, 0.0f}};
    sound.vibrato = {"sine", 5.5f, 0.2f};
    sound.attack.seconds = 0.01f;
    sound.decay.seconds = 0.2f;
    sound.release.seconds = 0.3f;
    sound.filter_cutoff = 1800.0f;
    sound.filter_env_amount = 1200.0f;
    sound.filter_envelope.seconds = 0.25f;
    return sound;
}

std::vector<float> bench_voice(const Pull &pull) {
    const Sound sound = four_harmonics();
    // with_lfo_tables takes the vibrato table first and the tremolo table second; this sound has
    // no tremolo, so the second is empty.
    Voice voice = Voice(sound, 440.0f, 1s).with_tables(tables_of(sound)).with_lfo_tables(table("sine"), {});
    return drain(voice, pull);
}

std::vector<float> tremolo_noise_distortion_steps(const Pull &pull) {
    Sound sound;
    sound.harmonics = {Harmonic{"saw", 1.0f, 0.5f, 0.0f}, Harmonic{"hill", 1.5f, 0.3f, 0.0f}};
    sound.tremolo = {"triangle", 3.0f, 0.5f};
    // The noise has to be the same in each new voice: a seed taken from a clock or random device
    // would change the hash on every run.
    sound.noise = 0.3f;
    sound.distortion = 2.0f;
    sound.steps = 8;
    sound.attack = {0.05f, ease_in};
    sound.release = {0.1f, ease_out};
    sound.sustain = 0.8f;
    sound.volume = 0.9f;
    Voice voice =
        Voice(sound, 330.0f, 500ms).with_tables(tables_of(sound)).with_lfo_tables({}, table("triangle"));
    return drain(voice, pull);
}

std::vector<float> pulse_sweep_arpeggio_slide(const Pull &pull) {
    Sound sound;
    // The second harmonic has no table and so is silent.
    sound.harmonics = {Harmonic{"sine", 1.0f, 0.6f, 0.25f}, Harmonic{"saw", 2.0f, 0.3f, 0.0f},
                       Harmonic{"saw", 4.0f, 0.3f, 0.0f}};
    sound.duty_sweep = 0.5f;
    sound.arpeggio = {{0.0f, 4.0f, 7.0f}, 10.0f};
    sound.slide_amount = -12.0f;
    sound.slide_time = 0.1f;
    sound.decay = {0.05f, Curve::linear()};
    sound.release = {0.02f, Curve::ease()};
    sound.filter_cutoff = 3000.0f;
    sound.filter_env_amount = 500.0f; // no filter envelope stage, so it never applies
    // Two tables are given for three harmonics, so by position the last one, the saw at multiplier
    // 4, is left without a table.
    Voice voice = Voice(sound, 220.0f, 400ms).with_tables({table("sine"), table("saw")});
    return drain(voice, pull);
}

std::vector<float> sustained_with_factors(const Pull &pull) {
    Sound sound;
    sound.harmonics = {Harmonic{"triangle", 1.0f, 0.7f, 0.0f}, Harmonic{"soft_square", 2.0f, 0.3f, 0.0f}};
    sound.vibrato = {"sine", 6.0f, 0.5f};  // no vibrato table: no vibrato
    sound.tremolo = {"sine", 4.0f, 0.25f}; // no tremolo table: a constant factor
    sound.attack = {0.02f, Curve::ease()};
    sound.release = {0.2f, ease_in};
    sound.filter_cutoff = 2500.0f;
    sound.filter_env_amount = 4000.0f;
    sound.filter_envelope = {0.1f, ease_out};
    // The handle has to go on steering the voice after with_tables has moved it. The recorded
    // length shows that it does: release at sample 6000 plus 0.2 s, or 8820 samples, gives 14820.
    auto [voice, handle] = Voice::sustained(sound, 261.63f);
    voice = std::move(voice).with_tables(tables_of(sound));
    // The counts are in ascending order, as drain needs, and the blocks of 7, 64 and 4096 do not
    // end on them by themselves, so each event cuts a block short. The lambdas refer to the local
    // handle, which outlives this call.
    return drain(voice, pull,
                 {{2000, [&handle] { handle.set_pitch(1.5f); }},
                  {3000, [&handle] { handle.set_gain(0.5f); }},
                  {4500, [&handle] { handle.set_pitch(0.75f); }},
                  {6000, [&handle] { handle.release(); }}});
}

std::vector<float> sustained_released_through_decay_curve(const Pull &pull) {
    Sound sound;
    sound.harmonics = {Harmonic{"saw", 1.0f, 1.0f, 0.0f}};
    sound.decay = {0.03f, ease_out};
    // The release has no length of its own, yet the voice does not stop at once: the recorded 1423
    // samples are the 100 before the release plus 1323, which is the decay's 0.03 s.
    sound.release = {0.0f, ease_in};
    sound.noise = 0.1f;
    auto [voice, handle] = Voice::sustained(sound, 100.0f);
    voice = std::move(voice).with_tables(tables_of(sound));
    return drain(voice, pull, {{100, [&handle] { handle.release(); }}});
}

std::vector<float> note_curves_and_falling_cutoff(const Pull &pull) {
    Sound sound;
    sound.harmonics = {Harmonic{"sine", 1.0f, 0.5f, 0.0f}, Harmonic{"hard_square", 0.25f, 0.2f, 0.0f}};
    sound.vibrato = {"triangle", 7.0f, 1.0f};
    sound.attack = {0.1f, Curve::linear()};
    sound.decay = {0.3f, Curve::ease()};
    sound.filter_cutoff = 500.0f;
    sound.filter_env_amount = -1000.0f; // the cutoff starts below 0
    sound.filter_envelope = {0.5f, Curve::linear()};
    // Two points at 0.3 make the frequency jump from 440 to 330. The segment between them has no
    // length, so interpolation must not divide by it.
    const std::vector<WavePoint> frequency = {{0.0f, 220.0f, ease_in},
                                              {0.3f, 440.0f, Curve::linear()},
                                              {0.3f, 330.0f, ease_out},
                                              {1.0f, 660.0f, Curve::ease()}};
    // The points run from 0.1 to 0.9, so reads before the first and after the last one are pinned
    // as well.
    const std::vector<WavePoint> volume = {
        {0.1f, 0.0f, Curve::ease()}, {0.5f, 1.0f, Curve::linear()}, {0.9f, 0.2f, Curve::ease()}};
    Voice voice = Voice(sound, 0.0f, 2s)
                      .with_tables(tables_of(sound))
                      .with_lfo_tables(table("triangle"), {})
                      .with_curves(frequency, volume);
    return drain(voice, pull);
}

std::vector<float> negative_frequency_and_empty_note(const Pull &pull) {
    Sound sound;
    sound.harmonics = {Harmonic{"saw", 1.0f, 0.5f, 0.0f}, Harmonic{"sine", 1.0f, 0.5f, 0.6f}};
    sound.duty_sweep = -0.4f;
    sound.steps = 5;
    sound.release = {0.05f, Curve::linear()};
    sound.slide_amount = 5.0f;
    sound.slide_time = 0.02f;
    // A note of no length: only its release plays, at the start of the curves.
    Voice empty = Voice(sound, 300.0f, 0s).with_tables(tables_of(sound));
    std::vector<float> out = drain(empty, pull);
    // A negative frequency runs the phase downwards, so wrapping has to cope with values below 0.
    // This part gives 0.15 s, or 6615 samples, after the 2205 of the empty note's release.
    Voice backwards = Voice(sound, -300.0f, 100ms).with_tables(tables_of(sound));
    const auto tail = drain(backwards, pull);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// Take position 0.9 on the frequency curve: the segments end at 0.6, 0.2, 0.8, 0.5 and 1.0 in
// turn, and the first end beyond 0.9 is 1.0, so the read lies between 400 and 600. A binary search
// relies on sorted points and could settle on a different segment.
std::vector<float> unordered_curve_points(const Pull &pull) {
    Sound sound;
    sound.harmonics = {Harmonic{"triangle", 1.0f, 0.8f, 0.0f}};
    // Points out of order: each read takes the first segment whose end lies beyond the position.
    const std::vector<WavePoint> frequency = {{0.0f, 200.0f, Curve::linear()}, {0.6f, 500.0f, ease_in},
                                              {0.2f, 300.0f, Curve::ease()},   {0.8f, 250.0f, ease_out},
                                              {0.5f, 400.0f, Curve::linear()}, {1.0f, 600.0f, Curve::ease()}};
    const std::vector<WavePoint> volume = {{0.3f, 0.2f, ease_out},        {0.1f, 1.0f, Curve::linear()},
                                           {0.7f, 0.5f, Curve::ease()},   {0.7f, 0.9f, ease_in},
                                           {0.4f, 0.1f, Curve::linear()}, {0.95f, 0.6f, Curve::linear()}};
    Voice voice = Voice(sound, 0.0f, 300ms).with_tables(tables_of(sound)).with_curves(frequency, volume);
    return drain(voice, pull);
}

// At 60.3 s this makes about 2.66 million samples, enough for small rounding differences between
// counting by sample and counting by block to add up until they show.
std::vector<float> minute_long_note(const Pull &pull) {
    Sound sound = four_harmonics();
    sound.tremolo = {"sine", 2.0f, 0.3f};
    sound.slide_amount = 2.0f;
    sound.slide_time = 30.0f;
    Voice voice = Voice(sound, 440.0f, 60s)
                      .with_tables(tables_of(sound))
                      .with_lfo_tables(table("sine"), table("sine"))
                      .with_curves({{0.0f, 440.0f, Curve::ease()}, {1.0f, 880.0f, Curve::linear()}},
                                   {{0.0f, 1.0f, Curve::linear()}});
    return drain(voice, pull);
}

struct Case {
    const char *name;
    // Has to build a new voice on each call, since drain runs a voice to its end and the test
    // calls this once per pull.
    std::vector<float> (*play)(const Pull &);
    Capture expected;
};

TEST(VoiceReference, OutputStaysBitExact) {
    // Lengths can be checked by hand at 44100 samples a second: the bench voice lasts 1 s plus 0.3
    // s of release, so 1.3 * 44100 = 57330. Its last picks, 0x1p-148f, are subnormal floats left
    // in the filtered tail; a build or processor mode that flushes subnormals to zero would
    // therefore fail here even with the same arithmetic elsewhere.
    const Case cases[] = {
        {"bench voice",
         bench_voice,
         {57330u,
          0x62e053846dc9ec67ull,
          {0x0p+0f, -0x1.ced7f8p-5f, -0x1.1f3922p-6f, 0x1.1517fcp-6f, -0x1.4117d4p-4f, -0x1.e6f492p-9f,
           -0x1.eb23b4p-5f, -0x1.78272ep-4f, -0x1.40eb84p-8f, -0x1p-148f, -0x1p-148f, -0x1p-148f}}},
        {"tremolo, noise, distortion, steps",
         tremolo_noise_distortion_steps,
         {26460u,
          0x9c61f1600cb28a9eull,
          {-0x0p+0f, 0x1.46f66ap-3f, 0x1.4c037cp-3f, 0x1.292ecp-3f, 0x1.34eb18p-3f, 0x1.be7724p-3f,
           0x1.cd55aap-3f, 0x1.a15788p-3f, 0x1.f24fe2p-4f, 0x1.0db868p-3f, 0x1.c37b82p-3f, 0x1.4ba32cp-14f}}},
        {"pulse sweep, arpeggio, slide",
         pulse_sweep_arpeggio_slide,
         {18522u,
          0x5bfa3a707879996dull,
          {0x1.ab6544p-5f, -0x1.1507c2p-2f, 0x1.7eaddcp-3f, -0x1.bfe4bcp-3f, -0x1.013f8ap-3f, 0x1.65d91ap-3f,
           0x1.f1a732p-3f, -0x1.37ff4ep-2f, -0x1.3e02p-2f, 0x1.d6f34ep-3f, 0x1.07943ap-4f, 0x1p-149f}}},
        {"sustained with factors",
         sustained_with_factors,
         {14820u,
          0x92793f26ec75dadcull,
          {0x0p+0f, -0x1.411468p-5f, 0x1.49644p-4f, 0x1.106084p-6f, 0x1.e75b8ap-5f, 0x1.80ac8p-5f,
           0x1.108ef2p-5f, 0x1.4350eap-6f, 0x1.4519bcp-7f, 0x1.ebdf66p-9f, 0x1.85102p-11f,
           -0x1.3a5e7ep-29f}}},
        {"sustained released through decay curve",
         sustained_released_through_decay_curve,
         {1423u,
          0xc74fe8f94c0435b8ull,
          {-0x1.174fccp-1f, -0x1.4d517p-3f, 0x1.f8353ep-4f, 0x1.459052p-2f, -0x1.1252c8p-2f, 0x1.3c4158p-7f,
           0x1.2a2cecp-3f, -0x1.f67f1ap-3f, -0x1.bb3838p-5f, 0x1.b7808p-5f, 0x1.021118p-4f,
           -0x1.29cd14p-12f}}},
        {"note curves and falling cutoff",
         note_curves_and_falling_cutoff,
         {88200u,
          0xc6eb41e4a52a24c6ull,
          {0x0p+0f, 0x0p+0f, -0x1.fb669p-10f, -0x1.fdf7fep-6f, -0x1.bfeb76p-5f, 0x1.2f0b8cp-4f,
           0x1.460b1ep-5f, -0x1.f6d47ap-6f, 0x1.5ed402p-6f, 0x1.c57cp-5f, 0x1.903e1ap-6f, -0x1.630cf6p-23f}}},
        {"negative frequency and empty note",
         negative_frequency_and_empty_note,
         {8820u,
          0xd2e47e014c4fab4bull,
          {0x0p+0f, 0x1.04ce78p-4f, -0x1.bf4f24p-6f, 0x1.999998p-4f, 0x1.999998p-4f, 0x1.333334p-2f,
           0x1.999998p-4f, 0x1.99999ap-2f, 0x1.99999cp-3f, 0x1.2a24ecp-2f, 0x1.2a547cp-4f, 0x0p+0f}}},
        {"unordered curve points",
         unordered_curve_points,
         {13230u,
          0x261c8dafe97735c0ull,
          {0x0p+0f, 0x1.6e0b5ap-6f, 0x1.2f0958p-5f, -0x1.66ab1ep-6f, -0x1.207218p-2f, -0x1.15397ap-2f,
           0x1.8546cap-6f, -0x1.2ff74ap-3f, -0x1.196b46p-3f, 0x1.276256p-4f, -0x1.a12a9ap-6f,
           -0x1.37282ep-3f}}},
        {"minute-long note",
         minute_long_note,
         {2659230u,
          0x5cd916420e64e334ull,
          {0x0p+0f, -0x1.6f0692p-3f, -0x1.65702ap-8f, -0x1.55c71ap-7f, -0x1.01a61cp-3f, 0x1.641554p-7f,
           -0x1.23e1dap-4f, 0x1.296778p-4f, 0x1.1a3498p-4f, 0x1.67d75cp-4f, -0x1.6f5622p-6f, 0x1p-148f}}},
    };
    // Per sample, blocks of one size, and mixed sizes with single `next` calls in between (0).
    const Pull pulls[] = {{"next", {}},          {"fill 1", {1}},
                          {"fill 7", {7}},       {"fill 64", {64}},
                          {"fill 4096", {4096}}, {"mixed", {1, 100, 0, 63, 4096, 0, 0, 65, 7, 1000}}};
    // Each pull is held to the same recorded capture, so next and fill can neither drift apart nor
    // change together unnoticed. One round of the mixed sizes takes 5335 samples, with each 0
    // counting as one, so block edges fall at irregular places in the sound.
    for (const Case &c : cases) {
        for (const Pull &pull : pulls) {
            const Capture actual = capture(c.play(pull));
            EXPECT_EQ(actual, c.expected) << c.name << ", " << pull.name << ": " << describe(actual);
        }
    }
}

// A timed sound that fades out through its decay and then runs its release into a lowpass: the shape
// whose silent tail the block path shortens.
Sound fading_filtered() {
    Sound sound;
    sound.harmonics = {Harmonic{"saw", 1.0f, 0.5f, 0.0f}, Harmonic{"sine", 2.0f, 0.3f, 0.0f}};
    sound.tremolo = {"sine", 2.0f, 0.3f};
    // In a 50 ms note this decay is over after 882 samples, the note ends at 2205 and the release
    // lasts until 6615. That leaves a long stretch where the envelope is already down but the
    // filter still holds earlier sound.
    sound.decay = {0.02f, Curve::ease()};
    sound.release = {0.1f, ease_out};
    sound.filter_cutoff = 1500.0f;
    return sound;
}

Voice timed(const Sound &sound, float frequency, std::chrono::nanoseconds duration) {
    return Voice(sound, frequency, duration).with_tables(tables_of(sound)).with_lfo_tables({}, table("sine"));
}

// Voices at the edges of the block path's shortcuts; `fill` must agree with `next` bit for bit, NaN
// payloads and the signs of zeros included.
TEST(VoiceFill, MatchesNextAtTheEdges) {
    // The list holds functions that make a voice, not voices, because draining uses a voice up and
    // each pull needs a fresh one.
    const std::vector<std::pair<const char *, std::function<Voice()>>> voices = {
        {"faded tail into the filter", [] { return timed(fading_filtered(), 330.0f, 50ms); }},
        {"infinite weight: the faded tail is NaN",
         [] {
             Sound sound = fading_filtered();
             // Infinity times an envelope of 0 is NaN, so this tail is not silent, and writing it
             // as zeros would differ from next.
             sound.harmonics[1].weight = std::numeric_limits<float>::infinity();
             return timed(sound, 330.0f, 50ms);
         }},
        {"huge weights",
         [] {
             Sound sound = fading_filtered();
             sound.harmonics[0].weight = 1e30f;
             return timed(sound, 330.0f, 50ms);
         }},
        {"infinite table entry, first read in the faded tail",
         [] {
             Sound sound = fading_filtered();
             // At 3.3 Hz the harmonic reaches entry 100 about 118 ms in, well after the fade.
             sound.harmonics[0].multiplier = 0.01f;
             auto tables = tables_of(sound);
             // 118 ms falls in the release, which runs from 50 to 150 ms. Zero times infinity is
             // NaN there too, so an envelope at 0 is not enough to call the rest silent; the
             // table's contents matter as well.
             tables[0][100] = std::numeric_limits<float>::infinity();
             return Voice(sound, 330.0f, 50ms)
                 .with_tables(std::move(tables))
                 .with_lfo_tables({}, table("sine"));
         }},
        {"volume curve overflowing in the release",
         [] {
             // Positions count in note lengths, so 1.5 is 75 ms into this 50 ms note and inside
             // its 100 ms release. 3e38 and -3e38 each fit in a float, but their difference of
             // 6e38 is beyond the maximum of about 3.4e38.
             return timed(fading_filtered(), 330.0f, 50ms)
                 .with_curves({{0.0f, 330.0f, Curve::linear()}}, {{0.0f, 1.0f, Curve::linear()},
                                                                  {1.0f, 1.0f, Curve::linear()},
                                                                  {1.5f, 3e38f, Curve::linear()},
                                                                  {1.6f, -3e38f, Curve::linear()}});
         }},
        {"frequency turning infinite in the release",
         [] {
             return timed(fading_filtered(), 330.0f, 50ms)
                 .with_curves({{0.0f, 330.0f, Curve::linear()},
                               {1.0f, 330.0f, Curve::linear()},
                               {1.5f, std::numeric_limits<float>::infinity(), Curve::linear()}},
                              {{0.0f, 1.0f, Curve::linear()}});
         }},
        {"negative sustain, no filter",
         [] {
             Sound sound = fading_filtered();
             sound.sustain = -0.5f;
             sound.filter_cutoff = 0.0f;
             return timed(sound, 330.0f, 50ms);
         }},
        {"negative sustain, filtered",
         [] {
             Sound sound = fading_filtered();
             sound.sustain = -0.5f;
             return timed(sound, 330.0f, 50ms);
         }},
        {"filter envelope still running in the tail",
         [] {
             Sound sound = fading_filtered();
             sound.filter_env_amount = 3000.0f;
             // This envelope takes 0.5 s and the voice lasts 0.15 s, so the cutoff is still moving
             // in the tail and cannot be treated as constant there.
             sound.filter_envelope = {0.5f, ease_in};
             return timed(sound, 330.0f, 50ms);
         }},
        {"silent start of a long ease-in attack, with noise",
         [] {
             Sound sound = fading_filtered();
             // The 200 ms note covers just the first hundredth of the 20 s attack. Any state the
             // noise keeps has to advance through samples that come out silent, or the later ones
             // would differ.
             sound.noise = 0.4f;
             sound.attack = {20.0f, ease_in};
             return timed(sound, 330.0f, 200ms);
         }},
        {"infinite frequency",
         [] { return timed(fading_filtered(), std::numeric_limits<float>::infinity(), 20ms); }},
        {"phase beyond 2^31 turns", [] { return timed(fading_filtered(), 3e13f, 30ms); }},
        {"empty note: only the release", [] { return timed(fading_filtered(), 330.0f, 0ms); }},
        {"odd table sizes and an empty table",
         [] {
             Sound sound = fading_filtered();
             sound.harmonics.push_back(Harmonic{"saw", 3.0f, 0.2f, 0.0f});
             // Table lookup cannot count on Voice::table_size or a power of two: these hold one,
             // three and no entries, and the tremolo table has three. The harmonic added above
             // gives the empty table an owner.
             return Voice(sound, 330.0f, 50ms)
                 .with_tables({{0.5f}, {1.0f, -1.0f, 0.25f}, {}})
                 .with_lfo_tables({}, {0.0f, 1.0f, -1.0f});
         }},
    };
    const Pull pulls[] = {
        {"fill 1", {1}}, {"fill 5", {5}}, {"fill 64", {64}}, {"mixed", {3, 0, 200, 61, 4096}}};
    for (const auto &[name, make] : voices) {
        Voice reference = make();
        // The reference is the voice's own next output, not a recorded value, so this test does
        // not depend on one platform's libm as the recorded captures do.
        const Capture expected = capture(drain(reference, Pull{"next", {}}));
        // Two empty captures are equal, so a voice that produced nothing would otherwise pass.
        EXPECT_GT(expected.count, 0u) << name;
        for (const Pull &pull : pulls) {
            Voice voice = make();
            EXPECT_EQ(capture(drain(voice, pull)), expected) << name << ", " << pull.name;
        }
    }
}

// Runs two fresh voices one after the other, so state leaking from the first into the second would
// show.
TEST(VoiceReference, SameVoiceGivesTheSameSamples) {
    const Pull next{"next", {}};
    EXPECT_EQ(capture(bench_voice(next)), capture(bench_voice(next)));
    EXPECT_EQ(capture(sustained_with_factors(next)), capture(sustained_with_factors(next)));
}

} // namespace
