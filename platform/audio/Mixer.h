#pragma once

#include "platform/audio/Bass.h"
#include "platform/audio/Decoder.h"
#include "platform/audio/MixKernels.h"
#include "platform/audio/Output.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Audio {

// Samples decoded in memory, streams decoding as they play, and the channels that play them, mixed into
// 44.1 kHz float stereo with linear resampling. The game calls from its main thread, the output from its
// own: the lock guards every member. Handles count up from 1 and are never given out twice.
class Mixer {
public:
    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the output paused; false when it could not open (the mixer still works, silently).
    bool Init(std::unique_ptr<Output> output);
    bool Start();
    bool Pause();
    // Stops output and every channel; streams keep their positions.
    bool Stop();
    // Releases the output, every sample, stream and channel. Idempotent.
    bool Free();
    bool IsInitialised() const { return _initialised; }

    // Samples and streams need no output: they may be made before Init and after Free.
    HSAMPLE LoadSample(std::unique_ptr<ByteSource> source, const std::string& name, DWORD max);
    bool GetSampleInfo(HSAMPLE handle, BASS_SAMPLE& info);
    HCHANNEL PlaySample(HSAMPLE handle, int freq, int volume, int pan, bool loop);
    // A sample handle stops its channels; a stream handle stops the stream where it is.
    bool StopSample(DWORD handle);

    HSTREAM CreateStream(std::unique_ptr<ByteSource> source, const std::string& name, DWORD flags);
    bool PlayStream(HSTREAM handle, bool flush, DWORD flags);

    bool SetAttributes(DWORD handle, int freq, int volume, int pan);
    bool GetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan);
    bool IsActive(DWORD handle);
    std::int64_t Position(DWORD handle);

    // Fills frames of interleaved stereo; silence while output is paused or stopped.
    void Mix(float* out, std::size_t frames);

private:
    // What every playing thing has: where it is in its source frames and how loud it plays.
    struct Playhead {
        DWORD handle = 0;
        int channels = 1;
        int defaultFreq = kOutputRate;
        int freq = kOutputRate;
        int volume = 100;
        int pan = 0;
        // In ticks of 1/kOutputRate source frame from the current window's start: an output frame moves it
        // by freq ticks exactly, so that no rounding builds up however long a sound plays.
        std::int64_t position = 0;
        float gainLeft = 1.0f;
        float gainRight = 1.0f;
        std::int64_t played = 0;
        bool loop = false;
    };
    struct Sample {
        std::shared_ptr<const PcmData> pcm;
        DWORD max = 1;
    };
    struct Voice {
        Playhead head;
        HSAMPLE sample = 0;
        std::shared_ptr<const PcmData> pcm;
        bool active = false;
    };
    struct Stream {
        Playhead head;
        std::unique_ptr<Decoder> decoder;
        std::vector<float> window; // decoded frames ahead of the playhead
        std::size_t windowFrames = 0;
        bool playing = false;
        bool ended = false;
    };

    bool SetRunning(bool running);
    DWORD NewHandle();
    Playhead* FindPlayhead(DWORD handle);
    static void SetFrequency(Playhead& head, int freq);
    static void SetVolume(Playhead& head, int volume, int pan);
    static void Restart(Stream& stream);
    // Decodes the next window, keeping the frames still needed for interpolation.
    static bool Refill(Stream& stream);
    static bool MixVoice(Voice& voice, float* out, std::size_t frames);
    static bool MixStream(Stream& stream, float* out, std::size_t frames);
    void StopAllLocked();
    std::unique_ptr<Output> TakeOutput();

    std::mutex _lock;
    std::unique_ptr<Output> _output;
    bool _initialised = false;
    bool _running = false;
    std::uint64_t _lastHandle = 0;
    std::map<HSAMPLE, Sample> _samples;
    std::map<HSTREAM, std::unique_ptr<Stream>> _streams;
    std::vector<Voice> _voices;
    std::unordered_map<HCHANNEL, std::size_t> _voiceSlots;
};

} // namespace Audio
