/*
 * Mixing and bookkeeping for samples, channels and streams. Game calls take the lock and edit the
 * sample, voice and stream tables, while Mix, run by the output, takes the same lock, zeroes the
 * buffer and adds each active voice and playing stream through MixWindow. MixWindow cuts the
 * output into runs whose interpolation pairs stay inside the frames in hand, and asks for more
 * frames when a run comes out empty. A voice reads its whole decoded sample and wraps its position
 * when looping; a stream reads a window that Refill slides forward. Opening, starting, pausing and
 * closing the output happen outside the lock.
 */
#include "platform/audio/Mixer.h"

#include "log/HtmlLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Audio {

namespace {

// A requested rate is clamped to these bounds in SetFrequency; 0 picks the source's own rate
// instead.
constexpr int kMinFreq = 100;
constexpr int kMaxFreq = 100000;
// LoadSample refuses a max of simultaneous plays outside 1..kMaxPlays.
constexpr DWORD kMaxPlays = 65535;
// Frames a stream decodes at a time on the output thread: several of the decoder's blocks, so that a refill
// comes once every few output callbacks.
constexpr std::size_t kStreamWindow = 8192;

// Output frames, at most `limit`, from `position` (ticks) on whose interpolation pair lies inside `count`
// frames: the pair of output frame k starts at source frame (position + k * freq) / kTicksPerFrame.
std::size_t FramesInside(std::int64_t position, int freq, std::size_t count, std::size_t limit)
{
    // Ticks of the last frame: a pair starting at frame f needs f < count - 1, so output frame k
    // fits while position + k * freq < end, giving ceil((end - position) / freq) frames. For
    // example, count 3, position 0 and freq 44100 give end 88200 and room 2: frames start at 0 and
    // 1, while frame 2 has no partner.
    const std::int64_t end = (static_cast<std::int64_t>(count) - 1) * kTicksPerFrame;
    // Fewer than two frames hold no pair.
    if (count < 2 || position >= end)
        return 0;
    const std::int64_t room = (end - position + freq - 1) / freq;
    // Capped by kMaxRun so that each kernel call stays within its limit.
    return static_cast<std::size_t>(std::min<std::int64_t>({room, static_cast<std::int64_t>(limit), kMaxRun}));
}

// Mixes from a window of frames until the output is full or the source ends (false), in runs that stay
// inside the window. next() moves to the following window when the interpolation pair runs past the
// current one.
template <class T, class Next>
bool MixWindow(int channels, const T* data, const std::size_t& count, std::int64_t& position, int freq,
               float gainLeft, float gainRight, float* out, std::size_t frames, Next&& next)
{
    for (std::size_t done = 0; done < frames;) {
        std::size_t run = FramesInside(position, freq, count, frames - done);
        // An empty run means the playhead has reached the window's end, so next() wraps or refills
        // before mixing goes on.
        if (run == 0) {
            if (!next())
                return false;
            run = FramesInside(position, freq, count, frames - done);
            // Still empty after next() means the source ends here rather than looping forever.
            if (run == 0)
                return false;
        }
        // At the output rate a whole-frame position stays whole, since each frame adds exactly
        // kTicksPerFrame, so the whole run can copy frames without interpolating.
        if (freq == kOutputRate && position % kTicksPerFrame == 0)
            MixAligned(data, channels, static_cast<std::size_t>(position / kTicksPerFrame), gainLeft, gainRight,
                       out + 2 * done, static_cast<int>(run));
        else
            MixInterpolated(data, count, channels, position, freq, gainLeft, gainRight, out + 2 * done,
                            static_cast<int>(run));
        // The advance is exact: a run of 512 at 22050 adds 11,289,600 ticks, which is 256 frames.
        position += static_cast<std::int64_t>(run) * freq;
        done += run;
    }
    return true;
}

} // namespace

Mixer::~Mixer()
{
    Free();
}

// A second Init, or one with no output, is refused. The output is kept even when Open fails, and
// _running stays false, so Mix gives silence until Start.
bool Mixer::Init(std::unique_ptr<Output> output)
{
    if (_initialised || !output)
        return false;
    const bool opened = output->Open(*this);
    std::lock_guard<std::mutex> guard(_lock);
    _output = std::move(output);
    _initialised = true;
    _running = false;
    return opened;
}

bool Mixer::Start()
{
    return SetRunning(true);
}

bool Mixer::Pause()
{
    return SetRunning(false);
}

bool Mixer::SetRunning(bool running)
{
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_initialised)
            return false;
        _running = running;
    }
    // Outside the lock: the output waits for its thread, which may be waiting for the lock.
    if (running)
        _output->Start();
    else
        _output->Pause();
    return true;
}

// Voices become free slots; streams only lose playing, so their window and position survive for a
// PlayStream without flush.
bool Mixer::Stop()
{
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_initialised)
            return false;
        _running = false;
        StopAllLocked();
    }
    _output->Pause();
    return true;
}

// The caller must hold _lock.
void Mixer::StopAllLocked()
{
    for (Voice& voice : _voices)
        voice.active = false;
    for (auto& entry : _streams)
        entry.second->playing = false;
}

// TakeOutput clears the flags under the lock first, so Mix is silent while the output closes. Only
// a call that held an output returns true.
bool Mixer::Free()
{
    std::unique_ptr<Output> output = TakeOutput();
    // Closed outside the lock: closing waits for the output thread, which may be waiting for the lock.
    if (output)
        output->Close();
    std::lock_guard<std::mutex> guard(_lock);
    _samples.clear();
    _streams.clear();
    _voices.clear();
    _voiceSlots.clear();
    return output != nullptr;
}

std::unique_ptr<Output> Mixer::TakeOutput()
{
    std::lock_guard<std::mutex> guard(_lock);
    _initialised = false;
    _running = false;
    StopAllLocked();
    return std::move(_output);
}

// _lastHandle is 64-bit so it can pass the DWORD maximum: once every DWORD is used, each call
// returns 0, which callers treat as failure, and no handle repeats. Samples, channels and streams
// share this counter, so a handle names one kind only.
DWORD Mixer::NewHandle()
{
    if (_lastHandle >= std::numeric_limits<DWORD>::max())
        return 0;
    return static_cast<DWORD>(++_lastHandle);
}

// Decoding runs without the lock, so the output thread keeps mixing during a long load.
HSAMPLE Mixer::LoadSample(std::unique_ptr<ByteSource> source, const std::string& name, DWORD max)
{
    if (max < 1 || max > kMaxPlays) {
        LogError("Audio: \"" + name + "\": " + std::to_string(static_cast<int>(max)) +
                 " simultaneous plays is out of range");
        return 0;
    }
    std::unique_ptr<Decoder> decoder = OpenDecoder(std::move(source), name);
    auto pcm = std::make_shared<PcmData>();
    if (!decoder || !DecodeAll(*decoder, name, *pcm))
        return 0;
    CompactSamples(*pcm);
    std::lock_guard<std::mutex> guard(_lock);
    const HSAMPLE handle = NewHandle();
    // With no handle left, the decoded sample is dropped and 0 returned.
    if (handle != 0)
        _samples[handle] = Sample{std::move(pcm), max};
    return handle;
}

bool Mixer::GetSampleInfo(HSAMPLE handle, BASS_SAMPLE& info)
{
    std::lock_guard<std::mutex> guard(_lock);
    const auto found = _samples.find(handle);
    if (found == _samples.end())
        return false;
    const PcmData& pcm = *found->second.pcm;
    info = BASS_SAMPLE{};
    info.freq = static_cast<DWORD>(pcm.rate);
    info.chans = static_cast<DWORD>(pcm.channels);
    info.max = found->second.max;
    // Length is given as 16-bit bytes: 1000 stereo frames report 4000, saturating at the DWORD
    // maximum.
    const std::size_t bytes = pcm.frames * pcm.channels * 2;
    info.length = static_cast<DWORD>(std::min<std::size_t>(bytes, std::numeric_limits<DWORD>::max()));
    return true;
}

HCHANNEL Mixer::PlaySample(HSAMPLE handle, int freq, int volume, int pan, bool loop)
{
    std::lock_guard<std::mutex> guard(_lock);
    const auto found = _samples.find(handle);
    if (found == _samples.end())
        return 0;
    const Sample& sample = found->second;
    // Without override flags a sample whose every allowed channel is busy refuses the play.
    const auto busy = std::count_if(_voices.begin(), _voices.end(),
                                    [&](const Voice& voice) { return voice.active && voice.sample == handle; });
    // With max 2 and two of its channels active, a third play returns 0.
    if (static_cast<DWORD>(busy) >= sample.max)
        return 0;
    const HCHANNEL channel = NewHandle();
    if (channel == 0)
        return 0;

    // A free slot is reused, and its old channel handle is erased so that it finds nothing.
    // _voiceSlots stores indices, which stay valid when emplace_back reallocates.
    auto slot = std::find_if(_voices.begin(), _voices.end(), [](const Voice& voice) { return !voice.active; });
    if (slot == _voices.end()) {
        _voices.emplace_back();
        slot = _voices.end() - 1;
    } else {
        _voiceSlots.erase(slot->head.handle);
    }
    Voice& voice = *slot;
    voice = Voice{};
    voice.sample = handle;
    voice.pcm = sample.pcm;
    voice.active = true;
    Playhead& head = voice.head;
    head.handle = channel;
    head.channels = sample.pcm->channels;
    head.defaultFreq = sample.pcm->rate;
    head.loop = loop;
    // -1 keeps the sample's own rate, -1 volume means 100 and -101 pan means centre.
    SetFrequency(head, freq == -1 ? 0 : freq);
    SetVolume(head, volume == -1 ? 100 : volume, pan == -101 ? 0 : pan);
    _voiceSlots[channel] = static_cast<std::size_t>(slot - _voices.begin());
    return channel;
}

bool Mixer::StopSample(DWORD handle)
{
    std::lock_guard<std::mutex> guard(_lock);
    // Handles never overlap between kinds, so checking samples first cannot catch a stream. It
    // succeeds even when no channel of the sample plays.
    if (_samples.count(handle) != 0) {
        for (Voice& voice : _voices) {
            if (voice.sample == handle)
                voice.active = false;
        }
        return true;
    }
    const auto stream = _streams.find(handle);
    if (stream == _streams.end())
        return false;
    stream->second->playing = false;
    return true;
}

HSTREAM Mixer::CreateStream(std::unique_ptr<ByteSource> source, const std::string& name, DWORD flags)
{
    auto stream = std::make_unique<Stream>();
    stream->decoder = OpenDecoder(std::move(source), name);
    if (!stream->decoder)
        return 0;
    Playhead& head = stream->head;
    head.channels = stream->decoder->Channels();
    head.defaultFreq = stream->decoder->Rate();
    head.loop = (flags & BASS_SAMPLE_LOOP) != 0;
    // 0 selects the decoder's rate.
    SetFrequency(head, 0);
    SetVolume(head, 100, 0);
    // Two frames more than a window: the ones kept for interpolation across the refill.
    stream->window.resize((kStreamWindow + 2) * head.channels);

    std::lock_guard<std::mutex> guard(_lock);
    const HSTREAM handle = NewHandle();
    // With no handle left, the stream and its decoder are dropped.
    if (handle == 0)
        return 0;
    head.handle = handle;
    _streams[handle] = std::move(stream);
    return handle;
}

// An empty window makes the next Mix refill from the rewound decoder, and resetting played makes
// Position count from 0 again.
void Mixer::Restart(Stream& stream)
{
    stream.decoder->Rewind();
    stream.windowFrames = 0;
    stream.head.position = 0;
    stream.head.played = 0;
    stream.ended = false;
}

bool Mixer::PlayStream(HSTREAM handle, bool flush, DWORD flags)
{
    std::lock_guard<std::mutex> guard(_lock);
    const auto found = _streams.find(handle);
    if (found == _streams.end())
        return false;
    Stream& stream = *found->second;
    // A stream that played to its end starts again even without a flush.
    if (flush || stream.ended)
        Restart(stream);
    // Each call replaces the loop setting with the one in flags.
    stream.head.loop = (flags & BASS_SAMPLE_LOOP) != 0;
    stream.playing = true;
    return true;
}

// The caller must hold _lock. The channel of a finished or stopped voice yields null, as does one
// whose slot was reused.
Mixer::Playhead* Mixer::FindPlayhead(DWORD handle)
{
    const auto stream = _streams.find(handle);
    if (stream != _streams.end())
        return &stream->second->head;
    const auto slot = _voiceSlots.find(handle);
    if (slot == _voiceSlots.end())
        return nullptr;
    Voice& voice = _voices[slot->second];
    return voice.active ? &voice.head : nullptr;
}

void Mixer::SetFrequency(Playhead& head, int freq)
{
    // For example, 50 becomes 100, 0 becomes the default and 200000 becomes 100000.
    head.freq = freq == 0 ? head.defaultFreq : std::clamp(freq, kMinFreq, kMaxFreq);
}

void Mixer::SetVolume(Playhead& head, int volume, int pan)
{
    head.volume = std::clamp(volume, 0, 100);
    head.pan = std::clamp(pan, -100, 100);
    const float gain = head.volume / 100.0f;
    // Pan lowers only the opposite side: volume 80 and pan 25 give left 0.8 * 75 / 100 = 0.6 and
    // right 0.8, while pan -100 silences the right.
    head.gainLeft = head.pan > 0 ? gain * (100 - head.pan) / 100.0f : gain;
    head.gainRight = head.pan < 0 ? gain * (100 + head.pan) / 100.0f : gain;
}

bool Mixer::SetAttributes(DWORD handle, int freq, int volume, int pan)
{
    std::lock_guard<std::mutex> guard(_lock);
    Playhead* head = FindPlayhead(handle);
    if (head == nullptr)
        return false;
    if (freq != -1)
        SetFrequency(*head, freq);
    // -1 volume and -101 pan keep the current values.
    SetVolume(*head, volume == -1 ? head->volume : volume, pan == -101 ? head->pan : pan);
    return true;
}

bool Mixer::GetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan)
{
    std::lock_guard<std::mutex> guard(_lock);
    const Playhead* head = FindPlayhead(handle);
    if (head == nullptr)
        return false;
    if (freq != nullptr)
        *freq = static_cast<DWORD>(head->freq);
    if (volume != nullptr)
        *volume = static_cast<DWORD>(head->volume);
    if (pan != nullptr)
        *pan = head->pan;
    return true;
}

bool Mixer::IsActive(DWORD handle)
{
    std::lock_guard<std::mutex> guard(_lock);
    const auto stream = _streams.find(handle);
    // A stream is found even when stopped, so its playing flag decides.
    if (stream != _streams.end())
        return stream->second->playing;
    return FindPlayhead(handle) != nullptr;
}

std::int64_t Mixer::Position(DWORD handle)
{
    std::lock_guard<std::mutex> guard(_lock);
    const Playhead* head = FindPlayhead(handle);
    if (head == nullptr)
        return -1;
    // Frames dropped from windows or wrapped away, plus whole frames into the current one. Played
    // 8190 and position 3.45 frames give 8193, and a looping voice keeps counting past its length.
    return head->played + head->position / kTicksPerFrame;
}

bool Mixer::Refill(Stream& stream)
{
    Playhead& head = stream.head;
    const int channels = head.channels;
    // Frames before the playhead's frame go, and the current frame stays for its pair. Position
    // 8193.5 in 8194 frames drops 8193 and keeps 1. A step of several frames can pass the window's
    // end, so the drop is capped and position keeps the remainder.
    const std::size_t drop = std::min(static_cast<std::size_t>(head.position / kTicksPerFrame), stream.windowFrames);
    const std::size_t keep = stream.windowFrames - drop;
    std::memmove(stream.window.data(), stream.window.data() + drop * channels, keep * channels * sizeof(float));
    stream.windowFrames = keep;
    head.position -= static_cast<std::int64_t>(drop) * kTicksPerFrame;
    head.played += static_cast<std::int64_t>(drop);

    // The window holds kStreamWindow + 2 frames, and room is whatever the kept frames leave.
    const std::size_t room = stream.window.size() / channels - keep;
    float* to = stream.window.data() + keep * channels;
    std::size_t got = stream.decoder->Read(to, room);
    // A looping stream goes on from its first frame; one that yields nothing even then has ended.
    if (got == 0 && head.loop && stream.decoder->Rewind())
        got = stream.decoder->Read(to, room);
    stream.windowFrames += got;
    // False only when the decoder gave nothing, which ends MixStream's loop.
    return got > 0;
}

bool Mixer::MixVoice(Voice& voice, float* out, std::size_t frames)
{
    Playhead& head = voice.head;
    const PcmData& pcm = *voice.pcm;
    // The guard frame makes the last real frame's pair readable.
    const std::size_t count = pcm.frames + 1;
    // Whole lengths come off the position: a 1000-frame loop at 1000.25 frames goes to 0.25, with
    // played raised by 1000. A voice that does not loop ends.
    const auto wrap = [&] {
        if (!head.loop)
            return false;
        const std::int64_t length = static_cast<std::int64_t>(pcm.frames);
        const std::int64_t wraps = head.position / (length * kTicksPerFrame);
        head.position -= wraps * length * kTicksPerFrame;
        head.played += wraps * length;
        return true;
    };
    // The 16-bit copy is mixed when present, otherwise the floats.
    if (!pcm.shortSamples.empty())
        return MixWindow(head.channels, pcm.shortSamples.data(), count, head.position, head.freq, head.gainLeft,
                         head.gainRight, out, frames, wrap);
    return MixWindow(head.channels, pcm.samples.data(), count, head.position, head.freq, head.gainLeft,
                     head.gainRight, out, frames, wrap);
}

bool Mixer::MixStream(Stream& stream, float* out, std::size_t frames)
{
    Playhead& head = stream.head;
    return MixWindow(head.channels, stream.window.data(), stream.windowFrames, head.position, head.freq,
                     head.gainLeft, head.gainRight, out, frames, [&] {
                         // A step of more than one frame may need several windows to reach the pair.
                         while (static_cast<std::size_t>(head.position / kTicksPerFrame) + 1 >= stream.windowFrames) {
                             // If the decoder runs dry before the pair fits, the stream ends.
                             if (!Refill(stream))
                                 return false;
                         }
                         return true;
                     });
}

void Mixer::Mix(float* out, std::size_t frames)
{
    // The buffer is cleared before the lock, so a paused mixer still returns silence.
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard<std::mutex> guard(_lock);
    if (!_running)
        return;
    for (Voice& voice : _voices) {
        if (voice.active && !MixVoice(voice, out, frames))
            voice.active = false;
    }
    for (auto& entry : _streams) {
        Stream& stream = *entry.second;
        if (stream.playing && !MixStream(stream, out, frames)) {
            stream.playing = false;
            // ended makes the next PlayStream restart from the beginning.
            stream.ended = true;
        }
    }
    // Clamped after every source has been summed, so overlapping sounds cannot exceed full scale.
    ClampToFullScale(out, 2 * frames);
}

} // namespace Audio
