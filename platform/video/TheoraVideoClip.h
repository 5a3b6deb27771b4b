#pragma once

#include "platform/video/FrameQueue.h"

#include <memory>
#include <mutex>
#include <string>

class TheoraDecoder;
class TheoraVideoManager;

// Pixel layouts a clip can hand out; the game's textures take B,G,R,A.
enum TheoraOutputMode { TH_BGRA = 5 };

// One video being played: the manager's worker decodes it ahead into a bounded queue of frames; the main
// thread runs its clock, takes the frame that is due and releases it. Every operation is for the main
// thread; they lock the manager's mutex, which the worker holds only between pictures.
class TheoraVideoClip {
public:
    TheoraVideoClip(const TheoraVideoClip&) = delete;
    TheoraVideoClip& operator=(const TheoraVideoClip&) = delete;

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    // Pixels from one row's start to the next one's: the width, as rows are never padded.
    int GetStride() const { return _stride; }
    float GetFPS() const { return float(_fps); }
    float GetDuration() const { return float(_duration); }
    const std::string& GetName() const { return _name; }

    // At its end the clip starts again, its clock running on.
    void SetAutoRestart(bool restart);
    bool GetAutoRestart() const;
    void Play();
    void Pause();
    bool IsPaused() const;
    // Seconds on the clip's clock.
    float GetTimePosition() const;

    // The newest frame whose time has come (older due ones are dropped), or null. It stays valid and
    // at the front until PopFrame or Restart.
    TheoraVideoFrame* GetNextFrame();
    void PopFrame();
    // From the start: the queued frames are dropped, the clock returns to 0; paused stays paused.
    void Restart();
    // The end of the stream was decoded and no frame is waiting; never with automatic restart.
    bool IsDone() const;

    int GetNumReadyFrames() const;
    // Blocks until frames are queued, the clip is done or the workers stop, at most `seconds`; true when a
    // frame is queued. The worker hands frames over a quarter of the queue at a time, so a waiting caller
    // may get its first frame a few pictures later. For callers outside the game's frame loop (tools, tests,
    // benchmarks), which would otherwise poll: the game never waits for a frame.
    bool WaitForFrame(double seconds);
    int GetNumPrecachedFrames() const { return _queue.Capacity(); }

private:
    friend class TheoraVideoManager;
    TheoraVideoClip(TheoraVideoManager& manager, std::unique_ptr<TheoraDecoder> decoder, int precached);
    ~TheoraVideoClip();

    // Worker side, called with the manager's lock held (and released around the decoding itself).
    bool NeedsWork() const;
    void DoWork(std::unique_lock<std::mutex>& lock);

    TheoraVideoManager& _manager;
    std::unique_ptr<TheoraDecoder> _decoder;  // the worker's while busy; nobody else's once the clip is made
    std::string _name;
    int _width = 0;
    int _height = 0;
    int _stride = 0;
    double _fps = 0.0;
    double _duration = 0.0;

    // Guarded by the manager's mutex.
    FrameQueue _queue;
    int _handOver = 1;  // ready frames that wake a waiting taker; set once
    double _time = 0.0;
    bool _paused = false;
    bool _autoRestart = false;
    bool _endOfStream = false;
    bool _rewindPending = false;
    bool _busy = false;
    bool _removed = false;
    unsigned _generation = 0;  // a restart makes a picture decoded before it stale
    long _passFrames = 0;      // pictures decoded since the last rewind
    long _earlierFrames = 0;   // pictures of the passes before (automatic restart)
    long _badPacketsSeen = 0;  // reported so far
};
