#include "platform/video/TheoraVideoManager.h"

#include "platform/video/TheoraDecoder.h"

#include <algorithm>
#include <cstdio>
#include <memory>

TheoraVideoManager::TheoraVideoManager(int workerThreads, LogFunction log) : _log(std::move(log))
{
    const int count = std::clamp(workerThreads, 1, 8);
    for (int i = 0; i < count; ++i)
        _workers.emplace_back(&TheoraVideoManager::WorkerLoop, this);
}

TheoraVideoManager::~TheoraVideoManager()
{
    StopWorkers();
    for (TheoraVideoClip* clip : _clips)
        delete clip;
}

void TheoraVideoManager::StopWorkers()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _work.notify_all();
    _frames.notify_all();
    for (std::thread& worker : _workers)
        worker.join();
    _workers.clear();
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
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _clips.push_back(clip);
    }
    _work.notify_all();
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

void TheoraVideoManager::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        TheoraVideoClip* clip = PickClip();
        if (!clip) {
            _work.wait(lock);
            continue;
        }
        clip->_busy = true;
        clip->DoWork(lock);
        clip->_busy = false;
        _idle.notify_all();
    }
}
