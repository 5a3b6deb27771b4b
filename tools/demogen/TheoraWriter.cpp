/*
 * Produces Ogg files for video tests. EncodeTheoraVideo asks a painter for each frame as BGRA
 * pixels, converts them to 4:2:0 YCbCr and encodes them with libtheora. It can also interleave a
 * second logical stream of small marker packets. PaintMovingBars and MovingBarColour form a
 * ready-made painter of eight vertical colour bars that slide 4 pixels per frame.
 * EncodeOggWithoutVideo writes only the marker stream. Pages are appended as each stream yields
 * them, so marker pages sit between video pages.
 */
#include "tools/demogen/TheoraWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cstring>

namespace {

// Colours stored in blue, green, red order, the order the BGRA frames use.
constexpr unsigned char kBars[8][3] = {
    {255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
    {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0},
};

void AppendPage(std::vector<unsigned char>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// With flush, every buffered packet is forced onto pages, partial ones included; without it, only
// full pages come out.
void Drain(std::vector<unsigned char>& out, ogg_stream_state& stream, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        AppendPage(out, page);
}

// Rounds to the nearest value and saturates at 0 and 255.
unsigned char Byte(double value)
{
    return static_cast<unsigned char>(std::clamp(value + 0.5, 0.0, 255.0));
}

// A packet of the non-video stream.
void PutExtraPacket(ogg_stream_state& stream, long number, bool first, bool last)
{
    unsigned char bytes[16] = {'e', 'x', 't', 'r', 'a'};
    bytes[5] = static_cast<unsigned char>(number);
    ogg_packet packet{};
    packet.packet = bytes;
    packet.bytes = sizeof bytes;
    packet.b_o_s = first ? 1 : 0;
    packet.e_o_s = last ? 1 : 0;
    packet.granulepos = number;
    packet.packetno = number;
    ogg_stream_packetin(&stream, &packet);
}

} // namespace

void MovingBarColour(int frame, int x, int width, unsigned char bgr[3])
{
    // Bars are an eighth of the width (at least 1 pixel), and adding 4 pixels per frame slides
    // them left. For width 320, frame 5 and x 30: (30 + 20) / 40 = 1, the second colour.
    const int barWidth = std::max(1, width / 8);
    const int index = ((x + frame * 4) / barWidth) % 8;
    std::memcpy(bgr, kBars[index], 3);
}

void PaintMovingBars(int frame, int width, int height, std::vector<unsigned char>& bgra)
{
    // Resizes the caller's buffer to width × height × 4 and fills every pixel with alpha 255.
    bgra.resize(std::size_t(width) * height * 4);
    for (int x = 0; x < width; ++x) {
        unsigned char bgr[3];
        MovingBarColour(frame, x, width, bgr);
        for (int y = 0; y < height; ++y) {
            unsigned char* p = &bgra[(std::size_t(y) * width + x) * 4];
            p[0] = bgr[0];
            p[1] = bgr[1];
            p[2] = bgr[2];
            p[3] = 255;
        }
    }
}

std::vector<unsigned char> EncodeTheoraVideo(const TheoraWriterOptions& options, int frameCount,
                                             const FramePainter& paint)
{
    std::vector<unsigned char> out;
    const int w = options.width;
    const int h = options.height;
    // A zero or negative size gives an empty result.
    if (w <= 0 || h <= 0)
        return out;

    th_info info;
    th_info_init(&info);
    // Theora codes 16-pixel macroblocks, so the frame is rounded up and the picture fields mark
    // the visible part. For example, 100 × 60 becomes 112 × 64.
    info.frame_width = (w + 15) & ~15;
    info.frame_height = (h + 15) & ~15;
    info.pic_width = w;
    info.pic_height = h;
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = options.fpsNumerator;
    info.fps_denominator = options.fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // A bitrate of 0 leaves the encoder driven by quality alone.
    info.target_bitrate = 0;
    info.quality = options.quality;
    // The low 6 bits of each granule position count frames since the last keyframe.
    info.keyframe_granule_shift = 6;
    const int fw = int(info.frame_width);
    const int fh = int(info.frame_height);
    th_enc_ctx* encoder = th_encode_alloc(&info);
    // fw and fh were read before info is cleared.
    th_info_clear(&info);
    if (!encoder)
        return out;

    ogg_stream_state video;
    // The two streams get different serial numbers so they can be told apart within the file.
    ogg_stream_init(&video, 0x7e0);
    ogg_stream_state extra;
    ogg_stream_init(&extra, 0x5a1);
    long extraNumber = 0;
    // The marker stream's first page comes before the video headers, so it opens the file.
    if (options.extraStream) {
        PutExtraPacket(extra, extraNumber++, true, false);
        Drain(out, extra, true);
    }

    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool firstHeader = true;
    // The identification header gets a page of its own; the other headers are flushed after the
    // loop, before any frame data.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&video, &packet);
        if (firstHeader)  // the identification header has a page of its own
            Drain(out, video, true);
        firstHeader = false;
    }
    th_comment_clear(&comment);
    Drain(out, video, true);

    const int cw = fw / 2;
    const int ch = fh / 2;
    // The padding beyond the picture stays black (luma 16, neutral chroma 128), because each frame
    // only writes the picture area.
    std::vector<unsigned char> luma(std::size_t(fw) * fh, 16);
    std::vector<unsigned char> cb(std::size_t(cw) * ch, 128);
    std::vector<unsigned char> cr(std::size_t(cw) * ch, 128);
    std::vector<unsigned char> bgra;
    for (int frame = 0; frame < frameCount; ++frame) {
        // Cleared before each paint, so pixels the painter leaves untouched come out black.
        bgra.assign(std::size_t(w) * h * 4, 0);
        paint(frame, bgra);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = &bgra[(std::size_t(y) * w + x) * 4];
                // Studio-range BT.601 luma from p[2], p[1], p[0] as R, G, B; white gives 16 + 219
                // = 235.
                luma[std::size_t(y) * fw + x] = Byte(16 + 0.257 * p[2] + 0.504 * p[1] + 0.098 * p[0]);
            }
        // Each chroma sample averages a 2 × 2 block; at an odd right or bottom edge, the clamped
        // coordinates repeat the last column or row.
        for (int y = 0; y < (h + 1) / 2; ++y)
            for (int x = 0; x < (w + 1) / 2; ++x) {
                double r = 0, g = 0, b = 0;
                int n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int sx = std::min(w - 1, 2 * x + dx);
                        const int sy = std::min(h - 1, 2 * y + dy);
                        const unsigned char* p = &bgra[(std::size_t(sy) * w + sx) * 4];
                        b += p[0];
                        g += p[1];
                        r += p[2];
                        ++n;
                    }
                r /= n;
                g /= n;
                b /= n;
                cb[std::size_t(y) * cw + x] = Byte(128 - 0.148 * r - 0.291 * g + 0.439 * b);
                cr[std::size_t(y) * cw + x] = Byte(128 + 0.439 * r - 0.368 * g - 0.071 * b);
            }
        th_ycbcr_buffer planes;
        planes[0] = {fw, fh, fw, luma.data()};
        planes[1] = {cw, ch, cw, cb.data()};
        planes[2] = {cw, ch, cw, cr.data()};
        // If a frame is refused, encoding stops and the file closes with the frames written so
        // far.
        if (th_encode_ycbcr_in(encoder, planes) != 0)
            break;
        const bool last = frame == frameCount - 1;
        // On the last frame the flag tells the encoder that no more frames follow.
        while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0)
            ogg_stream_packetin(&video, &packet);
        Drain(out, video, false);
        // A marker packet follows every eighth frame and is flushed at once.
        if (options.extraStream && frame % 8 == 7) {
            PutExtraPacket(extra, extraNumber++, false, false);
            Drain(out, extra, true);
        }
    }
    // Flushes the video's last partial page before the closing marker.
    Drain(out, video, true);
    if (options.extraStream) {
        // The final marker carries the end-of-stream flag.
        PutExtraPacket(extra, extraNumber++, false, true);
        Drain(out, extra, true);
    }
    ogg_stream_clear(&video);
    ogg_stream_clear(&extra);
    th_encode_free(encoder);
    return out;
}

// Six marker packets, the first opening the stream and the last closing it, each flushed onto its
// own page.
std::vector<unsigned char> EncodeOggWithoutVideo()
{
    std::vector<unsigned char> out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5a1);
    for (long i = 0; i < 6; ++i) {
        PutExtraPacket(stream, i, i == 0, i == 5);
        Drain(out, stream, true);
    }
    ogg_stream_clear(&stream);
    return out;
}
