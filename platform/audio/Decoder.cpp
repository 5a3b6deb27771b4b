/*
 * OpenDecoder reads the first twelve bytes, seeks back to the start, and passes the source to the
 * WAV or Vorbis decoder. DecodeAll then pulls the whole sound into PcmData in 8192-frame chunks
 * and adds the silent guard frame. CompactSamples afterwards swaps the floats for 16-bit values
 * when no value changes.
 */
#include "platform/audio/Decoder.h"

#include "platform/audio/VorbisDecoder.h"
#include "platform/audio/WavDecoder.h"
#include "log/HtmlLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Audio {

namespace {

// An hour at 44.1 kHz: anything longer is taken for damage, not a sample.
constexpr std::size_t kMaxDecodedFrames = std::size_t(3600) * 44100;

} // namespace

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, const std::string& name)
{
    char magic[12] = {};
    const std::size_t got = source ? source->Read(magic, sizeof magic) : 0;
    // Rewinding lets the chosen decoder read the header from byte 0. A null source takes this same
    // error path.
    if (!source || !source->Seek(0, SEEK_SET)) {
        LogError("Audio: \"" + name + "\" cannot be read");
        return nullptr;
    }
    // WAV needs all twelve bytes for both tags, while Ogg needs only the first four.
    if (got == sizeof magic && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0)
        return WavDecoder::Open(*source, name);
    if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0)
        return VorbisDecoder::Open(std::move(source), name);
    LogError("Audio: \"" + name + "\" is neither WAV nor Ogg Vorbis");
    return nullptr;
}

bool DecodeAll(Decoder& decoder, const std::string& name, PcmData& pcm)
{
    pcm.channels = decoder.Channels();
    pcm.rate = decoder.Rate();
    pcm.frames = 0;
    pcm.samples.clear();
    constexpr std::size_t kChunk = 8192;
    for (;;) {
        // The buffer grows by one chunk before each read. Example: 20000 mono frames arrive as
        // 8192, 8192, 3616 and then 0, giving 20000 frames and, after the guard, 20001 floats.
        pcm.samples.resize((pcm.frames + kChunk) * pcm.channels);
        const std::size_t got = decoder.Read(pcm.samples.data() + pcm.frames * pcm.channels, kChunk);
        pcm.frames += got;
        // The cap is checked after a chunk, so frames can go past an hour by less than one chunk.
        if (got == 0 || pcm.frames >= kMaxDecodedFrames)
            break;
    }
    // The silent guard frame after the last.
    pcm.samples.resize((pcm.frames + 1) * pcm.channels);
    std::fill(pcm.samples.end() - pcm.channels, pcm.samples.end(), 0.0f);
    pcm.samples.shrink_to_fit();
    // Even an empty sound keeps its one guard frame.
    if (pcm.frames == 0) {
        LogError("Audio: \"" + name + "\" holds no sound");
        return false;
    }
    return true;
}

void CompactSamples(PcmData& pcm)
{
    const bool exact = std::all_of(pcm.samples.begin(), pcm.samples.end(), [](float value) {
        const float scaled = value * 32768.0f;
        // Example: 0.5 scales to 16384, a whole number, so it passes; 1.0 scales to 32768, above
        // 32767, so every sample stays a float.
        return scaled >= -32768.0f && scaled <= 32767.0f && scaled == std::nearbyint(scaled);
    });
    // all_of is true on an empty vector, so emptiness is checked separately.
    if (!exact || pcm.samples.empty())
        return;
    pcm.shortSamples.resize(pcm.samples.size());
    std::transform(pcm.samples.begin(), pcm.samples.end(), pcm.shortSamples.begin(),
                   [](float value) { return static_cast<std::int16_t>(value * 32768.0f); });
    // Swapping with an empty vector frees the float storage, which clear would keep.
    std::vector<float>().swap(pcm.samples);
}

} // namespace Audio
