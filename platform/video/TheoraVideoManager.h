#pragma once

#include "platform/video/TheoraDataSource.h"
#include "platform/video/TheoraVideoClip.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Owns the clips and the workers that decode them ahead. A worker runs on a thread of the process that
// outlives the manager and is parked whenever no clip needs decoding, so that opening a video starts no
// thread and closing one wakes none. Stopping waits for running workers to leave after their current
// picture; nothing waits on anything but a picture being finished.
class TheoraVideoManager {
public:
    using LogFunction = std::function<void(const std::string&)>;

    // Errors go to log (standard error without one).
    explicit TheoraVideoManager(int workerThreads = 1, LogFunction log = nullptr);
    ~TheoraVideoManager();
    TheoraVideoManager(const TheoraVideoManager&) = delete;
    TheoraVideoManager& operator=(const TheoraVideoManager&) = delete;

    // Reads the headers at once. The clip takes the source whatever happens; null (with an error line)
    // when it holds no playable Theora stream. Starts running (not paused), its clock at 0.
    TheoraVideoClip* CreateVideoClip(TheoraDataSource* source, TheoraOutputMode mode = TH_BGRA,
                                     int numPrecachedFrames = 16);
    // Waits for the worker to leave the clip, then deletes it with its source.
    void DestroyVideoClip(TheoraVideoClip* clip);
    // Advances the clock of every running clip, and reports damaged data found since.
    void Update(float seconds);

    // Waits for the workers to leave after their current picture; the clips stay, with the frames already
    // decoded. For shutdown, before the files the clips read from go away.
    void StopWorkers();

    int GetNumWorkerThreads() const;
    int GetNumClips() const;

private:
    friend class TheoraVideoClip;
    // With the lock held, when a clip may need decoding: up to count more workers run, within the number.
    void WakeWorkers(int count);
    // Decodes while a clip needs it, then gives its thread back.
    void WorkerLoop();
    TheoraVideoClip* PickClip();
    void Log(const std::string& text) const;

    LogFunction _log;
    mutable std::mutex _mutex;
    std::condition_variable _idle;  // a worker put a clip down, or left
    std::condition_variable _frames;  // a clip queued a frame or reached its end, or the workers stop
    std::vector<TheoraVideoClip*> _clips;
    std::size_t _nextClip = 0;
    bool _stopping = false;
    int _workers = 0;  // not stopped
    int _running = 0;  // inside WorkerLoop, or handed to a thread for it
};
