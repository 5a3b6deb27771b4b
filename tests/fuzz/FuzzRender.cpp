// Render data: font metrics, the picture database, frames and resource-description files, particle effects.
#include "tests/fuzz/FuzzSupport.h"

#include "render/Font.h"
#include "render/FramesFile.h"
#include "render/GfxFileInfo.h"
#include "render/ParticleEffectLibrary.h"
#include "render/PartialTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "render/TextureSheet.h"

#include <iterator>
#include <memory>
#include <set>
#include <vector>

// "font/fz.txt" beside a small font picture, laid out and drawn as widgets draw their text.
FUZZ_TARGET(font)
{
    static const bool picture = Fuzz::CopyFile("font/Arial10.png", "font/fz.png");
    (void)picture;
    Fuzz::WriteInput("font/fz.txt", data, size);
    BitmapFontFile file("fz", 1.0f);
    // A font file read by name made its texture for the caller.
    std::unique_ptr<RectangleTexture> texture(file.texture);
    Render::RenderDevice& device = Render::g_RenderDevice;
    Fuzz::UseRecordingDevice();
    device.AddFont(file);
    const std::string text = "Az 09 \xC3\xA9\xE2\x82\xAC!";
    device.GetTextWidth(text, "fz");
    device.GetTextWidthSpaced(text, "fz", 2.5f);
    Fuzz::DrawFrame([&] {
        device.SetFont("fz");
        device.DrawText(400, 300, text, 1.0f, 2, true);
        device.SetFontAlpha("fz");
        device.DrawText(0, 0, text, 0.5f, 1, false);
    });
    // The next input registers its own font under the name.
    device._fonts.erase("fz");
    device._currentFont = nullptr;
}

// "GfxFileInfo.xml", then every record looked up as the texture loader looks pictures up.
FUZZ_TARGET(gfxfileinfo)
{
    Fuzz::WriteInput("GfxFileInfo.xml", data, size);
    LoadGfxFileInfo();
    std::vector<std::string> keys;
    for (const auto& [key, info] : g_GfxFileInfoTable)
        keys.push_back(key);
    for (const std::string& key : keys) {
        FindGfxFileInfo(key + ".png");
        FindGfxFileInfo(key);
    }
    RectangleTexture texture;
    texture.SetPath(keys.empty() ? "none.png" : keys.front() + ".png");
    g_GfxFileInfoTable.clear();
}

// A frames file over a small atlas: every frame found by name and drawn.
FUZZ_TARGET(frames)
{
    const std::string& path = Fuzz::WriteInput("sheet.xml", data, size);
    TextureSheet sheet;
    // As the resource manager makes a sheet: its atlas first.
    sheet._texture = std::make_unique<RectangleTexture>();
    sheet._texture->Load("textures/atlas/ui.png");
    sheet._texture->Upload(true);
    sheet.LoadFrames(path);
    std::vector<std::string> names;
    for (const auto& [name, frame] : sheet._frames)
        names.push_back(name);
    Fuzz::DrawFrame([&] {
        for (size_t i = 0; i < names.size() && i < 64; ++i) {
            sheet.HasFrame(names[i]);
            std::unique_ptr<Render::PartialTexture> frame(sheet.GetFrame(names[i]));
            if (frame)
                frame->DrawAt(GamePoint(int(i), 0));
            if (Render::PartialTexture* cached = sheet.GetCachedFrame(i))
                cached->DrawAt(GamePoint(0, int(i)));
        }
    });
}

// A resource-description file (a sheets file when the first byte is odd), in a resource manager of its own as
// the game's one manager reads it: registered, its groups uploaded, every texture drawn, every animation
// played in each playback mode and every sequence's frames drawn, then released as a level change does. The
// fonts it declared leave the render device with the manager.
FUZZ_TARGET(resources)
{
    if (size < 1)
        return;
    const bool sheets = data[0] & 1;
    const std::string& path = Fuzz::WriteInput(sheets ? "res/Sheets.xml" : "res/res.xml", data + 1, size - 1);
    Fuzz::UseRecordingDevice();
    Render::RenderDevice& device = Render::g_RenderDevice;
    std::set<std::string> fonts;
    for (const auto& [name, font] : device._fonts)
        fonts.insert(name);
    {
        Core::ResourceManagerImpl manager;
        manager.LoadResource(path);
        std::vector<std::string> groups{"Common", "GameField"};
        for (const auto& [group, list] : manager._sheetGroups)
            groups.push_back(group);
        for (const std::string& group : groups)
            manager.UploadResourceGroup(group);
        Fuzz::DrawFrame([&] {
            int drawn = 0;
            for (const auto& [id, texturePath] : manager._texturePaths)
                if (drawn++ < 64)
                    manager.GetTexture("#" + id)->DrawAt(GamePoint(1, 2));
        });
        int played = 0;
        for (const auto& [id, holder] : manager._animations) {
            if (played++ == 16 || !holder._resource)
                break;
            for (int mode : {0, int(FrameAnimation::kLoop), FrameAnimation::kReverse | FrameAnimation::kLoop,
                             FrameAnimation::kPingPong | FrameAnimation::kLoop, int(FrameAnimation::kPingPong)}) {
                FrameAnimation animation = *holder._resource;
                SetPlaybackFlags(animation, mode);
                animation.Play(true);
                Fuzz::DrawFrame([&] {
                    for (int frame = 0; frame < 40; ++frame) {
                        animation.Update(0.04f);
                        animation.Draw(GamePoint(100, 100));
                    }
                    for (int frame = -1; frame <= animation._frameCount && frame < 64; ++frame) {
                        animation.SetFrame(frame);
                        animation.Draw(GamePoint(0, 0));
                    }
                });
            }
        }
        played = 0;
        for (const auto& entry : manager._sequences) {
            const TextureSequence* sequence = entry.second._resource;
            if (played++ == 16 || !sequence)
                break;
            Fuzz::DrawFrame([&] {
                for (int frame = -1; frame <= sequence->GetCount() && frame < 64; ++frame)
                    if (RectangleTexture* texture = sequence->GetFrame(frame))
                        texture->DrawAt(GamePoint(3, 4));
            });
        }
        for (const std::string& group : groups)
            manager.ReleaseResourceGroup(group);
        manager.ReleaseAllTextures();
    }
    // Fonts this input declared drew with the manager's textures, which are gone now.
    for (auto it = device._fonts.begin(); it != device._fonts.end();)
        it = fonts.count(it->first) ? std::next(it) : device._fonts.erase(it);
    device._currentFont = nullptr;
}

namespace {

// Copies of the named prototypes run for a second of frames, as the game's effect players run them.
void PlayEffects(ParticleEffectLibrary& library, const std::vector<std::string>& names)
{
    Fuzz::UseRecordingDevice();
    for (const std::string& name : names) {
        library.UploadEffect(name);
        ParticleEffect effect(library.Find(name));
        effect.SetPositionXY(400, 300);
        effect.Reset();
        Fuzz::DrawFrame([&] {
            for (int frame = 0; frame < 50; ++frame) {
                effect.Update(0.02f);
                effect.Draw();
            }
        });
        effect.Stop();
        effect.Update(0.5f);
        library.ReleaseEffect(name);
    }
}

} // namespace

FUZZ_TARGET(particles_xml)
{
    const std::string& path = Fuzz::WriteInput("fx/in.xml", data, size);
    ParticleEffectLibrary library;
    if (library.LoadXml(path))
        PlayEffects(library, library.Names());
}

// Every effect of a compact file played.
FUZZ_TARGET(particles_compact)
{
    const std::string& path = Fuzz::WriteInput("fx/in.pbi", data, size);
    ParticleEffectLibrary library;
    if (library.LoadBinary(path))
        PlayEffects(library, library.Names());
}
