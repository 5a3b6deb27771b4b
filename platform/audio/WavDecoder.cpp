/*
 * Reads the whole WAVE stream into memory when it is opened, finds the first format chunk and the
 * first data chunk, checks the format, and keeps only the data chunk's whole frames. Read then
 * turns frames from a cursor into interleaved floats and moves the cursor forward; Rewind sets it
 * back to zero. Any failure while opening logs one error line and returns null.
 */
#include "platform/audio/WavDecoder.h"

#include "log/HtmlLog.h"

#include <algorithm>
#include <cstring>

namespace Audio {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxRate = 384000;

std::uint16_t U16(const std::uint8_t* p)
{
    // Little-endian: the byte at p[0] is the low one.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::vector<std::uint8_t> ReadAll(ByteSource& source)
{
    std::vector<std::uint8_t> bytes;
    // Reads from the current position to the end; if Tell is past Size, nothing is read.
    const std::int64_t size = source.Size() - source.Tell();
    if (size <= 0)
        return bytes;
    bytes.resize(static_cast<std::size_t>(size));
    // Shrinks to what Read actually gave, so a short read leaves no zero-filled tail.
    bytes.resize(source.Read(bytes.data(), bytes.size()));
    return bytes;
}

std::unique_ptr<WavDecoder> Fail(const std::string& name, const std::string& why)
{
    LogError("Audio: \"" + name + "\": " + why);
    return nullptr;
}

} // namespace

std::unique_ptr<WavDecoder> WavDecoder::Open(ByteSource& source, const std::string& name)
{
    const std::vector<std::uint8_t> file = ReadAll(source);
    // The 12-byte header is "RIFF", a 4-byte size the code never reads, then "WAVE".
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return Fail(name, "not a RIFF WAVE file");

    const std::uint8_t* format = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    bool truncated = false;
    // Chunks are walked with sizes checked against what is left, so a damaged size never reads outside.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint8_t* chunk = file.data() + at;
        // The loop condition keeps at + 8 within the file, so this never underflows.
        const std::size_t left = file.size() - at - 8;
        std::size_t size = U32(chunk + 4);
        if (size > left) {
            truncated = true;
            size = left;
        }
        // A format chunk under 16 bytes is passed over, because the fields read below reach byte
        // 16. Later duplicates of either chunk are ignored.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && format == nullptr && size >= 16)
            format = chunk + 8;
        else if (std::memcmp(chunk, "data", 4) == 0 && data == nullptr) {
            data = chunk + 8;
            dataSize = size;
        }
        // Odd-sized chunks carry one pad byte: size 5 moves at by 8 + 5 + 1 = 14. A clipped size
        // puts at at or just past the end, which ends the loop.
        at += 8 + size + (size & 1);
    }
    if (format == nullptr)
        return Fail(name, "no format chunk");
    if (data == nullptr)
        return Fail(name, "no data chunk");

    const std::uint16_t tag = U16(format);
    const int channels = U16(format + 2);
    const std::uint32_t rate = U32(format + 4);
    // The tag, channels, rate and bits are read at offsets 0, 2, 4 and 14 of the chunk body; the
    // bytes between are not used.
    const int bits = U16(format + 14);
    if (tag != kFormatPcm && tag != kFormatExtensible)
        return Fail(name, "not PCM (format " + std::to_string(tag) + ")");
    if (bits != 8 && bits != 16)
        return Fail(name, std::to_string(bits) + "-bit samples are not supported");
    if (channels != 1 && channels != 2)
        return Fail(name, std::to_string(channels) + " channels are not supported");
    if (rate == 0 || rate > kMaxRate)
        return Fail(name, "sample rate " + std::to_string(rate) + " is out of range");

    auto decoder = std::unique_ptr<WavDecoder>(new WavDecoder);
    decoder->_channels = channels;
    decoder->_rate = static_cast<int>(rate);
    decoder->_bytesPerSample = bits / 8;
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * decoder->_bytesPerSample;
    // A partial trailing frame is dropped: with 16-bit stereo (4 bytes a frame), 10 data bytes
    // give 2 frames and 8 kept bytes.
    decoder->_frames = dataSize / frameBytes;
    decoder->_data.assign(data, data + decoder->_frames * frameBytes);
    if (truncated)
        LogError("Audio: \"" + name + "\": the file is cut short; playing the " +
                 std::to_string(decoder->_frames) + " frames it holds");
    return decoder;
}

std::size_t WavDecoder::Read(float* out, std::size_t frames)
{
    // At the end n is 0, so nothing is written and 0 is returned.
    const std::size_t n = std::min(frames, _frames - _next);
    const std::size_t values = n * _channels;
    const std::uint8_t* in = _data.data() + _next * _channels * _bytesPerSample;
    if (_bytesPerSample == 1) {
        for (std::size_t i = 0; i < values; ++i)
            out[i] = (static_cast<int>(in[i]) - 128) / 128.0f;
    } else {
        for (std::size_t i = 0; i < values; ++i)
            out[i] = static_cast<std::int16_t>(U16(in + 2 * i)) / 32768.0f;
    }
    _next += n;
    return n;
}

} // namespace Audio
