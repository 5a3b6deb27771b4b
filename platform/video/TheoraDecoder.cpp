/*
 * Decodes one Theora stream from an Ogg file into BGRA frames. Open reads pages until the Theora
 * headers are complete and the picture's size, rate and format are checked. It then scans the tail
 * of the file for the clip's duration. DecodeFrame pulls packets from that stream, reading more
 * pages as needed, and converts each decoded picture through the fixed-point colour tables. Rewind
 * goes back to the start with a fresh decoder. The Ogg and Theora state lives in State, which
 * frees it in reverse order of setup.
 */
#include "platform/video/TheoraDecoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kReadChunk = 4096;
// The headers of a real file sit in its first kilobytes; past this it is no video of ours.
constexpr std::uint64_t kHeaderSearchLimit = 16u << 20;
// The last picture's page lies near the end; the search window doubles up to this.
constexpr std::uint64_t kDurationSearchLimit = 8u << 20;

// Y'CbCr (BT.601, video range) to RGB in 16.16 fixed point, one table per term.
struct ColourTables {
    int y[256], rFromCr[256], gFromCb[256], gFromCr[256], bFromCb[256];

    ColourTables()
    {
        for (int i = 0; i < 256; ++i) {
            // The added 32768 is half of 1 << 16, so Clamp's shift rounds to nearest. With Cb and
            // Cr at 128, Y of 16 gives 0 and Y of 235 gives 255.
            y[i] = int(1.164383 * 65536.0 * (i - 16) + 32768.0);
            rFromCr[i] = int(1.596027 * 65536.0 * (i - 128));
            gFromCb[i] = int(-0.391762 * 65536.0 * (i - 128));
            gFromCr[i] = int(-0.812968 * 65536.0 * (i - 128));
            bFromCb[i] = int(2.017232 * 65536.0 * (i - 128));
        }
    }
};

const ColourTables& Tables()
{
    static const ColourTables tables;
    return tables;
}

inline unsigned char Clamp(int fixed)
{
    // For example, 1.5 in 16.16 (98304) gives 1. Negative sums clamp to 0 and values over 255 to
    // 255.
    const int v = fixed >> 16;
    return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

struct TheoraDecoder::State {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    ogg_page page{};
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    // The stream state is set up only once a Theora first page is found, so clearing it depends on
    // this flag.
    bool streamOpen = false;
    int serial = 0;
    std::uint64_t bytesRead = 0;

    State()
    {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~State()
    {
        if (decoder)
            th_decode_free(decoder);
        if (setup)
            th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (streamOpen)
            ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
};

TheoraDecoder::TheoraDecoder(std::unique_ptr<TheoraDataSource> source)
    : _source(std::move(source)), _state(std::make_unique<State>())
{
    // The name is kept for error lines. A null source leaves it empty, and Open refuses a null
    // source anyway.
    _name = _source ? _source->Name() : std::string();
}

TheoraDecoder::~TheoraDecoder() = default;

std::unique_ptr<TheoraDecoder> TheoraDecoder::Open(std::unique_ptr<TheoraDataSource> source, std::string& error)
{
    if (!source) {
        error = "no data source";
        return nullptr;
    }
    std::unique_ptr<TheoraDecoder> decoder(new TheoraDecoder(std::move(source)));
    // On failure the error text is set and the half-made decoder is destroyed with its state.
    if (!decoder->ReadHeaders(error))
        return nullptr;
    return decoder;
}

// Feeds the sync layer until it yields a page; false at the end of the data.
bool TheoraDecoder::NextPage()
{
    State& s = *_state;
    for (;;) {
        const int result = ogg_sync_pageout(&s.sync, &s.page);
        if (result > 0)
            return true;
        // A negative result means the sync layer skipped bytes to the next capture pattern. It is
        // retried without reading, since there may be more pages in its buffer.
        if (result < 0)
            continue;  // bytes skipped to the next capture pattern
        char* buffer = ogg_sync_buffer(&s.sync, kReadChunk);
        if (!buffer)
            return false;
        const int got = _source->Read(buffer, kReadChunk);
        if (got <= 0)
            return false;
        // The min guards the sync layer against a source reporting more than the chunk it was
        // given.
        ogg_sync_wrote(&s.sync, std::min(got, kReadChunk));
        s.bytesRead += std::uint64_t(got);
    }
}

bool TheoraDecoder::ReadHeaders(std::string& error)
{
    State& s = *_state;
    ogg_packet packet;
    for (;;) {
        // The check counts bytes fed to the sync layer, so it trips only after more than 16 MiB
        // have been read without finishing the headers.
        if (s.bytesRead > kHeaderSearchLimit) {
            error = "no Theora headers at the start of the file";
            return false;
        }
        if (!NextPage()) {
            error = s.streamOpen ? "the Theora headers are cut short" : "no Theora stream";
            return false;
        }
        // Each first page of a stream is tested with a probe stream. The probe becomes the
        // decoder's stream only when its first packet is accepted as a Theora header. Otherwise it
        // is cleared.
        if (ogg_page_bos(&s.page)) {
            if (s.streamOpen)
                continue;  // the first page of another stream
            ogg_stream_state probe;
            ogg_stream_init(&probe, ogg_page_serialno(&s.page));
            ogg_stream_pagein(&probe, &s.page);
            if (ogg_stream_packetpeek(&probe, &packet) == 1 &&
                th_decode_headerin(&s.info, &s.comment, &s.setup, &packet) > 0) {
                ogg_stream_packetout(&probe, &packet);
                // From here the probe's state is owned by s.stream and freed through streamOpen.
                s.stream = probe;
                s.streamOpen = true;
                s.serial = ogg_page_serialno(&s.page);
            } else {
                // A stream that starts like Theora but is rejected is reported as damaged rather
                // than skipped.
                const bool theora = ogg_stream_packetpeek(&probe, &packet) == 1 && packet.bytes >= 7 &&
                                    std::memcmp(packet.packet, "\x80theora", 7) == 0;
                ogg_stream_clear(&probe);
                if (theora) {
                    error = "damaged Theora headers";
                    return false;
                }
            }
            continue;
        }
        // Every stream starts before any data page: a file whose streams have all begun without Theora has none.
        if (!s.streamOpen) {
            error = "no Theora stream";
            return false;
        }
        // Pages of other streams in the file are ignored.
        if (ogg_page_serialno(&s.page) != s.serial)
            continue;
        ogg_stream_pagein(&s.stream, &s.page);
        for (;;) {
            const int peeked = ogg_stream_packetpeek(&s.stream, &packet);
            if (peeked == 0)
                break;
            if (peeked < 0) {
                // A negative peek marks a gap, which is taken out so the following packets can be
                // read.
                ogg_stream_packetout(&s.stream, &packet);
                continue;
            }
            // A positive result is another header. Zero means the headers are complete and this
            // packet is the first picture.
            const int result = th_decode_headerin(&s.info, &s.comment, &s.setup, &packet);
            if (result > 0) {
                ogg_stream_packetout(&s.stream, &packet);
                continue;
            }
            if (result < 0) {
                error = "damaged Theora headers";
                return false;
            }
            // The first picture packet stays queued for DecodeFrame.
            const th_info& info = s.info;
            // The picture must be non-empty, lie inside the coded frame, and not exceed
            // kMaxPixels.
            if (info.pic_width == 0 || info.pic_height == 0 || info.pic_x + info.pic_width > info.frame_width ||
                info.pic_y + info.pic_height > info.frame_height ||
                long(info.pic_width) * long(info.pic_height) > kMaxPixels) {
                error = "unsupported picture size " + std::to_string(info.pic_width) + "x" +
                        std::to_string(info.pic_height);
                return false;
            }
            if (info.fps_numerator == 0 || info.fps_denominator == 0) {
                error = "zero frame rate";
                return false;
            }
            if (info.pixel_fmt != TH_PF_420 && info.pixel_fmt != TH_PF_422 && info.pixel_fmt != TH_PF_444) {
                error = "unknown pixel format";
                return false;
            }
            s.decoder = th_decode_alloc(&s.info, s.setup);
            if (!s.decoder) {
                error = "the decoder rejects the headers";
                return false;
            }
            _width = int(info.pic_width);
            _height = int(info.pic_height);
            _fps = double(info.fps_numerator) / double(info.fps_denominator);
            // ScanDuration moves the source, then puts it back where header reading stopped.
            ScanDuration();
            return true;
        }
    }
}

void TheoraDecoder::ScanDuration()
{
    State& s = *_state;
    const std::uint64_t resume = _source->Tell();
    const std::uint64_t size = _source->Size();
    ogg_int64_t last = -1;
    // The loop stops on the first window that yields a granule position, when the window covers
    // the whole file, or when it reaches the limit.
    for (std::uint64_t window = 65536; last < 0; window *= 2) {
        const std::uint64_t start = size > window ? size - window : 0;
        _source->Seek(start);
        // A separate sync state leaves the main one, with its buffered bytes, untouched.
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        ogg_page page;
        for (;;) {
            const int result = ogg_sync_pageout(&sync, &page);
            if (result > 0) {
                // Later pages overwrite earlier ones, so the last granule position of the stream
                // in the window is kept.
                if (ogg_page_serialno(&page) == s.serial && ogg_page_granulepos(&page) >= 0)
                    last = ogg_page_granulepos(&page);
                continue;
            }
            // A window starts mid-page, so the first bytes are skipped up to a capture pattern.
            if (result < 0)
                continue;
            char* buffer = ogg_sync_buffer(&sync, kReadChunk);
            const int got = buffer ? _source->Read(buffer, kReadChunk) : 0;
            if (got <= 0)
                break;
            ogg_sync_wrote(&sync, std::min(got, kReadChunk));
        }
        ogg_sync_clear(&sync);
        if (start == 0 || window >= kDurationSearchLimit)
            break;
    }
    if (last >= 0) {
        // th_granule_frame gives a zero-based frame index. For example, index 299 at 30 fps gives
        // 300 frames, or 10.0 seconds. With no granule found the duration is left as it was.
        const ogg_int64_t frames = th_granule_frame(s.decoder, last) + 1;
        _duration = frames > 0 ? double(frames) / _fps : 0.0;
    }
    // The main sync state already holds the bytes read before the scan, so reading must go on from
    // exactly there.
    _source->Seek(resume);
}

bool TheoraDecoder::DecodeFrame(unsigned char* buffer, int stride)
{
    State& s = *_state;
    ogg_packet packet;
    for (;;) {
        const int result = ogg_stream_packetout(&s.stream, &packet);
        // The lost data is skipped, and the next call returns the packets that follow it.
        if (result < 0)
            continue;  // a lost page: decoding goes on with what follows
        if (result == 0) {
            if (!NextPage())
                return false;
            if (ogg_page_serialno(&s.page) == s.serial)
                ogg_stream_pagein(&s.stream, &s.page);
            continue;
        }
        // Header packets come round again after a rewind.
        if (packet.bytes > 0 && (packet.packet[0] & 0x80))
            continue;
        const int decoded = th_decode_packetin(s.decoder, &packet, nullptr);
        // TH_DUPFRAME repeats the previous picture, which is still written out. Other failures are
        // counted and the next packet is tried.
        if (decoded != 0 && decoded != TH_DUPFRAME) {
            ++_badPackets;
            continue;
        }
        th_ycbcr_buffer planes;
        if (th_decode_ycbcr_out(s.decoder, planes) != 0) {
            ++_badPackets;
            continue;
        }
        const th_info& info = s.info;
        // The decoded planes must cover the picture area, or the row reads below would run past
        // them.
        if (planes[0].width < int(info.pic_x + info.pic_width) || planes[0].height < int(info.pic_y + info.pic_height)) {
            ++_badPackets;
            continue;
        }
        // 4:2:2 halves chroma across only and 4:2:0 halves it both ways. For example, frame column
        // 5 reads chroma column 2.
        const bool subX = info.pixel_fmt != TH_PF_444;
        const bool subY = info.pixel_fmt == TH_PF_420;
        const ColourTables& t = Tables();
        for (int row = 0; row < _height; ++row) {
            const int fy = int(info.pic_y) + row;
            const unsigned char* luma = planes[0].data + std::ptrdiff_t(fy) * planes[0].stride;
            const unsigned char* cb = planes[1].data + std::ptrdiff_t(fy >> (subY ? 1 : 0)) * planes[1].stride;
            const unsigned char* cr = planes[2].data + std::ptrdiff_t(fy >> (subY ? 1 : 0)) * planes[2].stride;
            // The stride counts pixels, so each output row is stride * 4 bytes apart.
            unsigned char* out = buffer + std::size_t(row) * std::size_t(stride) * 4;
            for (int col = 0; col < _width; ++col) {
                const int fx = int(info.pic_x) + col;
                const int cx = subX ? fx >> 1 : fx;
                const int y = t.y[luma[fx]];
                const int u = cb[cx];
                const int v = cr[cx];
                out[0] = Clamp(y + t.bFromCb[u]);
                out[1] = Clamp(y + t.gFromCb[u] + t.gFromCr[v]);
                out[2] = Clamp(y + t.rFromCr[v]);
                out[3] = 255;
                out += 4;
            }
        }
        return true;
    }
}

void TheoraDecoder::Rewind()
{
    State& s = *_state;
    // The reads start again at byte 0 with empty sync and stream states, which still accept the
    // same serial number.
    _source->Seek(0);
    ogg_sync_reset(&s.sync);
    ogg_stream_reset(&s.stream);
    // A fresh decoder drops the old reference frames. The header packets read again are skipped in
    // DecodeFrame by their high bit.
    th_decode_free(s.decoder);
    s.decoder = th_decode_alloc(&s.info, s.setup);
}
