#pragma once

#include "support/TempFolder.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/Image.h"
#include "render/ImageFiles.h"
#include "render/RenderFixture.h"
#include "log/HtmlLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A test that works in a fresh folder of its own with "log.htm" written there, so file names in the data
// are relative as in the game and the log lines can be checked.
class ResourceFolderTest : public testing::Test {
protected:
    ResourceFolderTest() : _working(_folder.Path()) { g_Log.Open(_folder / "log.htm", true); }
    ~ResourceFolderTest() override { g_Log.Open("", false); }

    std::string Write(const std::string& name, const std::string& text) { return _folder.Write(name, text), name; }

    std::string LogText() const
    {
        std::ifstream in(_folder / "log.htm", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }
    int LogCount(const std::string& text) const
    {
        const std::string log = LogText();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    TempFolder _folder;
    WorkingFolder _working;
};

// A w x h PNG of one colour (B, G, R, A bytes) below the working folder.
inline void WritePng(const std::string& path, int width, int height, uint32_t bgra = 0xFF336699)
{
    PixelBuffer pixels(new uint8_t[size_t(width) * height * 4]);
    for (int i = 0; i < width * height; ++i)
        std::memcpy(pixels.get() + i * 4, &bgra, 4);
    Image image;
    image.SetPixels(width, height, 4, kPixel8888, true, pixels);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                            ? std::filesystem::path(".")
                                            : std::filesystem::path(path).parent_path());
    ASSERT_TRUE(SavePngImage(image, path)) << path;
}

// The same on the recording device, for textures that are uploaded and drawn.
class RecordedResourceTest : public ResourceFolderTest {
protected:
    void SetUp() override
    {
        ResetRenderDevice();
        Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        ASSERT_TRUE(Render::g_RenderDevice.IsReady());
        _recording = D3D8::GetRecording(Render::g_RenderDevice._device);
    }
    void TearDown() override { ResetRenderDevice(); }

    D3D8::Recording* _recording = nullptr;
};
