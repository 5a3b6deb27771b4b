#pragma once

// The game's audio library: the calls the sound system makes, with the names, arguments and meanings it
// relies on, over our own mixer (44.1 kHz stereo float). Every call is made from the main thread; handles
// are 32-bit, non-zero, and never reused. Every call is harmless on handle 0, on a channel that has ended
// and after BASS_Free.

#include <cstdint>

using DWORD = std::uint32_t;
using QWORD = std::uint64_t;
using BOOL = int;
using HSAMPLE = DWORD;
using HSTREAM = DWORD;
using HCHANNEL = DWORD;

// Loop flag of streams and of BASS_StreamPlay.
constexpr DWORD BASS_SAMPLE_LOOP = 4;

// What BASS_SampleGetInfo fills; the default frequency comes first.
struct BASS_SAMPLE {
    DWORD freq = 0;   // default rate in Hz
    DWORD volume = 100;
    int pan = 0;
    DWORD flags = 0;
    DWORD length = 0; // in bytes of 16-bit PCM at the sample's own rate and channel count
    DWORD max = 0;    // most simultaneous plays
    DWORD chans = 0;
};

// device 1 is the default output; the rate is fixed at 44100 whatever is asked. The window and class
// identifier are not used.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window, const void* clsid);
BOOL BASS_Start();
BOOL BASS_Pause();
BOOL BASS_Stop();
BOOL BASS_Free();

// From a file (mem FALSE: file is a path, opened case-insensitively, never from the packs) or from memory
// (mem TRUE: file points at length bytes). max is the most channels that may play the sample at once:
// without override flags a further play is refused. WAV (PCM 8/16-bit) and Ogg Vorbis, chosen by content.
HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags);
BOOL BASS_SampleGetInfo(HSAMPLE handle, BASS_SAMPLE* info);
// freq -1: the sample's default; volume 0..100; pan -101: default (centre). Returns 0 when nothing plays.
HCHANNEL BASS_SamplePlayEx(HSAMPLE handle, DWORD start, int freq, int volume, int pan, BOOL loop);
// On a sample: stops all its channels. On a stream: stops it, keeping its position.
BOOL BASS_SampleStop(DWORD handle);

// A stream decodes as it plays; flags BASS_SAMPLE_LOOP loops it.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
// flush TRUE starts from the beginning, FALSE continues where the stream stopped; flags replace the loop flag.
BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags);

// freq -1, volume -1 and pan -101 leave that attribute as it is.
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);
BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan);
// 1 while a channel or stream sounds (or would, were output running), 0 otherwise.
DWORD BASS_ChannelIsActive(DWORD handle);

namespace Audio {

// Output chosen by the next BASS_Init: the sound card through SDL (the default) or no device at all, where
// RenderOffline mixes on demand (tests and benchmarks).
void UseOfflineOutput(bool offline);
// Mixes frames of interleaved stereo into out when the offline output is in use; silence otherwise.
void RenderOffline(float* out, int frames);
// Source frames a channel or stream has played since its start; -1 for an unknown handle.
std::int64_t GetChannelPosition(DWORD handle);

} // namespace Audio
