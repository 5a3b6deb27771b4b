#pragma once

#include "platform/audio/Decoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Audio {

// RIFF WAVE with PCM of 8 (unsigned) or 16 (signed little-endian) bits, mono or stereo, any rate.
// A data chunk cut short by the end of the file plays what is there.
class WavDecoder : public Decoder {
public:
    // Null, with an error line, when the header is damaged or the format is not one of the above.
    static std::unique_ptr<WavDecoder> Open(ByteSource& source, const std::string& name);

    std::size_t Read(float* out, std::size_t frames) override;
    bool Rewind() override
    {
        _next = 0;
        return true;
    }
    std::size_t Frames() const { return _frames; }

private:
    std::vector<std::uint8_t> _data; // the data chunk's whole frames
    int _bytesPerSample = 0;
    std::size_t _frames = 0;
    std::size_t _next = 0;
};

} // namespace Audio
