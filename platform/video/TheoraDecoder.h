#pragma once

#include "platform/video/TheoraDataSource.h"

#include <memory>
#include <string>

// The Ogg demultiplexer and Theora decoder of one clip, with the colour conversion to B,G,R,A. Other
// streams of the file (sound, skeleton) are skipped. Not thread-safe: one thread at a time uses it.
class TheoraDecoder {
public:
    // Largest picture accepted, in pixels: a damaged header cannot make the queue allocate gigabytes.
    static constexpr long kMaxPixels = 4096L * 4096L;

    // Reads the headers; null with the reason in error when the data is no playable Theora stream.
    static std::unique_ptr<TheoraDecoder> Open(std::unique_ptr<TheoraDataSource> source, std::string& error);
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Decodes the next picture into buffer (height rows of stride pixels); false at the end of the data.
    bool DecodeFrame(unsigned char* buffer, int stride);
    // Back to the first picture.
    void Rewind();

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    double GetFPS() const { return _fps; }
    // Seconds up to the end of the last picture the file's pages announce; 0 when none does.
    double GetDuration() const { return _duration; }
    // Packets the decoder rejected so far (damaged data); they are skipped.
    long GetBadPackets() const { return _badPackets; }
    const std::string& GetName() const { return _name; }

private:
    struct State;
    explicit TheoraDecoder(std::unique_ptr<TheoraDataSource> source);
    bool ReadHeaders(std::string& error);
    bool NextPage();
    void ScanDuration();

    std::unique_ptr<TheoraDataSource> _source;
    std::unique_ptr<State> _state;
    std::string _name;
    int _width = 0;
    int _height = 0;
    double _fps = 0.0;
    double _duration = 0.0;
    long _badPackets = 0;
};
