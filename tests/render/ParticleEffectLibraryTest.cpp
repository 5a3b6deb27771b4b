// Effect files in both forms: which one is read, versions, duplicate names, value rules, and damaged data.

#include "ParticleFixtures.h"
#include "foundation/MathConstants.h"
#include "render/RectangleTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// Adds helpers to ParticleTest for writing compact effect files and raw bytes and for reading back
// particle counts.
class ParticleEffectLibraryTest : public ParticleTest {
protected:
    // A compact file with effects of one system each, written from systems read from XML.
    void WriteCompact(const std::string& path, std::initializer_list<std::pair<std::string, std::string>> effects)
    {
        // owned keeps the effects alive until WriteParticleFile has used the raw pointers held in
        // list.
        std::vector<std::unique_ptr<ParticleEffect>> owned;
        std::vector<const ParticleEffect*> list;
        for (const auto& [name, attributes] : effects) {
            auto effect = std::make_unique<ParticleEffect>();
            effect->SetName(name);
            effect->AddSystem(SystemFromXml(attributes, VisibleParams()));
            list.push_back(effect.get());
            owned.push_back(std::move(effect));
        }
        ByteBuffer out;
        WriteParticleFile(out, list);
        // An assertion inside a helper returns only from the helper, so the caller carries on even
        // if saving failed.
        ASSERT_TRUE(out.SaveToFile(path));
    }
    std::vector<std::uint8_t> ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file as binary.
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::size_t count)
    {
        // Writes only the first count bytes, which lets a test produce every truncated copy of a
        // file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(count));
    }
    int Particles(const std::string& effect)
    {
        const ParticleEffect* found = g_ParticleEffectLibrary.Find(effect);
        // -1 tells a missing effect apart from one with zero particles; only the first system is
        // read.
        return found ? found->GetSystem(0)._numOfParticles : -1;
    }
};

TEST_F(ParticleEffectLibraryTest, CompactFileBesideTheXmlIsPreferredEvenWithoutTheXml)
{
    // Load is given the XML path, but when a compact file with the same stem and a .pbi ending
    // exists, that file is read instead, so the XML effect never appears.
    Write("fx/stars.xml", EffectFileXml({{"FromXml", "<ParticleSystem/>"}}));
    WriteCompact("fx/stars.pbi", {{"FromCompact", "numOfParticles=\"7\""}});
    EXPECT_TRUE(g_ParticleEffectLibrary.Load("fx/stars.xml"));
    EXPECT_EQ(nullptr, g_ParticleEffectLibrary.Find("FromXml"));
    EXPECT_EQ(7, Particles("FromCompact"));

    // With the XML gone, the same XML path still loads from the compact file.
    std::filesystem::remove("fx/stars.xml");
    g_ParticleEffectLibrary.Clear();
    EXPECT_TRUE(g_ParticleEffectLibrary.Load("fx/stars.xml"));
    EXPECT_EQ(7, Particles("FromCompact"));

    EXPECT_EQ("fx/stars.pbi", ParticleEffectLibrary::CompactPath("fx/stars.xml"));
    // Without a dot, "pbi" is appended to the whole name.
    EXPECT_EQ("abpbi", ParticleEffectLibrary::CompactPath("ab"));
}

TEST_F(ParticleEffectLibraryTest, RootVersionIsReadAsAnInteger)
{
    const struct {
        const char* root;
        bool loads;
    } cases[] = {
        {"<Effects version=\"2\">", true},     {"<Effects version=\"2.5\">", true},
        {"<Effects version=\"02\">", true},    {"<AnyName version=\"2\">", true},
        {"<Effects version=\"3\">", false},    {"<Effects version=\"x\">", false},
        {"<Effects>", false},
    };
    // The root's version attribute is read as an integer, so "2.5" and "02" both give 2. Only 2 is
    // accepted; a missing or non-numeric version fails, and the root element's name is not
    // checked.
    for (const auto& c : cases) {
        // Clearing between cases keeps an earlier success from hiding a failed load.
        g_ParticleEffectLibrary.Clear();
        std::string root = c.root;
        // The closing tag is the text between '<' and the first space or '>'.
        const std::string tag = root.substr(1, root.find_first_of(" >") - 1);
        Write("v.xml", root + "<Effect name=\"E\"><ParticleSystem/></Effect></" + tag + ">");
        EXPECT_EQ(c.loads, g_ParticleEffectLibrary.Load("v.xml")) << c.root;
        EXPECT_EQ(c.loads, g_ParticleEffectLibrary.Find("E") != nullptr) << c.root;
    }
    // Rejected versions log this message.
    EXPECT_TRUE(LogHas("version 2 expected"));
}

TEST_F(ParticleEffectLibraryTest, FirstEffectOfANameStaysInBothForms)
{
    Write("a.xml", EffectFileXml({{"Twice", "<ParticleSystem numOfParticles=\"1\"/>"},
                                  {"Twice", "<ParticleSystem numOfParticles=\"2\"/>"},
                                  {"Other", "<ParticleSystem numOfParticles=\"3\"/>"}}));
    Write("b.xml", EffectFileXml({{"Other", "<ParticleSystem numOfParticles=\"4\"/>"}}));
    Write("noname.xml", "<Effects version=\"2\"><Effect><ParticleSystem/></Effect>"
                        "<Effect name=\"Named\"><ParticleSystem/></Effect></Effects>");
    // Loading a.xml twice and then b.xml adds no second "Twice" or "Other": the first effect of a
    // name wins, both across files and within one. The unnamed effect in noname.xml is skipped,
    // leaving 3 effects.
    EXPECT_TRUE(g_ParticleEffectLibrary.Load("a.xml"));
    EXPECT_TRUE(g_ParticleEffectLibrary.Load("a.xml"));
    EXPECT_TRUE(g_ParticleEffectLibrary.Load("b.xml"));
    EXPECT_TRUE(g_ParticleEffectLibrary.Load("noname.xml"));
    EXPECT_EQ(3u, g_ParticleEffectLibrary.GetCount());
    EXPECT_EQ(1, Particles("Twice"));
    EXPECT_EQ(3, Particles("Other"));
    EXPECT_NE(nullptr, g_ParticleEffectLibrary.Find("Named"));
    // Names are case sensitive.
    EXPECT_EQ(nullptr, g_ParticleEffectLibrary.Find("twice"));

    g_ParticleEffectLibrary.Clear();
    WriteCompact("c.pbi", {{"One", "numOfParticles=\"1\""}, {"One", "numOfParticles=\"2\""},
                           {"After", "numOfParticles=\"5\""}});
    // c.xml does not exist, so its compact twin c.pbi is read; there too the first "One" is kept,
    // giving 2 effects.
    EXPECT_TRUE(g_ParticleEffectLibrary.Load("c.xml"));
    EXPECT_EQ(1, Particles("One"));
    EXPECT_EQ(5, Particles("After"));
    EXPECT_EQ(2u, g_ParticleEffectLibrary.GetCount());
}

TEST_F(ParticleEffectLibraryTest, CompactFormDropsTinyValuesTheXmlFormKeeps)
{
    // A value of size 0.005 survives XML but becomes 0 after a trip through the compact form,
    // while 0.02 is kept.
    const std::string param = ParamXml("x", {{0, 0.005f, 0.005f}, {1, 0.02f, -0.005f}});
    Write("tiny.xml", EffectFileXml({{"Tiny", "<ParticleSystem>" + param + "</ParticleSystem>"}}));
    ASSERT_TRUE(g_ParticleEffectLibrary.Load("tiny.xml"));
    const auto& xmlKeys = g_ParticleEffectLibrary.Find("Tiny")->GetSystem(0).Param(kParamX)._keys;
    EXPECT_FLOAT_EQ(0.005f, xmlKeys[0].valueLower);

    ByteBuffer out;
    WriteParticleFile(out, {g_ParticleEffectLibrary.Find("Tiny")});
    ASSERT_TRUE(out.SaveToFile("tiny2.pbi"));
    g_ParticleEffectLibrary.Clear();
    // Loading through the XML name picks up tiny2.pbi.
    ASSERT_TRUE(g_ParticleEffectLibrary.Load("tiny2.xml"));
    const auto& keys = g_ParticleEffectLibrary.Find("Tiny")->GetSystem(0).Param(kParamX)._keys;
    EXPECT_EQ(0.0f, keys[0].valueLower);
    EXPECT_EQ(0.0f, keys[0].valueUpper);
    EXPECT_FLOAT_EQ(0.02f, keys[1].valueLower);
    EXPECT_EQ(0.0f, keys[1].valueUpper);
}

TEST_F(ParticleEffectLibraryTest, EmitterAttributes)
{
    const struct {
        const char* attributes;
        EmitterType type;
        float first, second, third;
    } shapes[] = {
        {"emitterType=\"ellipse\" ellipseRHor=\"5\" ellipseRVert=\"6\" ellipseThickness=\"7\" lineLength=\"9\"",
         EmitterType::Ellipse, 5, 6, 7},
        {"emitterType=\"Ellipse\" ellipseRHor=\"5\"", EmitterType::Point, 0, 0, 0},
        {"emitterType=\"line\" lineLength=\"9\" rectHeight=\"3\"", EmitterType::Line, 9, 0, 0},
        {"emitterType=\"rect\" rectWidth=\"4\" rectHeight=\"3\"", EmitterType::Rect, 4, 3, 0},
        {"emitterType=\"mask\"", EmitterType::Mask, 0, 0, 0},
        {"", EmitterType::Point, 0, 0, 0},
    };
    // Type names match only in lower case, so "Ellipse" falls back to Point with zero shape
    // values. Each type reads only its own shape attributes: lineLength is ignored for an ellipse
    // and rectHeight for a line.
    for (const auto& s : shapes) {
        const auto system = SystemFromXml(s.attributes, "");
        EXPECT_EQ(s.type, system->_emitterType) << s.attributes;
        EXPECT_EQ(s.first, system->_shapeFirst) << s.attributes;
        EXPECT_EQ(s.second, system->_shapeSecond) << s.attributes;
        EXPECT_EQ(s.third, system->_shapeThird) << s.attributes;
    }

    const struct {
        const char* value;
        int alpha;
    } alphas[] = {{"256", 0}, {"-1", 255}, {"64", 64}, {"511", 255}};
    // Alpha values outside 0-255 come out as their low eight bits: 256 gives 0, while -1 and 511
    // give 255.
    for (const auto& a : alphas) {
        const auto system = SystemFromXml(std::string("emitterType=\"mask\" emitterAlphaMin=\"") + a.value +
                                              "\" emitterAlphaMax=\"" + a.value + "\"",
                                          "");
        EXPECT_EQ(a.alpha, system->GetMaskEmitter().AlphaMin()) << a.value;
        EXPECT_EQ(a.alpha, system->GetMaskEmitter().AlphaMax()) << a.value;
    }
    const auto scaled = SystemFromXml("emitterType=\"mask\" emitterScaleX=\"-2\" emitterScaleY=\"3\"", "");
    // A negative scale becomes 0.
    EXPECT_EQ(0.0f, scaled->GetMaskEmitter().ScaleX());
    EXPECT_EQ(3.0f, scaled->GetMaskEmitter().ScaleY());

    // Angles are given in degrees and kept in radians: 90 gives pi/2 and -45 gives -pi/4.
    const auto angles = SystemFromXml("emitterAngle=\"90\" emitterRange=\"180\" emitterOrientation=\"-45\"", "");
    EXPECT_FLOAT_EQ(1.5707964f, angles->_emitterAngle);
    EXPECT_FLOAT_EQ(kPi, angles->_emitterRange);
    EXPECT_FLOAT_EQ(-0.7853982f, angles->_emitterOrientation);
}

TEST_F(ParticleEffectLibraryTest, XmlDefaultsAndTheTextureFolder)
{
    // A constructed system and one read from XML with no attributes have different defaults, for
    // example _additive and _shapeFirst.
    const ParticleSystem constructed;
    EXPECT_FALSE(constructed._additive);
    EXPECT_EQ(1.0f, constructed._shapeFirst);

    const auto system = SystemFromXml("texture=\"spark.png\"", "");
    EXPECT_TRUE(system->_additive);
    EXPECT_EQ(1.0f, system->_lifeInitial);
    EXPECT_EQ(0.5f, system->_hotPointX);
    EXPECT_EQ(1, system->_numOfParticles);
    EXPECT_EQ(1, system->_frameWidth);
    EXPECT_EQ(0.0f, system->_shapeFirst);
    ASSERT_NE(nullptr, system->GetTexture());
    EXPECT_EQ(8, system->GetTexture()->GetWidth());
    // A missing param is two zero keys; angle and spin are kept in radians.
    EXPECT_EQ(2u, system->Param(kParamV)._keys.size());
    EXPECT_FLOAT_EQ(kDegreesToRadians, system->Param(kParamSpin)._scale);
    // Attributes left out cause no error line.
    EXPECT_EQ(0, LogCount("ERROR")) << LogText();

    // No texture attribute: the folder itself is asked for, and its failure is only an error line.
    const auto bare = SystemFromXml("", "");
    EXPECT_EQ("", bare->_textureName);
    ASSERT_NE(nullptr, bare->GetTexture());
    // The texture object for an empty name exists but has no size.
    EXPECT_EQ(0, bare->GetTexture()->GetWidth());
}

TEST_F(ParticleEffectLibraryTest, AngleParamOfTwoKeysTurnsByAQuarterAndOfOneKeyGivesZero)
{
    // Two keys at 90 degrees give a start value of pi/2 and a track that stays at that value; a
    // single key gives 0 and an empty track.
    const auto two = SystemFromXml("", ParamXml("angle", {{0, 90, 90}, {1, 90, 90}}));
    TimeCurve track;
    EXPECT_FLOAT_EQ(1.5707964f, two->Param(kParamAngle).MakeTrack(track));
    EXPECT_FLOAT_EQ(1.5707964f, track.GetValue(0.7f));

    const auto one = SystemFromXml("", ParamXml("angle", {{0, 90, 90}}));
    TimeCurve none;
    EXPECT_EQ(0.0f, one->Param(kParamAngle).MakeTrack(none));
    EXPECT_TRUE(none.Keys().empty());
    // A param element without keys stays keyless instead of getting the two zero keys of a missing
    // param.
    const auto keyless = SystemFromXml("", "<Param name=\"angle\"/>");
    EXPECT_TRUE(keyless->Param(kParamAngle)._keys.empty());
}

TEST_F(ParticleEffectLibraryTest, CompactFileReadsBackWhatWasWritten)
{
    // The 4x4 picture serves as the emitter mask; it must yield one level of 16 points, one per
    // texel.
    WritePng("textures/Particles/mask.png", 4, 4, 0x80FFFFFF);
    // Every attribute is set away from its default, so any field the compact form drops would
    // show.
    const std::string attributes =
        "name=\"s\" texture=\"spark.png\" numOfParticles=\"30\" lifeInitial=\"1.5\" lifeVariation=\"0.25\" "
        "startTime=\"0.5\" needStartDeadCounter=\"1\" deadCountTime=\"3\" bornTime=\"0.2\" linkedParticles=\"true\" "
        "additive=\"false\" orientParticles=\"true\" isVelocity=\"true\" isEqual=\"true\" hotPointX=\"0.25\" "
        "hotPointY=\"0\" emitterType=\"mask\" emitterMask=\"mask.png\" emitterAlphaMin=\"3\" emitterAlphaMax=\"200\" "
        "emitterScaleX=\"2\" emitterScaleY=\"0.5\" emitterAngle=\"30\" emitterRange=\"60\" "
        "emitterOrientation=\"90\" isScaledNonproportional=\"true\" isEqualCreateTime=\"true\"";
    const std::string params = ParamXml("v", {{0, 10, 20}, {0.5f, 30, 40}, {1, 0, 5}}, "similar=\"true\" removal=\"2\"") +
                               VisibleParams();
    Write("full.xml", EffectFileXml({{"Full", "<ParticleSystem " + attributes + ">" + params + "</ParticleSystem>"}}));
    ASSERT_TRUE(g_ParticleEffectLibrary.Load("full.xml"));
    const ParticleSystem& xml = g_ParticleEffectLibrary.Find("Full")->GetSystem(0);

    ByteBuffer out;
    WriteParticleFile(out, {g_ParticleEffectLibrary.Find("Full")});
    // Reads the compact layout by hand: version 2, effect count 1, the effect's name, then the
    // body that LoadBinary reads.
    ByteReader reader;
    reader.LoadFromMemory(out.Bytes().data(), out.Bytes().size());
    ASSERT_EQ(2, reader.ReadInt());
    ASSERT_EQ(1, reader.ReadInt());
    ASSERT_EQ("Full", reader.ReadString());
    ParticleEffect compact;
    ASSERT_TRUE(compact.LoadBinary(reader));
    // Reading must end exactly at the last byte, showing that writer and reader agree on the whole
    // layout.
    EXPECT_EQ(out.Bytes().size(), std::size_t(reader.Position()));
    const ParticleSystem& back = compact.GetSystem(0);

    // Every param must compare equal after the round trip.
    for (int i = 0; i < kParamCount; ++i)
        EXPECT_EQ(xml.Param(ParticleParamIndex(i)), back.Param(ParticleParamIndex(i))) << i;
    EXPECT_EQ(xml._name, back._name);
    EXPECT_EQ(30, back._numOfParticles);
    EXPECT_EQ(xml._lifeVariation, back._lifeVariation);
    EXPECT_EQ(xml._bornTime, back._bornTime);
    EXPECT_EQ(xml._linkedParticles, back._linkedParticles);
    EXPECT_FALSE(back._additive);
    EXPECT_TRUE(back._isEqualCreateTime);
    EXPECT_EQ(0.25f, back._hotPointX);
    EXPECT_EQ(EmitterType::Mask, back._emitterType);
    EXPECT_EQ("mask.png", back._emitterMask);
    EXPECT_EQ(200, back.GetMaskEmitter().AlphaMax());
    EXPECT_EQ(0.5f, back.GetMaskEmitter().ScaleY());
    EXPECT_EQ(16u, back.GetMaskEmitter().Levels().front().points.size());
    EXPECT_FLOAT_EQ(xml._emitterOrientation, back._emitterOrientation);
    EXPECT_EQ("spark.png", back._textureName);
}

TEST_F(ParticleEffectLibraryTest, DamagedCompactFilesAddNothing)
{
    WriteCompact("good.pbi", {{"A", "numOfParticles=\"2\""}, {"B", "emitterType=\"rect\""}});
    const std::vector<std::uint8_t> bytes = ReadBytes("good.pbi");
    // Every shorter file fails as a whole, whichever field it ends in.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        WriteBytes("cut.pbi", bytes, size);
        // cut.xml is loaded through its compact twin cut.pbi. The count stays 0, so a failed file
        // adds none of its effects, not even those complete before the cut.
        EXPECT_FALSE(g_ParticleEffectLibrary.Load("cut.xml")) << size;
        ASSERT_EQ(0u, g_ParticleEffectLibrary.GetCount()) << size;
    }
    EXPECT_TRUE(LogHas("Particle effect file load error"));

    // Counts that do not match the data: negative, or far larger than the file.
    const struct {
        std::size_t offset;
        std::int32_t value;
    } counts[] = {{4, -1}, {4, 0x7FFFFFFF}, {4 + 4 + 4 + 1, -3}, {4 + 4 + 4 + 1, 0x40000000}};
    // Offset 4 is the effect count after the version. 4+4+4+1 steps past the version, the count
    // and the name "A" with its length, landing on the next count field.
    for (const auto& c : counts) {
        std::vector<std::uint8_t> bad = bytes;
        for (int i = 0; i < 4; ++i)
            bad[c.offset + std::size_t(i)] = std::uint8_t(std::uint32_t(c.value) >> (8 * i));
        WriteBytes("bad.pbi", bad, bad.size());
        EXPECT_FALSE(g_ParticleEffectLibrary.Load("bad.xml")) << c.offset << " " << c.value;
        EXPECT_EQ(0u, g_ParticleEffectLibrary.GetCount());
    }

    // A version of 3 is rejected, and a good file still loads afterwards, so a failed load leaves
    // the library usable.
    WriteBytes("version.pbi", {3, 0, 0, 0, 0, 0, 0, 0}, 8);
    EXPECT_FALSE(g_ParticleEffectLibrary.Load("version.xml"));
    EXPECT_TRUE(g_ParticleEffectLibrary.Load("good.xml"));
    EXPECT_EQ(2u, g_ParticleEffectLibrary.GetCount());
}

TEST_F(ParticleEffectLibraryTest, BadXmlAndNonNumbersGiveErrorLines)
{
    // An unclosed file and a missing file each fail and log one error line.
    Write("broken.xml", "<Effects version=\"2\"><Effect name=\"A\">");
    EXPECT_FALSE(g_ParticleEffectLibrary.Load("broken.xml"));
    EXPECT_FALSE(g_ParticleEffectLibrary.Load("missing.xml"));
    EXPECT_EQ(2, LogCount("Particle effect file load error"));
    EXPECT_EQ(0u, g_ParticleEffectLibrary.GetCount());

    // In XML, "nan" and "inf" are not numbers at all: the defaults stay.
    const auto system = SystemFromXml("lifeInitial=\"nan\" startTime=\"inf\" emitterAngle=\"-inf\"",
                                      ParamXml("size", {{0, NAN, 1}, {1, 2, INFINITY}}));
    EXPECT_EQ(1.0f, system->_lifeInitial);
    EXPECT_EQ(0.0f, system->_startTime);
    EXPECT_EQ(0.0f, system->_emitterAngle);
    EXPECT_EQ(0.0f, system->Param(kParamSize)._keys[0].valueLower);
    EXPECT_EQ(0.0f, system->Param(kParamSize)._keys[1].valueUpper);

    // A compact file stores raw floats, so it can carry them: each is logged and replaced.
    auto effect = std::make_unique<ParticleEffect>();
    effect->SetName("NotFinite");
    auto stored = SystemFromXml("", VisibleParams());
    stored->_lifeInitial = NAN;
    stored->_startTime = INFINITY;
    stored->Param(kParamSize)._keys[0].valueLower = NAN;
    effect->AddSystem(std::move(stored));
    ByteBuffer out;
    WriteParticleFile(out, {effect.get()});
    ASSERT_TRUE(out.SaveToFile("nan.pbi"));
    ASSERT_TRUE(g_ParticleEffectLibrary.Load("nan.xml"));
    const ParticleSystem& back = g_ParticleEffectLibrary.Find("NotFinite")->GetSystem(0);
    // On load, each non-finite value is replaced by a finite one, and a log line names it.
    EXPECT_TRUE(std::isfinite(back._lifeInitial));
    EXPECT_TRUE(std::isfinite(back._startTime));
    EXPECT_TRUE(std::isfinite(back.Param(kParamSize)._keys[0].valueLower));
    EXPECT_TRUE(LogHas("lifeInitial is not a finite number"));
    EXPECT_TRUE(LogHas("key value is not a finite number"));
}

// The demo's effect files, over the pictures the demo generator draws.
TEST_F(ParticleEffectLibraryTest, DemoEffectsLoadAndDrawWithoutErrors)
{
    const std::string game = ORV_DEMO_GAME;
    // Without the generated compact file the test is skipped instead of failed.
    if (!std::filesystem::exists(game + "/fx/demo2.pbi"))
        GTEST_SKIP() << "the demo generator has not run";
    WorkingFolder demo(game);
    ASSERT_TRUE(g_ParticleEffectLibrary.Load("fx/demo.xml"));
    ASSERT_TRUE(g_ParticleEffectLibrary.Load("fx/demo2.xml"));
    EXPECT_EQ(0, LogCount("ERROR")) << LogText();
    for (const char* name : {"Sparks", "Ring", "Logo", "Anim", "Comet"}) {
        // Each effect is built from the library's entry and placed at (400, 300).
        ParticleEffect effect(g_ParticleEffectLibrary.Find(name));
        ASSERT_NE(0u, effect.GetSystemCount()) << name;
        effect.SetPositionXY(400, 300);
        effect.Reset();
        // Earlier draws are forgotten so that Draws() holds only this effect's.
        _recording->Forget();
        // 50 steps of 0.02 s run one second of the effect, drawing after each step.
        for (int frame = 0; frame < 50; ++frame) {
            effect.Update(0.02f);
            effect.Draw();
        }
        EXPECT_FALSE(Draws().empty()) << name;
    }
    // The Logo effect's mask emitter must have found at least one level in its mask picture.
    EXPECT_FALSE(g_ParticleEffectLibrary.Find("Logo")->GetSystem(0).GetMaskEmitter().Levels().empty());
    EXPECT_EQ(0, LogCount("ERROR")) << LogText();
}

} // namespace
