#pragma once

#include "platform/audio/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Audio {

// Interleaved float frames of one or two channels at the file's own rate.
class Decoder {
public:
    virtual ~Decoder() = default;
    int Channels() const { return _channels; }
    int Rate() const { return _rate; }
    // Frames written to out (Channels() floats each); 0 at the end or at damage it cannot pass.
    virtual std::size_t Read(float* out, std::size_t frames) = 0;
    // Back to the first frame; false when the source cannot seek.
    virtual bool Rewind() = 0;

protected:
    int _channels = 0;
    int _rate = 0;
};

// Decoded sound kept in memory. One silent frame follows the last, so that interpolation at the end never
// reads past the data.
struct PcmData {
    int channels = 0;
    int rate = 0;
    std::size_t frames = 0;
    std::vector<float> samples; // (frames + 1) * channels
    // The same values times 32768, once CompactSamples found every one of them a whole 16-bit number (as
    // every sample of a 16- or 8-bit WAV file is); `samples` is then empty.
    std::vector<std::int16_t> shortSamples;
};

// WAV ("RIFF".."WAVE") or Ogg Vorbis ("OggS"), chosen by the first bytes; null, with an error line naming
// the file, for anything else or a header that cannot be read.
std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, const std::string& name);

// Decodes the whole sound; false (with an error line) when it holds no frame at all.
bool DecodeAll(Decoder& decoder, const std::string& name, PcmData& pcm);

// Keeps the frames as 16-bit values where that loses nothing: half the memory, and half to read each time
// they are mixed. Frames that are not all such values stay as they are.
void CompactSamples(PcmData& pcm);

} // namespace Audio
