#pragma once

#include "../gui/GuiTestSupport.h"
#include "shell/RegisterGuiTypes.h"
#include "../render/RenderFixture.h"

#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/Image.h"
#include "render/ImageFiles.h"
#include "render/RectangleTexture.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <cstring>
#include <map>
#include <memory>

namespace buttontest {

// Textures by id, as the resource manager would serve them.
class TextureHost : public guitest::RecordingHost {
public:
    RectangleTexture* GetTexture(const std::string& name) override
    {
        const auto it = textures.find(name);
        return it == textures.end() ? nullptr : it->second;
    }
    std::map<std::string, RectangleTexture*> textures;
};

// Notes the samples the widgets play among the calls.
class SampleRecorder : public GUI::WidgetHost {
public:
    void PlaySample(const std::string& id) override { guitest::Calls().push_back("sample:" + id); }
};

// A quad of the recording by its extent and the texture it sampled.
struct Quad {
    float x0, x1, y0, y1;
    IDirect3DTexture8* texture;
    D3DCOLOR color;
};

// GUI framework globals reset, the recording device up, textures served by id and samples recorded.
class ButtonTest : public guitest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        RegisterGuiTypes();
        Core::SetGuiHost(&textureHost);
        ResetRenderDevice();
        Render::g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        ASSERT_TRUE(Render::g_RenderDevice.IsReady());
        recording = D3D8::GetRecording(Render::g_RenderDevice._device);
        GUI::SetWidgetHost(&samples);
    }
    void TearDown() override
    {
        GUI::SetWidgetHost(nullptr);
        g_ControllerManager.Kill("noname");
        g_ControllerManager.Update(0.0f);
        textures.clear();
        Render::g_RenderDevice._fonts.erase("fixed");
        ResetRenderDevice();
        GuiTest::TearDown();
    }

    // A plain w x h texture in video memory under the id.
    RectangleTexture* AddTexture(const std::string& id, int width, int height)
    {
        textures.push_back(std::make_unique<RectangleTexture>(width, height, uint8_t(255)));
        textures.back()->Upload(true);
        textureHost.textures[id] = textures.back().get();
        return textures.back().get();
    }

    // A w x h picture whose lower-left corner square of the side is transparent, with a hit mask from its
    // alpha at the buttons' threshold.
    RectangleTexture* AddMaskedTexture(const std::string& id, int width, int height, int corner)
    {
        PixelBuffer pixels(new uint8_t[size_t(width) * size_t(height) * 4]);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t bgra = (x < corner && y < corner) ? 0x00FFFFFF : 0xFFFFFFFF;
                std::memcpy(pixels.get() + (size_t(y) * size_t(width) + size_t(x)) * 4, &bgra, 4);
            }
        Image image;
        image.SetPixels(width, height, 4, kPixel8888, true, pixels);
        const std::string path = dir + "/" + id + ".png";
        EXPECT_TRUE(SavePngImage(image, path));
        textures.push_back(std::make_unique<RectangleTexture>());
        textures.back()->SetHitMask(true, 50);
        textures.back()->Load(path);
        textures.back()->Upload(false);
        textureHost.textures[id] = textures.back().get();
        return textures.back().get();
    }

    // The font "fixed": letters (and digits) 10 pixels wide, lines 16 high; taken away again at tear-down.
    void AddFixedFont()
    {
        BitmapFontFile font;
        font.name = "fixed";
        font.height = 16;
        for (int code = '0'; code <= 'z'; ++code) {
            BitmapFontChar c;
            c.code = code;
            c.b = 10;
            font.characters.push_back(c);
        }
        Render::g_RenderDevice.AddFont(font);
    }

    // One widget made by the factory from element text; the test owns it.
    template <class W>
    std::unique_ptr<W> Make(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        EXPECT_NE(document.RootElement(), nullptr) << xml;
        if (!document.RootElement())
            return nullptr;
        Widget* widget = g_WidgetFactory.Create(*document.RootElement());
        W* typed = dynamic_cast<W*>(widget);
        EXPECT_NE(typed, nullptr) << xml;
        if (!typed)
            delete widget;
        return std::unique_ptr<W>(typed);
    }

    // The messages queued so far as "name/data", emptying the queue.
    std::vector<std::string> Posted()
    {
        std::vector<std::string> posted;
        Message message;
        while (g_MessageQueue.PopFront(message))
            posted.push_back(message.getPublisher() + "/" + message.getData());
        return posted;
    }

    std::vector<Quad> Quads() const
    {
        std::vector<Quad> quads;
        for (const D3D8::RecordedDraw& draw : recording->draws) {
            Quad q{1e9f, -1e9f, 1e9f, -1e9f, draw.texture, draw.vertices.empty() ? 0u : draw.vertices[0].color};
            for (const D3D8::RecordedVertex& v : draw.vertices) {
                q.x0 = std::min(q.x0, v.eyeX);
                q.x1 = std::max(q.x1, v.eyeX);
                q.y0 = std::min(q.y0, v.eyeY);
                q.y1 = std::max(q.y1, v.eyeY);
            }
            quads.push_back(q);
        }
        return quads;
    }

    int SampleCount(const std::string& id) const
    {
        return int(std::count(guitest::Calls().begin(), guitest::Calls().end(), "sample:" + id));
    }

    TextureHost textureHost;
    SampleRecorder samples;
    D3D8::Recording* recording = nullptr;
    std::vector<std::unique_ptr<RectangleTexture>> textures;
};

} // namespace buttontest
