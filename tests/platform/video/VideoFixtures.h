#pragma once

#include "platform/video/TheoraVideoManager.h"
#include "tools/demogen/TheoraWriter.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace videotest {

inline std::vector<unsigned char> BarsClip(int width, int height, int frames, int fps = 25, bool extra = false)
{
    TheoraWriterOptions options;
    options.width = width;
    options.height = height;
    options.fpsNumerator = fps;
    options.extraStream = extra;
    return EncodeTheoraVideo(options, frames, [&](int frame, std::vector<unsigned char>& bgra) {
        PaintMovingBars(frame, width, height, bgra);
    });
}

// Top half red, bottom half blue: shows which way up the rows come.
inline std::vector<unsigned char> SplitClip(int width, int height, int frames)
{
    TheoraWriterOptions options;
    options.width = width;
    options.height = height;
    return EncodeTheoraVideo(options, frames, [&](int, std::vector<unsigned char>& bgra) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char* p = &bgra[(std::size_t(y) * width + x) * 4];
                const bool top = y < height / 2;
                p[0] = top ? 0 : 255;
                p[1] = 0;
                p[2] = top ? 255 : 0;
                p[3] = 255;
            }
    });
}

// Polls until the condition holds; false after the timeout (a hung worker fails the test, never the run).
template <class Condition>
bool WaitFor(Condition condition, int milliseconds = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Plays the clip to its end without dropping a frame: the clock moves half a frame at a time and each
// frame is taken as soon as it is due. The frame numbers seen, in order; stops after limit frames.
inline std::vector<long> PlayAll(TheoraVideoManager& manager, TheoraVideoClip& clip, int limit = 100000)
{
    std::vector<long> numbers;
    const float step = 0.5f / clip.GetFPS();
    while (int(numbers.size()) < limit) {
        if (!clip.WaitForFrame(10.0))
            break;  // done, or a hung worker: the test fails, never the run
        TheoraVideoFrame* frame = clip.GetNextFrame();
        for (int i = 0; !frame && i < 8; ++i) {
            manager.Update(step);
            frame = clip.GetNextFrame();
        }
        if (!frame)
            break;
        numbers.push_back(frame->GetFrameNumber());
        clip.PopFrame();
    }
    return numbers;
}

inline int Distance(const unsigned char* bgra, const unsigned char bgr[3])
{
    int worst = 0;
    for (int i = 0; i < 3; ++i)
        worst = std::max(worst, std::abs(int(bgra[i]) - int(bgr[i])));
    return worst;
}

} // namespace videotest
