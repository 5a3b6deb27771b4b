#pragma once

// Particle tests work in a folder of their own on the recording device, with a white 8 x 8 particle
// texture and the project generator seeded, and build systems and effect files from XML text.

#include "ResourceFixtures.h"
#include "foundation/ByteBuffer.h"
#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "render/ParticleEffectLibrary.h"
#include "tools/demogen/ParticleFileWriter.h"

#include <tinyxml.h>

#include <initializer_list>
#include <memory>
#include <string>

struct KeyText {
    float time, lower, upper;
};

// A "Param" element with keys of value bands and zero gradients.
inline std::string ParamXml(const std::string& name, std::initializer_list<KeyText> keys,
                            const std::string& extra = "")
{
    std::string text = "<Param name=\"" + name + "\" " + extra + ">";
    for (const KeyText& key : keys)
        text += "<Key time=\"" + FloatToString(key.time) + "\" valueLower=\"" + FloatToString(key.lower) +
                "\" valueUpper=\"" + FloatToString(key.upper) + "\"/>";
    return text + "</Param>";
}

// A param that stays at one value over the whole life.
inline std::string ConstantXml(const std::string& name, float value)
{
    return ParamXml(name, {{0, value, value}, {1, value, value}});
}

// Visible white particles of size 4 that stay where they are born.
inline std::string VisibleParams()
{
    return ConstantXml("size", 4) + ConstantXml("red", 255) + ConstantXml("green", 255) + ConstantXml("blue", 255) +
           ConstantXml("alpha", 255);
}

// A system read from a "ParticleSystem" element with the given attributes and children.
inline std::unique_ptr<ParticleSystem> SystemFromXml(const std::string& attributes, const std::string& children)
{
    TiXmlDocument document;
    const std::string text = "<ParticleSystem " + attributes + ">" + children + "</ParticleSystem>";
    document.Parse(text.c_str());
    EXPECT_FALSE(document.Error()) << text;
    auto system = std::make_unique<ParticleSystem>();
    system->Load(document.RootElement());
    return system;
}

class ParticleTest : public RecordedResourceTest {
protected:
    void SetUp() override
    {
        RecordedResourceTest::SetUp();
        WritePng("textures/Particles/spark.png", 8, 8, 0xFFFFFFFF);
        g_ParticleEffectLibrary.Clear();
        GameSrand(1);
    }
    void TearDown() override
    {
        g_ParticleEffectLibrary.Clear();
        RecordedResourceTest::TearDown();
    }

    // An effect file of version 2 with "Effect" elements of one system each.
    static std::string EffectFileXml(std::initializer_list<std::pair<std::string, std::string>> effects,
                                     const std::string& version = "2")
    {
        std::string text = "<Effects version=\"" + version + "\">";
        for (const auto& [name, system] : effects)
            text += "<Effect name=\"" + name + "\">" + system + "</Effect>";
        return text + "</Effects>";
    }

    // The effect prototype of the library under that name, made from a one-system effect file.
    const ParticleEffect& LoadEffect(const std::string& name, const std::string& attributes,
                                     const std::string& children)
    {
        const std::string file = name + ".xml";
        Write(file, EffectFileXml({{name, "<ParticleSystem " + attributes + ">" + children + "</ParticleSystem>"}}));
        EXPECT_TRUE(g_ParticleEffectLibrary.Load(file));
        const ParticleEffect* effect = g_ParticleEffectLibrary.Find(name);
        EXPECT_NE(nullptr, effect);
        static const ParticleEffect empty;
        return effect ? *effect : empty;
    }

    std::vector<D3D8::RecordedDraw>& Draws() { return _recording->draws; }
};
