/*
 * Builds sound files in memory. EncodeWav writes a 44-byte RIFF header followed by little-endian
 * samples. EncodeVorbis runs the libvorbis analysis loop and packs the resulting packets into Ogg
 * pages. WriteBytes stores either result unchanged, so callers can check the bytes before writing
 * them.
 */
#include "tools/demogen/SoundWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// Low byte first, as RIFF uses little-endian fields.
void Put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Copies exactly four characters; the terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// An Ogg page on disk is its header followed by its body.
void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<std::uint8_t> EncodeWav(int bits, int channels, int rate, const std::vector<int>& values)
{
    const int bytesPerSample = bits / 8;
    // values holds every channel's samples interleaved, so this counts the bytes of all of them.
    const auto dataBytes = static_cast<std::uint32_t>(values.size() * bytesPerSample);
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size counts everything after this field: 4 bytes for WAVE, 24 for the fmt chunk and
    // 8 for the data header, plus the samples. For example, 100 16-bit values give 200 data bytes
    // and 236 here.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    // Format tag 1 means uncompressed PCM.
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(channels));
    Put32(out, static_cast<std::uint32_t>(rate));
    // Byte rate: 44100 Hz stereo at 16 bits gives 176400. The next field is the frame size, 4
    // bytes in that case.
    Put32(out, static_cast<std::uint32_t>(rate * channels * bytesPerSample));
    Put16(out, static_cast<unsigned>(channels * bytesPerSample));
    Put16(out, static_cast<unsigned>(bits));
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int value : values) {
        for (int i = 0; i < bytesPerSample; ++i)
            out.push_back(static_cast<std::uint8_t>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF));
    }
    return out;
}

std::vector<std::uint8_t> EncodeVorbis(int channels, int rate, const std::vector<float>& samples, float quality)
{
    std::vector<std::uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // A rate, channel count or quality that libvorbis rejects returns the empty vector.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // Serial number 1; the file holds this single logical stream.
    ogg_stream_init(&stream, 1);

    ogg_packet header, commentHeader, codeHeader;
    // The three Vorbis headers are flushed first so that audio starts on a fresh page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Trailing samples that do not fill a whole frame are dropped.
    const std::size_t frames = samples.size() / channels;
    constexpr std::size_t kChunk = 1024;
    std::size_t at = 0;
    bool ended = false;
    while (!ended) {
        // Feeds at most 1024 frames per pass; once at reaches frames, n becomes 0.
        const std::size_t n = std::min(kChunk, frames - at);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * channels + c];
            }
        }
        // A write of 0 frames marks the end of the stream.
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        ended = n == 0;
        at += n;
        // Each finished block is analysed and passed through the bitrate manager, and every packet
        // it releases goes into the stream; full pages are taken out as they fill.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(out, page);
            }
        }
    }
    // Flushes the last, partly filled page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
