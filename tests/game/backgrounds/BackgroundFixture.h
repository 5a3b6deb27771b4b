#pragma once

#include "foundation/Random.h"
#include "game/backgrounds/Sprite.h"
#include "gui/EffectList.h"
#include "render/DrawableFixtures.h"
#include "render/ResourceManagerImpl.h"

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

// Background sprites on the recording device, in a folder of their own, with shared textures made in
// memory and registered under ids as a resource-description file would.
class BackgroundTest : public DrawableTest {
protected:
    void SetUp() override
    {
        DrawableTest::SetUp();
        GameSrand(1);
    }
    void TearDown() override
    {
        g_ResourceManager._textures = ResourcePool<RectangleTexture>();
        DrawableTest::TearDown();
    }

    // A shared texture of the id; a picture smaller than the texture stands for a padded one.
    RectangleTexture* AddTexture(const std::string& id, int width, int height, int imageWidth = 0, int imageHeight = 0)
    {
        RectangleTexture* texture = MakeTexture(width, height);
        if (imageWidth > 0)
            texture->_width = imageWidth;
        if (imageHeight > 0)
            texture->_height = imageHeight;
        g_ResourceManager._textures.Add(id, texture, id + ".png", "Test");
        return texture;
    }

    const TiXmlElement& Parse(const std::string& xml)
    {
        _documents.push_back(std::make_unique<TiXmlDocument>());
        _documents.back()->Parse(xml.c_str());
        EXPECT_NE(nullptr, _documents.back()->RootElement()) << xml;
        return *_documents.back()->RootElement();
    }

    template <class S>
    std::unique_ptr<S> Make(const std::string& xml)
    {
        return std::make_unique<S>(Parse(xml));
    }

    std::vector<RecordedQuad> DrawRecorded(Sprite& sprite)
    {
        _recording->draws.clear();
        sprite.Draw();
        return Quads();
    }

    static int AlphaOf(D3DCOLOR color) { return int(color >> 24); }

    std::vector<std::unique_ptr<TiXmlDocument>> _documents;
};

// A particle effect that notes when it is drawn: the number of quads the device had drawn by then.
class MarkerEffect : public IEffect {
public:
    static std::vector<size_t>& DrawMarks()
    {
        static std::vector<size_t> marks;
        return marks;
    }
    static D3D8::Recording*& Recording()
    {
        static D3D8::Recording* recording = nullptr;
        return recording;
    }
    static std::unique_ptr<IEffect> Make(const std::string&) { return std::make_unique<MarkerEffect>(); }

    void Update(float) override {}
    void Draw() override { DrawMarks().push_back(Recording() ? Recording()->draws.size() : 0); }
    bool IsFinished() const override { return false; }
    void SetPosition(float x, float y) override { this->x = x, this->y = y; }

    float x = 0.0f;
    float y = 0.0f;
};
