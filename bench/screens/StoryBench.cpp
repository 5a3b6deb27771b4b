// The story screens' per-frame work on a page of 300 letters: the letter-by-letter story page (two text
// draws per letter, each in its own matrix bracket) and the story book's page (a glow fan of up to ten
// copies per letter while it appears or shines). Run without a device, so the layout, animation and
// matrix work is timed, not the GPU.

#include "gui/GUIManager.h"
#include "gui/TextBlock.h"
#include "render/RenderDevice.h"
#include "screens/HistoryText.h"
#include "screens/MyHistory.h"
#include "widgets/FormattedText.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Render::g_RenderDevice;

// Ten lines of thirty letters in each of the fonts the pages use, loaded once as text resources.
void LoadPages()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    std::string metrics = "ascent = 20\ndescent = 6\nheight = 26\nxOffset = 0\nyOffset = 0\nnumChars = 95\n";
    for (int code = 32; code < 127; ++code)
        metrics += "char = " + std::to_string(code) + "; A = 1; B = 12; C = 1; x = 0; y = 20;\n";
    for (const char* name : {"bench", "Kabel26"}) {
        BitmapFontFile file;
        file.ReadMetrics(metrics, name);
        file.name = name;
        g_RenderDevice.AddFont(file);
    }
    std::string page;
    for (int line = 0; line < 10; ++line)
        page += "<string font=\"bench\">Match the chips, gather stones</string>";
    const TempFolder folder("orvanthe-story-bench");
    const std::string texts = "<TextResources><text id=\"Page\">" + page + "</text><text id=\"History1\">" + page +
                              "</text><text id=\"History2\">" + page + "</text><text id=\"History3\">" + page +
                              "</text></TextResources>";
    InstallFormattedTextBlocks();
    g_GUIManager.LoadText(folder.Write("texts.xml", texts));
}

void BM_StoryPageFrame(benchmark::State& state)
{
    LoadPages();
    HistoryText text;
    text.Layout("Page");
    text.Reset();
    for (auto _ : state) {
        text.Update(1.0f / 60.0f);
        text.Draw(400, 300);
    }
    state.counters["letters"] = double(text.Glyphs().size());
}
BENCHMARK(BM_StoryPageFrame);

void BM_StoryBookPageFrame(benchmark::State& state)
{
    LoadPages();
    TiXmlElement element("MyHistory");
    MyHistory book("Book", element);
    book.AcceptMessage(Message("Show", 1));
    for (auto _ : state) {
        book.Update(1.0f / 60.0f);
        book.Draw();
    }
    state.counters["letters"] = double(book.ActivePages()[0].items.size());
}
BENCHMARK(BM_StoryBookPageFrame);

} // namespace

BENCHMARK_MAIN();
