/*
 * Tests TextWithEffects: strings are loaded from XML, either as String elements or as the lines of
 * a text resource that SetEffect ranges configure. The strings appear one after another by delay
 * and are revealed glyph by glyph by burn modes, with flame effects following the burning front.
 * Start effects, start sounds and justified text are also covered, along with how flames are
 * stopped or dropped when the text or its owning EffectList goes first. SetUp installs FakeEffect
 * as the effect maker, and the last tests swap in particle makers. Load sets the shared list as
 * owner after loading, so every effect the text starts lands in that list.
 */
#include "WidgetsFixture.h"

#include "gui/EffectObserver.h"
#include "gui/ParticleEffectRunner.h"
#include "support/EndlessParticles.h"
#include "widgets/TextWithEffects.h"

namespace widgetstest {
namespace {

// An effect that remembers its name and where it was put; it runs until a test ends it.
class FakeEffect : public IEffect {
public:
    // Every construction appends its name to a shared list, which SetUp clears, so a test can
    // check which effects were started and in what order.
    explicit FakeEffect(const std::string& name) : name(name) { Started().push_back(name); }
    void Update(float) override {}
    void Draw() override {}
    bool IsFinished() const override { return finished; }
    void SetPosition(float px, float py) override
    {
        x = px;
        y = py;
    }
    static std::vector<std::string>& Started()
    {
        static std::vector<std::string> names;
        return names;
    }

    std::string name;
    float x = 0, y = 0;
    bool finished = false;
};

std::unique_ptr<IEffect> MakeFake(const std::string& name)
{
    return std::make_unique<FakeEffect>(name);
}


class TextWithEffectsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        FakeEffect::Started().clear();
        SetEffectMaker(&MakeFake);
        effects = EffectList::Create();
    }
    void Load(TextWithEffects& text, const std::string& xml)
    {
        TiXmlDocument document;
        text.Load(Root(document, xml));
        text.SetOwner(effects);
    }
    FakeEffect* Effect(std::size_t index) const
    {
        // Null past the end of the list. The cast holds only while the fake maker is installed.
        return index < effects->Effects().size() ? static_cast<FakeEffect*>(effects->Effects()[index]) : nullptr;
    }
    // The alpha of every glyph of the last recorded draw.
    std::vector<int> GlyphAlphas() const
    {
        std::vector<int> alphas;
        const auto& vertices = recording->draws.back().vertices;
        // Each glyph is six vertices, and the first vertex's alpha stands for the glyph.
        for (std::size_t i = 0; i < vertices.size(); i += 6)
            alphas.push_back(Alpha(vertices[i].color));
        return alphas;
    }

    std::shared_ptr<EffectList> effects;
};

TEST_F(TextWithEffectsTest, LinesOfATextResourceBecomeNumberedStringsWithStaggeredDelays)
{
    LoadTexts(R"(<text id="Story"><string font="test">aa</string><string font="tall" scale="2">bb</string>
                 <string font="test">cc</string></text>)");
    TextWithEffects text;
    Load(text, R"(<Text><FromText textName="Story"/>
        <SetEffect from="1" to="3" showTime="0.5" startFactor="0.25" startTime="1" startMode="CenterBurn"
                   leftFlame="L" rightFlame="R" startSound="whoosh"/>
        <SetEffect from="3" to="4" showTime="9" startMode="StringBoom" startEffect="Boom"/>
        <SetEffect from="1" to="1" showTime="7"/></Text>)");
    // Each line of Story becomes String1, String2 and String3. The range 1 to 3 covers String1 and
    // String2, 3 to 4 covers String3, and 1 to 1 changes nothing, since String1 keeps 0.5.
    ASSERT_EQ(text._items.size(), 3u);
    struct Expected {
        const char* name;
        float delay;
        float y;
        int mode;
    };
    // Within a range, each later string waits startFactor longer: 0.5, then 0.75. The y values
    // step down by each line's height.
    const Expected expected[] = {
        {"String1", 0.5f, -20.0f, TextEffectString::kCenterBurn},
        {"String2", 0.75f, -80.0f, TextEffectString::kCenterBurn},
        {"String3", 9.0f, -100.0f, TextEffectString::kStringBoom},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const TextEffectString& item = text._items.at(e.name);
        EXPECT_FLOAT_EQ(item._delay, e.delay);
        EXPECT_FLOAT_EQ(item._y, e.y);
        EXPECT_EQ(item._mode, e.mode);
        EXPECT_EQ(item._align, 2);
        // String3's range does not name a sound, so it keeps the sound set by the range before it.
        EXPECT_EQ(item._startSound, "whoosh");
        EXPECT_FLOAT_EQ(item._width, 20.0f);
    }
    EXPECT_TRUE(text._items.at("String3")._hasStartEffect);
    // The second range names no flames, so String3 gets none.
    EXPECT_FALSE(text._items.at("String3")._hasLeftFlame);
    EXPECT_FLOAT_EQ(text._items.at("String3")._appearTime, 1.0f) << "numbers left out keep the previous value";
}

TEST_F(TextWithEffectsTest, StringsAppearInNameOrderAndAllShownComesWithTheLast)
{
    TextWithEffects text;
    Load(text, R"(<Text>
        <String name="a" font="test" value="ab" showTime="0.5" startTime="0.5" startMode="StringBoom"
                startEffect="Boom" startSound="pop"/>
        <String name="b" font="test" value="cd" showTime="1.0" startTime="0" startMode="RightBurn"
                rightFlame="Flame" leftFlame="NotUsed"/>
        <String name="c" font="test" value="ef" showTime="0"/>
        <String font="test" value="no name"/></Text>)");
    ASSERT_EQ(text._items.size(), 3u);
    text._items.at("c")._active = false;

    struct Step {
        float dt;
        int stateA, stateB;
        bool allShown;
    };
    // States 0, 1 and 2 as time passes: at 0.6 s a (delay 0.5) is appearing, at 1.1 s a has
    // finished and b (delay 1.0) has started. b's zero appear time ends at the next update, which
    // also sets allShown.
    const Step steps[] = {
        {0.4f, 0, 0, false}, {0.2f, 1, 0, false}, {0.5f, 2, 1, false}, {0.1f, 2, 2, true},
    };
    for (const Step& step : steps) {
        text.Update(step.dt);
        EXPECT_EQ(text._items.at("a")._state, step.stateA);
        EXPECT_EQ(text._items.at("b")._state, step.stateB);
        EXPECT_EQ(text._allShown, step.allShown);
    }
    EXPECT_EQ(text._items.at("c")._state, 0) << "an inactive string never runs";
    // Boom comes from a's start effect and Flame from b's right flame. The left flame is not
    // started in RightBurn mode.
    EXPECT_EQ(FakeEffect::Started(), (std::vector<std::string>{"Boom", "Flame"}));
    EXPECT_EQ(PlayedSamples(), std::vector<std::string>{"pop"});

    text.Finish();
    text.Reset();
    EXPECT_FALSE(text._allShown);
    for (int i = 0; i < 20; ++i)
        text.Update(0.1f);
    EXPECT_TRUE(text._allShown);
    // After Reset, a second run starts the same two effects and the sound again.
    EXPECT_EQ(FakeEffect::Started().size(), 4u) << "a reset replays the start effects";
    EXPECT_EQ(PlayedSamples().size(), 2u);
}

TEST_F(TextWithEffectsTest, RightBurnRevealsGlyphByGlyphWithTheFlameOnTheFront)
{
    TextWithEffects text;
    Load(text, R"(<Text><String name="s" font="test" value="abcd" startTime="1" rightFlame="Flame"/></Text>)");
    text.Update(0.0f);
    text.Update(0.5f);
    text.Draw(0, 0);
    // Halfway through the 1 s appear time, two of the four 10-wide glyphs are fully shown and the
    // rest are still hidden.
    EXPECT_EQ(GlyphAlphas(), (std::vector<int>{255, 255, 0, 0}));
    FakeEffect* flame = Effect(0);
    ASSERT_NE(flame, nullptr);
    EXPECT_FLOAT_EQ(flame->x, 20.0f) << "at the left edge of glyph 2";
    EXPECT_FLOAT_EQ(flame->y, 10.0f);
}

TEST_F(TextWithEffectsTest, CenterBurnStartsFromTheMiddleOutward)
{
    TextWithEffects text;
    Load(text, R"(<Text><String name="s" font="test" value="abcdef" startTime="1" startMode="CenterBurn"
                  leftFlame="L" rightFlame="R"/></Text>)");
    text.Update(0.0f);
    text.Update(0.1f);
    text.Draw(0, 0);
    // From the centre at x 30, 0.1 s of 1 s over 3 glyphs per side moves the front 0.3 of a glyph:
    // alpha 0.3 × 255 = 76, and the flames sit at 30 ± 3.
    EXPECT_EQ(GlyphAlphas(), (std::vector<int>{0, 0, 76, 76, 0, 0}));
    EXPECT_FLOAT_EQ(Effect(0)->x, 33.0f) << "the right flame moves right over glyph 3";
    EXPECT_FLOAT_EQ(Effect(1)->x, 27.0f) << "the left flame moves left over glyph 2";
}

TEST_F(TextWithEffectsTest, ShortTextsAndZeroTimesRevealWithoutTouchingMissingGlyphs)
{
    struct Case {
        const char* value;
        const char* mode;
        float appear;
        std::vector<int> alphas;
    };
    // A one-glyph or two-glyph string at half time is half revealed. An appear time of 0 shows
    // everything at once. The cases with no expected alphas, the empty and the long string, only
    // have to survive the update and the draw.
    const Case cases[] = {
        {"a", "CenterBurn", 1.0f, {127}},
        {"ab", "CenterBurn", 1.0f, {127, 127}},
        {"", "CenterBurn", 1.0f, {}},
        {"", "RightBurn", 1.0f, {}},
        {"abc", "RightBurn", 0.0f, {255, 255, 255}},
        {"abcdefghijklmnopqrstuvwxyz0123456789", "CenterBurn", 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.mode);
        TextWithEffects text;
        Load(text, std::string("<Text><String name=\"s\" font=\"test\" value=\"") + c.value + "\" startMode=\"" +
                       c.mode + "\" startTime=\"" + std::to_string(c.appear) + "\"/></Text>");
        recording->Forget();
        text.Update(0.0f);
        text.Update(c.appear > 0 ? 0.5f : 0.0f);
        text.Draw(0, 0);
        if (c.alphas.empty())
            continue;
        ASSERT_FALSE(recording->draws.empty());
        EXPECT_EQ(GlyphAlphas(), c.alphas);
    }
}

TEST_F(TextWithEffectsTest, FlamesAreStoppedOrDroppedOnlyWhileTheirListHoldsThem)
{
    TextWithEffects text;
    Load(text, R"(<Text><String name="s" font="test" value="abcd" startTime="1" rightFlame="Flame"/></Text>)");
    text.Update(0.0f);
    ASSERT_NE(text._items.at("s")._rightFlameEffect, nullptr);
    // Dropping the last reference destroys the list and the flames it held. The calls that follow
    // must not reach them.
    effects.reset(); // the owner is gone with its effects
    text.Update(0.5f);
    text.Draw(0, 0);
    text.KillEffects();
    text.Reset();
    // KillEffects and Reset leave the string without a flame pointer.
    EXPECT_EQ(text._items.at("s")._rightFlameEffect, nullptr);
}

TEST_F(TextWithEffectsTest, JustifiedTextSpreadsItsWordsToTheWidth)
{
    struct Case {
        const char* text;
        int width;
        float extra;
        float measured;
    };
    // Letters are 10 wide and a space measures 5 here.
    const Case cases[] = {
        {"ab cd ef", 100, 15.0f, 100.0f},
        {"ab cd ef", -100, 0.0f, 70.0f},
        {"abcdef", 100, 0.0f, 60.0f},
        {"", 100, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextEffectString item;
        item._font = "test";
        item._align = 2;
        item.SetTextJustified(c.text, c.width);
        EXPECT_FLOAT_EQ(item._extraSpace, c.extra);
        EXPECT_FLOAT_EQ(item._width, c.measured);
        EXPECT_EQ(item._align, 0);
    }
    TextWithEffects text;
    // operator[] creates a default item. Finish shows it fully, so one draw holds both words.
    text._items["tip"]._font = "test";
    text._items["tip"].SetTextJustified("ab cd", 60);
    text.Finish();
    text.Draw(0, 0);
    ASSERT_EQ(recording->draws.size(), 1u);
    // The second word starts after the first (20), the space (5) and the spread (15).
    EXPECT_FLOAT_EQ(recording->draws[0].vertices[12].eyeX, 40.0f);
}

TEST_F(TextWithEffectsTest, FlamesThatEndOnTheirOwnAreNotTouchedAgain)
{
    // The real effects: a name the library lacks gives an effect that ends at its first update, and the
    // observer deletes it while the string is still appearing.
    SetEffectMaker(&MakeParticleEffect);
    TextWithEffects text;
    Load(text, R"(<Text><String name="s" font="test" value="abcd" startTime="1" startMode="CenterBurn"
                  leftFlame="NoSuchFlame" rightFlame="NoSuchFlame" startEffect="NoSuchBurst"/></Text>)");
    text.Update(0.0f);
    // The observer's next update removes the three effects, which have already ended, while the
    // text still holds its flames.
    ASSERT_EQ(effects->Size(), 3u) << "the burst and both flames";
    g_EffectObserver.Update(0.1f);
    EXPECT_TRUE(effects->Empty());
    text.Update(0.5f);
    text.Draw(0, 0);
    text.KillEffects();
    text.Reset();
    text.Update(0.0f);
    text.Finish();
    EXPECT_TRUE(text._allShown);
}

TEST_F(TextWithEffectsTest, FlamesStopWithTheirTextAndGoAtOnceWithTheirList)
{
    SetEffectMaker(&MakeEndlessParticles);
    // startTime 5 keeps the text appearing through every runFrames, which advances only the effect
    // observer and never the text.
    const std::string xml = R"(<Text><String name="s" font="test" value="abcd" startTime="5" startMode="CenterBurn"
                                leftFlame="Sparks" rightFlame="Sparks"/></Text>)";
    const auto runFrames = [] {
        for (int frame = 0; frame < 20; ++frame)
            g_EffectObserver.Update(0.1f);
    };
    auto text = std::make_unique<TextWithEffects>();
    Load(*text, xml);
    text->Update(0.0f);
    runFrames();
    ASSERT_EQ(effects->Size(), 2u) << "the flames burn while the text appears";
    // Destroying the text stops its flames. They then run out over the frames that follow.
    text.reset();
    runFrames();
    EXPECT_TRUE(effects->Empty()) << "stopped with their text, the flames live out and end";

    // The owner's list goes before the text: the flames go with the list, not at a later update.
    const std::size_t before = g_EffectObserver.RunningCount();
    TextWithEffects orphan;
    Load(orphan, xml);
    orphan.Update(0.0f);
    ASSERT_EQ(g_EffectObserver.RunningCount(), before + 2);
    effects.reset();
    // The count falls as soon as the list is destroyed, before any observer update. The orphaned
    // text must then work without its flames.
    EXPECT_EQ(g_EffectObserver.RunningCount(), before);
    orphan.Update(0.1f);
    orphan.Draw(0, 0);
    orphan.Reset();
    orphan.Update(0.0f);
    orphan.Finish();
    EXPECT_TRUE(orphan._allShown);
    EXPECT_EQ(g_EffectObserver.RunningCount(), before);
}

TEST_F(TextWithEffectsTest, MissingResourcesGiveNoStringsAndAnErrorLine)
{
    TextWithEffects text;
    // An unknown resource name is logged. The SetEffect then has no strings to touch, and an empty
    // text counts as all shown after one update.
    Load(text, R"(<Text><FromText textName="Nowhere"/><SetEffect from="1" to="2"/></Text>)");
    EXPECT_TRUE(text._items.empty());
    EXPECT_NE(LogText().find("Nowhere"), std::string::npos);
    text.Update(0.1f);
    text.Draw(10, 10);
    EXPECT_TRUE(text._allShown);
    Load(text, "<Text/>");
    EXPECT_TRUE(text._items.empty());

    struct Case {
        const char* file;
        const char* content; // null: no file
        const char* logged;
        std::size_t strings;
    };
    // LoadFile returns true only for a readable file with a Text element. Every other case logs
    // the file name with its reason and leaves no strings.
    const Case cases[] = {
        {"missing.xml", nullptr, "missing.xml cannot be read", 0},
        {"broken.xml", "<Effects><Text><String name=", "broken.xml cannot be read", 0},
        {"empty.xml", "", "empty.xml cannot be read", 0},
        {"plain.xml", "<Effects><Other/></Effects>", "plain.xml has no Text element", 0},
        {"good.xml", "<Effects><Text><String name=\"a\" value=\"x\" font=\"test\"/></Text></Effects>", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // With no content, the path inside the test directory is built but no file is written.
        const std::string path = c.content ? WriteFile(c.file, c.content) : dir + "/" + c.file;
        TextWithEffects loaded;
        EXPECT_EQ(loaded.LoadFile(path), c.logged == nullptr);
        EXPECT_EQ(loaded._items.size(), c.strings);
        if (c.logged) {
            EXPECT_NE(LogText().find(c.logged), std::string::npos);
        }
    }
}

} // namespace
} // namespace widgetstest
