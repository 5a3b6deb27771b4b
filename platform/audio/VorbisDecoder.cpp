#include "platform/audio/VorbisDecoder.h"

#include "log/HtmlLog.h"
#include "platform/audio/MixKernels.h"

#include <algorithm>
#include <limits>

namespace Audio {

namespace {

constexpr long kMaxRate = 384000;
// Holes in a damaged stream are skipped; this many in a row end it, so a read never spins.
constexpr int kMaxHolesInARow = 64;

size_t ReadCallback(void* destination, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    return static_cast<ByteSource*>(source)->Read(destination, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    return static_cast<ByteSource*>(source)->Seek(offset, whence) ? 0 : -1;
}

long TellCallback(void* source)
{
    return static_cast<long>(static_cast<ByteSource*>(source)->Tell());
}

} // namespace

std::unique_ptr<VorbisDecoder> VorbisDecoder::Open(std::unique_ptr<ByteSource> source, const std::string& name)
{
    auto decoder = std::unique_ptr<VorbisDecoder>(new VorbisDecoder);
    decoder->_source = std::move(source);
    decoder->_name = name;
    const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    const int result = ov_open_callbacks(decoder->_source.get(), &decoder->_file, nullptr, 0, callbacks);
    if (result != 0) {
        LogError("Audio: \"" + name + "\": not a readable Ogg Vorbis stream (" + std::to_string(result) + ")");
        return nullptr;
    }
    decoder->_open = true;
    const vorbis_info* info = ov_info(&decoder->_file, -1);
    if (info == nullptr || info->channels < 1 || info->rate <= 0 || info->rate > kMaxRate) {
        LogError("Audio: \"" + name + "\": unusable Vorbis stream parameters");
        return nullptr;
    }
    decoder->_channels = std::min(info->channels, 2);
    decoder->_rate = static_cast<int>(info->rate);
    return decoder;
}

VorbisDecoder::~VorbisDecoder()
{
    if (_open)
        ov_clear(&_file);
}

std::size_t VorbisDecoder::Read(float* out, std::size_t frames)
{
    std::size_t done = 0;
    int holes = 0;
    while (done < frames) {
        float** pcm = nullptr;
        int section = 0;
        // As much as asked: the decoder gives what its current block holds, as large as the stream has it.
        const int want = static_cast<int>(std::min<std::size_t>(frames - done, std::numeric_limits<int>::max()));
        const long got = ov_read_float(&_file, &pcm, want, &section);
        if (got == OV_HOLE && ++holes < kMaxHolesInARow)
            continue;
        if (got <= 0)
            break;
        holes = 0;
        // A chained file may change its channel count between links.
        const vorbis_info* info = ov_info(&_file, -1);
        const int linkChannels = info != nullptr ? info->channels : 1;
        // One loop per layout: this copy runs over every frame of every stream.
        float* to = out + done * _channels;
        const int count = static_cast<int>(got);
        if (linkChannels < 2)
            (_channels == 1 ? CopyMono : SpreadMono)(pcm[0], to, count);
        else
            (_channels == 1 ? DownmixStereo : InterleaveStereo)(pcm[0], pcm[1], to, count);
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool VorbisDecoder::Rewind()
{
    return ov_pcm_seek(&_file, 0) == 0;
}

} // namespace Audio
