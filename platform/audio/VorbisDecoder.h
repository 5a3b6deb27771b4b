#pragma once

#include "platform/audio/Decoder.h"

#include <vorbis/vorbisfile.h>

#include <memory>
#include <string>

namespace Audio {

// Ogg Vorbis through libvorbisfile, decoding as it is read. Files of more than two channels give their
// first two.
class VorbisDecoder : public Decoder {
public:
    // Null, with an error line, when the stream headers cannot be read.
    static std::unique_ptr<VorbisDecoder> Open(std::unique_ptr<ByteSource> source, const std::string& name);
    ~VorbisDecoder() override;
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    std::size_t Read(float* out, std::size_t frames) override;
    bool Rewind() override;

private:
    VorbisDecoder() = default;

    std::unique_ptr<ByteSource> _source;
    OggVorbis_File _file{};
    bool _open = false;
    std::string _name;
};

} // namespace Audio
