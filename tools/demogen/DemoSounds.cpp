// Synthesises the demo's sounds: short tones and chords as WAV samples and the looping music and army
// tracks as Ogg Vorbis, below <demo folder>/game/sound/.
// Usage: orv_demogen_sound <demo folder>
#include "tools/demogen/SoundWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Pi in double precision: the phases grow to thousands of radians, where the game's float pi would
// change every sample of the demo's sounds.
constexpr double kPi = 3.14159265358979;

struct Note {
    double start;    // seconds
    double length;   // seconds
    double frequency;
    double loudness;
};

// Sine partials with a quick attack and an exponential decay: bell-like enough for interface sounds.
std::vector<double> Render(const std::vector<Note>& notes, int rate, double seconds, double decay)
{
    std::vector<double> out(static_cast<std::size_t>(seconds * rate), 0.0);
    for (const Note& note : notes) {
        const auto first = static_cast<std::size_t>(note.start * rate);
        const auto count = static_cast<std::size_t>(note.length * rate);
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double attack = std::min(1.0, t / 0.005);
            const double release = std::min(1.0, (note.length - t) / 0.02);
            const double envelope = attack * release * std::exp(-decay * t);
            const double phase = 2.0 * kPi * note.frequency * t;
            out[first + i] += note.loudness * envelope * (std::sin(phase) + 0.3 * std::sin(2.0 * phase));
        }
    }
    return out;
}

std::vector<int> To16(const std::vector<double>& mono, int channels)
{
    std::vector<int> values;
    for (double v : mono) {
        const int sample = static_cast<int>(std::clamp(v, -1.0, 1.0) * 32767.0);
        for (int c = 0; c < channels; ++c)
            values.push_back(sample);
    }
    return values;
}

std::vector<int> To8(const std::vector<double>& mono)
{
    std::vector<int> values;
    for (double v : mono)
        values.push_back(128 + static_cast<int>(std::clamp(v, -1.0, 1.0) * 127.0));
    return values;
}

double Midi(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

std::vector<Note> Chord(double start, double length, std::initializer_list<int> notes, double loudness)
{
    std::vector<Note> chord;
    for (int note : notes)
        chord.push_back({start, length, Midi(note), loudness});
    return chord;
}

// Four bars of a I-vi-IV-V progression with a walking bass and a two-note melody, each chord fading to
// silence before the next so the loop joins without a click.
std::vector<float> MenuLoop(int rate)
{
    const double bar = 2.0;
    const int progression[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    std::vector<double> left(static_cast<std::size_t>(4 * bar * rate), 0.0);
    std::vector<double> right(left.size(), 0.0);
    for (int b = 0; b < 4; ++b) {
        const auto& c = progression[b];
        const std::vector<Note> pad = Chord(b * bar, bar, {c[0], c[1], c[2]}, 0.12);
        const std::vector<Note> bass = {{b * bar, bar / 2, Midi(c[0] - 24), 0.25},
                                        {b * bar + bar / 2, bar / 2, Midi(c[2] - 24), 0.2}};
        const std::vector<Note> melody = {{b * bar + 0.5, 0.5, Midi(c[2] + 12), 0.12},
                                          {b * bar + 1.25, 0.6, Midi(c[1] + 12), 0.1}};
        const std::vector<double> padSound = Render(pad, rate, 4 * bar, 0.6);
        const std::vector<double> bassSound = Render(bass, rate, 4 * bar, 1.5);
        const std::vector<double> melodySound = Render(melody, rate, 4 * bar, 3.0);
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] += padSound[i] + bassSound[i] + 0.8 * melodySound[i];
            right[i] += 0.9 * padSound[i] + bassSound[i] + 0.5 * melodySound[i];
        }
    }
    std::vector<float> stereo;
    for (std::size_t i = 0; i < left.size(); ++i) {
        stereo.push_back(static_cast<float>(std::clamp(left[i], -1.0, 1.0)));
        stereo.push_back(static_cast<float>(std::clamp(right[i], -1.0, 1.0)));
    }
    return stereo;
}

// A distant army on the march, as a two-second loop: the left-right tramp of many feet (a low thud with a
// burst of soft noise on each step) and a drum on every other step, all muffled by the distance.
std::vector<float> ArmyLoop(int rate)
{
    const double seconds = 2.0;
    const double step = 0.5;
    std::vector<double> left(static_cast<std::size_t>(seconds * rate), 0.0);
    std::vector<double> right(left.size(), 0.0);
    // A fixed generator, so that every build writes the same file.
    std::uint32_t state = 12345;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    };
    double muffled = 0.0;
    for (int s = 0; s * step < seconds; ++s) {
        const auto first = static_cast<std::size_t>(s * step * rate);
        const bool drum = s % 2 == 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.45 * rate) && first + i < left.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double thud = 0.45 * std::exp(-18.0 * t) * std::sin(2.0 * kPi * 55.0 * t);
            // Noise through a one-pole low pass: the feet, heard from afar.
            muffled += 0.08 * (noise() - muffled);
            const double tramp = 0.9 * std::exp(-25.0 * t) * muffled;
            const double boom = drum ? 0.35 * std::exp(-9.0 * t) * std::sin(2.0 * kPi * 82.0 * t) : 0.0;
            // Left and right feet sound a little apart.
            const double pan = s % 2 == 0 ? 0.6 : 0.4;
            left[first + i] += (thud + tramp) * (1.0 - pan) * 2.0 + boom;
            right[first + i] += (thud + tramp) * pan * 2.0 + boom;
        }
    }
    std::vector<float> stereo;
    for (std::size_t i = 0; i < left.size(); ++i) {
        stereo.push_back(static_cast<float>(std::clamp(left[i], -1.0, 1.0)));
        stereo.push_back(static_cast<float>(std::clamp(right[i], -1.0, 1.0)));
    }
    return stereo;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <demo folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/game/sound/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    bool ok = true;
    auto save = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        if (bytes.empty() || !WriteBytes(folder + name, bytes)) {
            std::fprintf(stderr, "demogen: could not write sound/%s\n", name.c_str());
            ok = false;
        }
    };
    // The formats vary on purpose: the game reads 8- and 16-bit, mono and stereo, at any rate.
    save("click.wav", EncodeWav(16, 1, 44100, To16(Render({{0, 0.06, Midi(84), 0.5}}, 44100, 0.06, 40.0), 1)));
    save("chord.wav", EncodeWav(16, 2, 22050, To16(Render(Chord(0, 0.8, {60, 64, 67, 72}, 0.2), 22050, 0.8, 4.0), 2)));
    save("achievement.wav",
         EncodeWav(16, 2, 44100,
                   To16(Render({{0.0, 0.15, Midi(72), 0.4}, {0.12, 0.15, Midi(76), 0.4}, {0.24, 0.5, Midi(79), 0.4}},
                               44100, 0.75, 5.0),
                        2)));
    save("pop.wav", EncodeWav(8, 1, 11025, To8(Render({{0, 0.12, Midi(67), 0.6}}, 11025, 0.12, 20.0))));
    save("sun.wav", EncodeWav(8, 1, 22050, To8(Render(Chord(0, 0.4, {79, 84}, 0.35), 22050, 0.4, 8.0))));
    save("tick.wav", EncodeWav(16, 1, 44100, To16(Render({{0, 0.25, Midi(96), 0.2}}, 44100, 0.25, 0.0), 1)));
    save("menu.ogg", EncodeVorbis(2, 44100, MenuLoop(44100)));
    // The field's own: the end of a level, the time warning, an explosion and the no-moves sweep.
    save("fanfare.wav", EncodeWav(16, 1, 22050,
                                  To16(Render({{0.0, 0.12, Midi(67), 0.4}, {0.1, 0.12, Midi(72), 0.4},
                                               {0.2, 0.45, Midi(76), 0.4}, {0.2, 0.45, Midi(79), 0.3}},
                                              22050, 0.7, 4.0),
                                       1)));
    save("alarm.wav", EncodeWav(16, 1, 22050,
                                To16(Render({{0.0, 0.15, Midi(88), 0.5}, {0.2, 0.15, Midi(88), 0.5},
                                             {0.4, 0.15, Midi(88), 0.5}},
                                            22050, 0.6, 2.0),
                                     1)));
    save("boom.wav", EncodeWav(8, 1, 11025, To8(Render(Chord(0, 0.6, {28, 31, 35}, 0.5), 11025, 0.6, 6.0))));
    save("sweep.wav", EncodeWav(16, 1, 22050,
                                To16(Render({{0.0, 0.1, Midi(60), 0.3}, {0.08, 0.1, Midi(64), 0.3},
                                             {0.16, 0.1, Midi(67), 0.3}, {0.24, 0.2, Midi(72), 0.3}},
                                            22050, 0.45, 6.0),
                                     1)));
    save("burn.wav", EncodeWav(8, 1, 11025, To8(Render(Chord(0, 1.0, {40, 47}, 0.15), 11025, 1.0, 0.5))));
    // England's distant army, whose volume the stage background swells and fades.
    save("army.ogg", EncodeVorbis(2, 44100, ArmyLoop(44100)));
    return ok ? 0 : 1;
}
