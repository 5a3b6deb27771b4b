/*
 * Implements the audio calls declared in Bass.h by forwarding each one to a single process-wide
 * Mixer. File and memory arguments pass through OpenSource, which turns them into a MemorySource
 * holding the chosen bytes, and that source is handed to LoadSample or CreateStream. The offline
 * flag decides which output BASS_Init builds, so UseOfflineOutput has to be called before
 * BASS_Init to change the output. RenderOffline reads the same flag, so it only mixes when the
 * offline output was chosen.
 */
#include "platform/audio/Bass.h"
#include "platform/audio/offline/OfflineOutput.h"

#include "platform/audio/Mixer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Built on the first call, so whichever audio call comes first creates the mixer.
Audio::Mixer& TheMixer()
{
    // Never destroyed: the output thread may still be mixing while static objects go away at exit.
    static Audio::Mixer* mixer = new Audio::Mixer;
    return *mixer;
}

bool g_OfflineOutput = false;

// A path from a file argument, or the given bytes from a memory one.
std::unique_ptr<Audio::ByteSource> OpenSource(BOOL mem, const void* file, QWORD offset, QWORD length,
                                              std::string& name)
{
    std::vector<std::uint8_t> bytes;
    if (file == nullptr)
        return nullptr;
    // In memory mode exactly length bytes are copied from file plus offset, so the caller must
    // provide that many. With length 0 the source is empty.
    if (mem) {
        name = "memory";
        const auto* begin = static_cast<const std::uint8_t*>(file) + offset;
        bytes.assign(begin, begin + length);
    } else {
        name = static_cast<const char*>(file);
        if (!Audio::ReadSoundFile(name, bytes))
            return nullptr;
        // offset and length pick a part of the file; length 0 means to its end.
        const QWORD size = bytes.size();
        // Offset is clamped to the file size. Comparing length with size - from, instead of adding
        // from + length, keeps the sum from overflowing. Example: for a 1000-byte file, offset 200
        // with length 0 keeps bytes 200..999. Offset 800 with length 500 is cut at 1000, and
        // offset 1200 gives an empty source.
        const QWORD from = offset < size ? offset : size;
        const QWORD to = length == 0 || length > size - from ? size : from + length;
        bytes = std::vector<std::uint8_t>(bytes.begin() + from, bytes.begin() + to);
    }
    return std::make_unique<Audio::MemorySource>(std::move(bytes));
}

} // namespace

// Device, rate, flags, window and identifier are all ignored. The result is whatever the mixer's
// Init reports for the chosen output.
BOOL BASS_Init(int /*device*/, DWORD /*freq*/, DWORD /*flags*/, void* /*window*/, const void* /*clsid*/)
{
    std::unique_ptr<Audio::Output> output;
    if (g_OfflineOutput)
        output = std::make_unique<Audio::OfflineOutput>();
    else
        output = Audio::CreateSdlOutput();
    return TheMixer().Init(std::move(output));
}

BOOL BASS_Start()
{
    return TheMixer().Start();
}

BOOL BASS_Pause()
{
    return TheMixer().Pause();
}

BOOL BASS_Stop()
{
    return TheMixer().Stop();
}

BOOL BASS_Free()
{
    return TheMixer().Free();
}

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD /*flags*/)
{
    std::string name;
    auto source = OpenSource(mem, file, offset, length, name);
    // A path that cannot be read gives handle 0 without calling the mixer.
    return source ? TheMixer().LoadSample(std::move(source), name, max) : 0;
}

BOOL BASS_SampleGetInfo(HSAMPLE handle, BASS_SAMPLE* info)
{
    // A null info pointer returns false and never reaches the mixer.
    return info != nullptr && TheMixer().GetSampleInfo(handle, *info);
}

HCHANNEL BASS_SamplePlayEx(HSAMPLE handle, DWORD /*start*/, int freq, int volume, int pan, BOOL loop)
{
    // The start argument is ignored, and loop is reduced to a bool.
    return TheMixer().PlaySample(handle, freq, volume, pan, loop != 0);
}

BOOL BASS_SampleStop(DWORD handle)
{
    return TheMixer().StopSample(handle);
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    std::string name;
    auto source = OpenSource(mem, file, offset, length, name);
    return source ? TheMixer().CreateStream(std::move(source), name, flags) : 0;
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags)
{
    return TheMixer().PlayStream(handle, flush != 0, flags);
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan)
{
    return TheMixer().SetAttributes(handle, freq, volume, pan);
}

BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan)
{
    return TheMixer().GetAttributes(handle, freq, volume, pan);
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    // The mixer's bool becomes the 1 or 0 the header promises.
    return TheMixer().IsActive(handle) ? 1 : 0;
}

namespace Audio {

void UseOfflineOutput(bool offline)
{
    g_OfflineOutput = offline;
}

void RenderOffline(float* out, int frames)
{
    // With no frames or no buffer, nothing is written.
    if (frames <= 0 || out == nullptr)
        return;
    // Out holds interleaved stereo, two floats per frame. Without the offline output all 2 *
    // frames floats are set to silence.
    if (g_OfflineOutput)
        TheMixer().Mix(out, static_cast<std::size_t>(frames));
    else
        std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
}

std::int64_t GetChannelPosition(DWORD handle)
{
    return TheMixer().Position(handle);
}

} // namespace Audio
