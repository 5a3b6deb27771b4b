// Sound, video and subtitles: everything decoded is played through the offline mixer or drawn.
#include "tests/fuzz/FuzzSupport.h"

#include "Movie/Subtitles.h"
#include "Movie/VideoPlayer.h"
#include "platform/audio/Bass.h"
#include "render/RectangleTexture.h"

#include <vector>

namespace {

// As the sound system uses a file: a sample played twice (once pitched) and a looping stream, mixed for
// a little over a second.
void PlayAudio(const std::uint8_t* data, std::size_t size)
{
    static const bool offline = (Audio::UseOfflineOutput(true), true);
    (void)offline;
    if (!BASS_Init(1, 44100, 0, nullptr, nullptr))
        return;
    BASS_Start();
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (HSAMPLE sample = BASS_SampleLoad(1, bytes.data(), 0, DWORD(bytes.size()), 3, 0)) {
        BASS_SAMPLE info;
        BASS_SampleGetInfo(sample, &info);
        BASS_SamplePlayEx(sample, 0, -1, 100, -101, 0);
        HCHANNEL pitched = BASS_SamplePlayEx(sample, 0, int(info.freq) * 3 / 2 + 1, 50, 30, 0);
        BASS_ChannelSetAttributes(pitched, 8000, 80, -100);
    }
    if (HSTREAM stream = BASS_StreamCreateFile(1, bytes.data(), 0, bytes.size(), BASS_SAMPLE_LOOP)) {
        BASS_StreamPlay(stream, 1, BASS_SAMPLE_LOOP);
        BASS_ChannelIsActive(stream);
        Audio::GetChannelPosition(stream);
    }
    std::vector<float> out(2 * 4096);
    for (int block = 0; block < 12; ++block)
        Audio::RenderOffline(out.data(), 4096);
    BASS_Free();
}

} // namespace

FUZZ_TARGET(wav)
{
    PlayAudio(data, size);
}

FUZZ_TARGET(vorbis)
{
    PlayAudio(data, size);
}

// An Ogg Theora file played as a cut-scene: opened, started, advanced frame by frame and drawn.
FUZZ_TARGET(theora)
{
    const std::string& path = Fuzz::WriteInput("Movies/in.ogv", data, size);
    {
        VideoPlayer player(path, false);
        player.Open();
        player.SetPaused(false, "in");
        player.GetDuration();
        for (int frame = 0; frame < 30 && !player.IsFinished(); ++frame) {
            player.Update(1.0f / 15);
            if (RectangleTexture* texture = player.GetTexture())
                Fuzz::DrawFrame([&] { texture->DrawAt(GamePoint(0, 0)); });
        }
        player.Rewind();
        player.Update(0.1f);
        player.Close();
    }
    ReleaseVideoManager();
}

// "subtitles.xml": every country's lines shown over a cut-scene's length.
FUZZ_TARGET(subtitles)
{
    const std::string& path = Fuzz::WriteInput("subtitles.xml", data, size);
    Subtitles subtitles(path);
    for (int country = 0; country < Subtitles::kCountryCount; ++country) {
        subtitles.SetCountry(country);
        subtitles.Reset();
        Fuzz::DrawFrame([&] {
            for (int frame = 0; frame < 20; ++frame) {
                subtitles.Update(0.7f);
                subtitles.Draw();
            }
        });
    }
    subtitles.SetVideo("Intro");
    subtitles.Clear();
}
