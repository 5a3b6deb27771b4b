#include "platform/video/TheoraVideoManager.h"

#include "platform/video/TheoraDecoder.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <thread>

namespace {

// Threads that run the managers' workers and wait, parked, for the next manager: a thread start and end
// per video cost about as much as decoding a dozen small pictures on a busy machine. Never destroyed:
// a thread may still be parked while the process exits.
class ParkedThreads {
public:
    static ParkedThreads& Shared()
    {
        static ParkedThreads* threads = new ParkedThreads;
        return *threads;
    }

    // Runs the job on a parked thread, or on a new one when none is parked.
    void Run(std::function<void()> job)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _jobs.push_back(std::move(job));
        if (_parked > 0) {
            --_parked;
            _wake.notify_one();
        } else {
            std::thread(&ParkedThreads::Park, this).detach();
        }
    }

private:
    void Park()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return !_jobs.empty(); });
            std::function<void()> job = std::move(_jobs.front());
            _jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
            ++_parked;
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    int _parked = 0;  // waiting and not yet promised a job
};

} // namespace

TheoraVideoManager::TheoraVideoManager(int workerThreads, LogFunction log)
    : _log(std::move(log)), _workers(std::clamp(workerThreads, 1, 8))
{
}

TheoraVideoManager::~TheoraVideoManager()
{
    StopWorkers();
    for (TheoraVideoClip* clip : _clips)
        delete clip;
}

void TheoraVideoManager::StopWorkers()
{
    std::unique_lock<std::mutex> lock(_mutex);
    _stopping = true;
    _frames.notify_all();
    _idle.wait(lock, [this] { return _running == 0; });
    _workers = 0;
}

int TheoraVideoManager::GetNumWorkerThreads() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _workers;
}

void TheoraVideoManager::Log(const std::string& text) const
{
    if (_log)
        _log(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

TheoraVideoClip* TheoraVideoManager::CreateVideoClip(TheoraDataSource* source, TheoraOutputMode mode,
                                                     int numPrecachedFrames)
{
    std::unique_ptr<TheoraDataSource> owned(source);
    const std::string name = owned ? owned->Name() : std::string();
    if (mode != TH_BGRA) {
        Log("Video \"" + name + "\": unsupported output mode " + std::to_string(int(mode)));
        return nullptr;
    }
    std::string error;
    std::unique_ptr<TheoraDecoder> decoder = TheoraDecoder::Open(std::move(owned), error);
    if (!decoder) {
        Log("Video \"" + name + "\": " + error);
        return nullptr;
    }
    auto* clip = new TheoraVideoClip(*this, std::move(decoder), std::clamp(numPrecachedFrames, 1, 256));
    std::lock_guard<std::mutex> lock(_mutex);
    _clips.push_back(clip);
    WakeWorkers(_workers);
    return clip;
}

void TheoraVideoManager::DestroyVideoClip(TheoraVideoClip* clip)
{
    if (!clip)
        return;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        const auto it = std::find(_clips.begin(), _clips.end(), clip);
        if (it == _clips.end())
            return;
        clip->_removed = true;
        _idle.wait(lock, [clip] { return !clip->_busy; });
        _clips.erase(std::find(_clips.begin(), _clips.end(), clip));
    }
    delete clip;
}

void TheoraVideoManager::Update(float seconds)
{
    std::vector<std::string> reports;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (TheoraVideoClip* clip : _clips) {
            if (!clip->_paused)
                clip->_time += double(seconds);
            // The count is only read here while the worker does not hold the clip.
            if (!clip->_busy) {
                const long bad = clip->_decoder->GetBadPackets();
                if (bad > clip->_badPacketsSeen) {
                    reports.push_back("Video \"" + clip->_name + "\": " + std::to_string(bad - clip->_badPacketsSeen) +
                                      " damaged packets skipped");
                    clip->_badPacketsSeen = bad;
                }
            }
        }
    }
    for (const std::string& report : reports)
        Log(report);
}

int TheoraVideoManager::GetNumClips() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return int(_clips.size());
}

TheoraVideoClip* TheoraVideoManager::PickClip()
{
    // Round robin, so that one clip cannot starve another.
    for (std::size_t i = 0; i < _clips.size(); ++i) {
        TheoraVideoClip* clip = _clips[(_nextClip + i) % _clips.size()];
        if (clip->NeedsWork()) {
            _nextClip = (_nextClip + i + 1) % _clips.size();
            return clip;
        }
    }
    return nullptr;
}

void TheoraVideoManager::WakeWorkers(int count)
{
    for (; count > 0 && _running < _workers && !_stopping; --count) {
        ++_running;
        ParkedThreads::Shared().Run([this] { WorkerLoop(); });
    }
}

void TheoraVideoManager::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        TheoraVideoClip* clip = PickClip();
        if (!clip)
            break;  // parked until a clip needs decoding again: nothing to wake when the manager stops
        clip->_busy = true;
        clip->DoWork(lock);
        clip->_busy = false;
        _idle.notify_all();
    }
    // The manager may be gone as soon as the lock is released.
    --_running;
    _idle.notify_all();
}
