// The text machinery's per-frame work: a formatted block rebuilds every line's glyphs each frame, texts
// with effects rewrite glyph colours while they appear, and setting a text variable re-substitutes every
// text resource. Run without a device, so only the layout and colour work is timed.

#include "gui/EffectList.h"
#include "gui/TextBlock.h"
#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"
#include "widgets/TextWithEffects.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Render::g_RenderDevice;

// The #score# and #name# markers give BM_SubstituteVariables text to replace once g_TextVariables
// holds "score" and "name". The paragraph goes straight into an XML attribute in Block, so it must
// hold no double quote or ampersand.
const char* kParagraph =
    "Long ago the stones of the calendar ring were scattered over eight countries. Match the chips, gather "
    "the pieces and bring every stone home before the sand runs out. The path is long and the night is cold, "
    "but the fires of the old towns still burn for those who travel on. #score# points wait for #name#.";

void AddBenchFont()
{
    // The static flag registers the "bench" font once per process, however many benchmarks call
    // this.
    static bool added = false;
    if (added)
        return;
    added = true;
    std::string metrics = "ascent = 16\ndescent = 4\nheight = 20\nxOffset = 1\nyOffset = 0\nnumChars = 95\n";
    // Codes 32 to 126 are 95 characters, which matches numChars; each one gets the same metrics
    // line.
    for (int code = 32; code < 127; ++code)
        metrics += "char = " + std::to_string(code) + "; A = 1; B = 9; C = 1; x = 0; y = 16;\n";
    BitmapFontFile file;
    file.ReadMetrics(metrics, "bench");
    file.name = "bench";
    file.tracking = 0.5f;
    g_RenderDevice.AddFont(file);
}

std::unique_ptr<FormattedText> Block()
{
    AddBenchFont();
    TiXmlDocument document;
    // The attribute names are used as they stand; the wrap width of 400 matches the width used by
    // BM_WrapParagraph.
    document.Parse((std::string("<t><formatedText font=\"bench\" formateWidth=\"400\" text=\"") + kParagraph +
                    "\"/></t>")
                       .c_str());
    return std::make_unique<FormattedText>(*document.RootElement());
}

void BM_FormattedTextDraw(benchmark::State& state)
{
    const auto block = Block();
    for (auto _ : state)
        block->Draw(400, 500, 2);
    // Reporting the wrapped line count next to the time shows whether a change in wrapping, and
    // not only in speed, moved the result.
    state.counters["lines"] = block->GetLineCount();
}
BENCHMARK(BM_FormattedTextDraw);

void BM_WrapParagraph(benchmark::State& state)
{
    AddBenchFont();
    std::vector<std::string> lines;
    for (auto _ : state) {
        // Clearing the vector each round makes every iteration start empty, whatever
        // WrapTextToWidth does with entries already present.
        lines.clear();
        WrapTextToWidth(400, "bench", kParagraph, lines, false);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_WrapParagraph);

void BM_SubstituteVariables(benchmark::State& state)
{
    auto block = Block();
    // The variables are set after Block() is built, so each iteration runs the substitution with
    // both values present.
    g_TextVariables["score"] = "12345";
    g_TextVariables["name"] = "Ada";
    for (auto _ : state)
        block->SubstituteVariables();
}
BENCHMARK(BM_SubstituteVariables);

void BM_TextWithEffectsRevealFrame(benchmark::State& state)
{
    AddBenchFont();
    TextWithEffects text;
    std::string xml = "<Text>";
    // There are ten strings stacked at y = 0, -20, ..., -180. Even i uses RightBurn and odd i uses
    // CenterBurn, so both start modes are timed.
    for (int i = 0; i < 10; ++i)
        xml += "<String name=\"s" + std::to_string(i) + "\" font=\"bench\" value=\"The stones of the ring " +
               std::to_string(i) + "\" y=\"" + std::to_string(-20 * i) + "\" startTime=\"1000\" startMode=\"" +
               (i % 2 ? "CenterBurn" : "RightBurn") + "\"/>";
    TiXmlDocument document;
    document.Parse((xml + "</Text>").c_str());
    text.Load(*document.RootElement());
    const auto effects = EffectList::Create();
    text.SetOwner(effects);
    // One Update(0) before the loop sets the starting state. Each iteration then advances by 0.016
    // and draws, as one frame would.
    text.Update(0.0f);
    for (auto _ : state) {
        text.Update(0.016f);
        text.Draw(100, 500);
    }
}
BENCHMARK(BM_TextWithEffectsRevealFrame);

} // namespace

BENCHMARK_MAIN();
