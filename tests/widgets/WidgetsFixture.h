#pragma once

// A recording render device with small fonts whose every character is 10 pixels wide, a fresh log,
// and the text, tooltip, controller and effect globals put back after each test.

#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/MessageQueue.h"
#include "gui/TextBlock.h"
#include "gui/WidgetFactory.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/RenderFixture.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"
#include "support/LogFolder.h"
#include "widgets/FormattedText.h"
#include "widgets/TextWidgets.h"
#include "widgets/ToolTips.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetSounds.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace widgetstest {

using Render::g_RenderDevice;

inline std::vector<std::string>& PlayedSamples()
{
    static std::vector<std::string> samples;
    return samples;
}

class SampleRecorder : public GUI::WidgetHost {
public:
    void PlaySample(const std::string& id) override { PlayedSamples().push_back(id); }
};

// Letters, digits, "#", "-" and the Cyrillic "zhe": A 0, B 10, C 0; no space entry, so a space measures 0
// and lays out a quarter of the height.
inline std::string Metrics(int height)
{
    std::vector<int> codes = {'#', '-', 0x436};
    for (int c = '0'; c <= '9'; ++c)
        codes.push_back(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        codes.push_back(c);
    for (int c = 'a'; c <= 'z'; ++c)
        codes.push_back(c);
    std::string text = "ascent = 16\ndescent = 4\nheight = " + std::to_string(height) +
                       "\nxOffset = 0\nyOffset = 0\nnumChars = " + std::to_string(codes.size()) + "\n";
    for (int code : codes)
        text += "char = " + std::to_string(code) + "; A = 0; B = 10; C = 0; x = 0; y = 16;\n";
    return text;
}

// The lowest x and y a recorded draw touches, after the world matrix.
inline std::pair<float, float> LowerLeft(const D3D8::RecordedDraw& draw)
{
    float x = 1e9f, y = 1e9f;
    for (const auto& vertex : draw.vertices) {
        x = std::min(x, vertex.eyeX);
        y = std::min(y, vertex.eyeY);
    }
    return {x, y};
}

inline int Alpha(D3DCOLOR color)
{
    return int(color >> 24);
}

class WidgetsTest : public ::testing::Test, protected LogFolder {
protected:
    void SetUp() override
    {
        OpenLogFolder("widgetstest");
        ResetRenderDevice();
        g_RenderDevice._displayMode = D3DDISPLAYMODE{800, 600, 60, D3DFMT_X8R8G8B8};
        g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        ASSERT_TRUE(g_RenderDevice.IsReady());
        recording = D3D8::GetRecording(g_RenderDevice._device);
        atlas = std::make_unique<RectangleTexture>(64, 32, 0xFF);
        atlas->Upload(true);
        AddFont("test", 20);
        AddFont("text", 20);
        AddFont("tall", 30);
        PlayedSamples().clear();
        GUI::SetWidgetHost(&samples);
        ResetToolTips();
        RegisterTextWidgetTags(g_WidgetFactory);
        recording->Forget();
    }
    void TearDown() override
    {
        g_GUIManager.DeleteLayers();
        g_GUIManager.ClearTextResources();
        SetTextBlockMaker(nullptr);
        SetEffectMaker(nullptr);
        GUI::SetWidgetHost(nullptr);
        g_TextVariables.erase("score");
        g_TextVariables.erase("name");
        g_MessageQueue.Clear();
        // Accepted first: a kill finds only running controllers, not those still waiting to join.
        g_ControllerManager.AcceptNew();
        for (const char* name : {"ListController", "noname"})
            g_ControllerManager.Kill(name);
        g_ControllerManager.Update(0.0f);
        ResetToolTips();
        g_RenderDevice._fonts.clear();
        g_RenderDevice._currentFont = nullptr;
        ResetRenderDevice();
        CloseLogFolder();
    }

    void AddFont(const std::string& name, int height)
    {
        BitmapFontFile file;
        file.ReadMetrics(Metrics(height), name);
        file.name = name;
        file.texture = atlas.get();
        file.textureWidth = 64;
        file.textureHeight = 32;
        g_RenderDevice.AddFont(file);
    }

    // Text resources read as the game reads them, with formatted texts.
    void LoadTexts(const std::string& body)
    {
        InstallFormattedTextBlocks();
        g_GUIManager.LoadText(WriteFile("texts.xml", "<TextResources>" + body + "</TextResources>"));
    }

    // A shared texture registered under the id (kept for the whole run, as the resource manager keeps them).
    static RectangleTexture* SharedTexture(const std::string& id, int width, int height)
    {
        if (RectangleTexture* known = g_ResourceManager._textures.Get(id))
            return known;
        auto* texture = new RectangleTexture(width, height, 0xFF);
        texture->Upload(true);
        g_ResourceManager._textures.Add(id, texture, "", "");
        return texture;
    }
    std::vector<const D3D8::RecordedDraw*> DrawsWith(const RectangleTexture* texture) const
    {
        std::vector<const D3D8::RecordedDraw*> draws;
        for (const auto& draw : recording->draws)
            if (draw.texture == texture->GetD3DTexture())
                draws.push_back(&draw);
        return draws;
    }

    std::unique_ptr<RectangleTexture> atlas;
    SampleRecorder samples;
    D3D8::Recording* recording = nullptr;
};

// The root element of an XML text; the document keeps it.
inline const TiXmlElement& Root(TiXmlDocument& document, const std::string& xml)
{
    document.Parse(xml.c_str());
    EXPECT_NE(document.RootElement(), nullptr) << xml;
    static const TiXmlElement empty("empty");
    return document.RootElement() ? *document.RootElement() : empty;
}

} // namespace widgetstest
