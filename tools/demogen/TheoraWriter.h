#pragma once

#include <functional>
#include <vector>

// Encodes synthetic Ogg Theora clips: the demo's videos and the fixtures of the player's tests.
struct TheoraWriterOptions {
    int width = 320;
    int height = 240;
    int fpsNumerator = 25;
    int fpsDenominator = 1;
    int quality = 48;  // 0..63
    // A second, non-video stream whose pages are interleaved with the pictures (as a sound track's are).
    bool extraStream = false;
};

// Fills one picture: width x height pixels of 4 bytes B,G,R,A, rows top first.
using FramePainter = std::function<void(int frame, std::vector<unsigned char>& bgra)>;

// The whole file in memory; empty when the encoder refuses the options.
std::vector<unsigned char> EncodeTheoraVideo(const TheoraWriterOptions& options, int frameCount,
                                             const FramePainter& paint);

// An Ogg file with a single stream that is not Theora.
std::vector<unsigned char> EncodeOggWithoutVideo();

// Eight vertical colour bars (white, yellow, cyan, green, magenta, red, blue, black) that move 4 pixels
// to the left per frame.
void PaintMovingBars(int frame, int width, int height, std::vector<unsigned char>& bgra);
// The colour of the bars at column x of frame, as B,G,R.
void MovingBarColour(int frame, int x, int width, unsigned char bgr[3]);
