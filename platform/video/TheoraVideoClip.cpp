#include "platform/video/TheoraVideoClip.h"

#include "platform/video/TheoraDecoder.h"
#include "platform/video/TheoraVideoManager.h"

#include <algorithm>
#include <chrono>
#include <mutex>

TheoraVideoClip::TheoraVideoClip(TheoraVideoManager& manager, std::unique_ptr<TheoraDecoder> decoder, int precached)
    : _manager(manager),
      _decoder(std::move(decoder)),
      _name(_decoder->GetName()),
      _width(_decoder->GetWidth()),
      _height(_decoder->GetHeight()),
      _stride(_width),
      _fps(_decoder->GetFPS()),
      _duration(_decoder->GetDuration()),
      _queue(precached, std::size_t(_stride) * std::size_t(_height) * 4),
      _handOver(std::max(1, _queue.Capacity() / 4))
{
}

TheoraVideoClip::~TheoraVideoClip() = default;

void TheoraVideoClip::SetAutoRestart(bool restart)
{
    std::lock_guard<std::mutex> lock(_manager._mutex);
    _autoRestart = restart;
    // A clip that already ran out starts again.
    if (restart && _endOfStream) {
        _endOfStream = false;
        _rewindPending = true;
        _earlierFrames += _passFrames;
        _passFrames = 0;
        _manager.WakeWorkers(1);
    }
}

bool TheoraVideoClip::GetAutoRestart() const
{
    std::lock_guard<std::mutex> lock(_manager._mutex);
    return _autoRestart;
}

void TheoraVideoClip::Play()
{
    std::lock_guard<std::mutex> lock(_manager._mutex);
    _paused = false;
}

void TheoraVideoClip::Pause()
{
    std::lock_guard<std::mutex> lock(_manager._mutex);
    _paused = true;
}

bool TheoraVideoClip::IsPaused() const
{
    std::lock_guard<std::mutex> lock(_manager._mutex);
    return _paused;
}

float TheoraVideoClip::GetTimePosition() const
{
    std::lock_guard<std::mutex> lock(_manager._mutex);
    return float(_time);
}

TheoraVideoFrame* TheoraVideoClip::GetNextFrame()
{
    std::lock_guard<std::mutex> lock(_manager._mutex);
    bool dropped = false;
    // Late frames give way to the newest one that is due.
    while (_queue.Second() && _queue.Second()->_time <= _time) {
        _queue.PopFront();
        dropped = true;
    }
    if (dropped)
        _manager.WakeWorkers(1);
    TheoraVideoFrame* front = _queue.Front();
    return front && front->_time <= _time ? front : nullptr;
}

void TheoraVideoClip::PopFrame()
{
    std::lock_guard<std::mutex> lock(_manager._mutex);
    _queue.PopFront();
    _manager.WakeWorkers(1);
}

void TheoraVideoClip::Restart()
{
    std::lock_guard<std::mutex> lock(_manager._mutex);
    ++_generation;
    _queue.DropReady();
    _time = 0.0;
    _endOfStream = false;
    _rewindPending = true;
    _passFrames = 0;
    _earlierFrames = 0;
    _manager.WakeWorkers(1);
}

bool TheoraVideoClip::IsDone() const
{
    std::lock_guard<std::mutex> lock(_manager._mutex);
    return _endOfStream && _queue.ReadyCount() == 0;
}

int TheoraVideoClip::GetNumReadyFrames() const
{
    std::lock_guard<std::mutex> lock(_manager._mutex);
    return _queue.ReadyCount();
}

bool TheoraVideoClip::WaitForFrame(double seconds)
{
    std::unique_lock<std::mutex> lock(_manager._mutex);
    _manager._frames.wait_for(lock, std::chrono::duration<double>(seconds), [this] {
        return _queue.ReadyCount() > 0 || _endOfStream || _manager._stopping;
    });
    return _queue.ReadyCount() > 0;
}

bool TheoraVideoClip::NeedsWork() const
{
    return !_busy && !_removed && (_rewindPending || (!_endOfStream && _queue.FreeCount() > 0));
}

void TheoraVideoClip::DoWork(std::unique_lock<std::mutex>& lock)
{
    if (_rewindPending) {
        _rewindPending = false;
        lock.unlock();
        _decoder->Rewind();
        lock.lock();
        return;
    }
    TheoraVideoFrame* frame = _queue.Claim();
    if (!frame)
        return;
    const unsigned generation = _generation;
    lock.unlock();
    bool decoded = false;
    try {
        decoded = _decoder->DecodeFrame(frame->GetBuffer(), _stride);
    } catch (...) {
        decoded = false;  // out of memory inside a read: the clip ends here
    }
    lock.lock();
    if (generation != _generation) {
        _queue.Return(frame);  // restarted meanwhile
        return;
    }
    if (!decoded) {
        _queue.Return(frame);
        // A pass without a single picture would rewind for ever.
        if (_autoRestart && _passFrames > 0) {
            _earlierFrames += _passFrames;
            _passFrames = 0;
            _rewindPending = true;
        } else {
            _endOfStream = true;
            _manager._frames.notify_all();
        }
        return;
    }
    frame->_number = _earlierFrames + _passFrames;
    frame->_time = double(frame->_number) / _fps;
    ++_passFrames;
    _queue.Publish(frame);
    // A taker waits only on an empty queue, and is woken once a quarter of the queue is ready (or at the
    // end) rather than for every frame: waking a thread costs the worker about a twentieth of a small
    // picture's decoding, and the taker's wake-ups run beside it.
    if (_queue.ReadyCount() == _handOver)
        _manager._frames.notify_all();
}
