/*
 * Reads timed subtitle lines from XML once, at construction, into one list per country. SetVideo
 * chooses the list and restarts the clock. Update moves the clock on and sets each line's
 * visibility and fade. Draw then renders a shadow band as wide as the widest shown line, followed
 * by the lines themselves. Draw skips every line that Update has not marked visible or fading, so
 * Update must run first. Setting _fade overrides every drawn line's alpha.
 */
#include "Movie/Subtitles.h"

#include "foundation/XmlReaders.h"
#include "gui/GUIManager.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

struct Country {
    const char* id;
    const char* videoName;
};

// A country's position in this table is its index in the lists and in SetCountry. Names match only
// exactly.
constexpr Country kCountries[Subtitles::kCountryCount] = {
    {"WildWest", "America_Video"}, {"Italy", "Italy_Video"},   {"England", "England_Video"},
    {"China", "China_Video"},      {"Scandinavia", "Denmark_Video"}, {"Japan", "Japan_Video"},
    {"Greece", "Greece_Video"},    {"Africa", "Africa_Video"},
};

D3DCOLOR White(float alpha)
{
    // The alpha is truncated to an int and clamped, so 300 becomes 255 and -2 becomes 0.
    const int a = std::clamp(int(alpha), 0, 255);
    return D3DCOLOR(a) << 24 | 0x00FFFFFF;
}

} // namespace

Subtitles::Subtitles(const std::string& file)
{
    // The shadow texture may be null, and Draw then leaves out the band.
    _shadow = g_ResourceManager.GetTexture("#ShadowSubtitles");
    Load(file);
}

Subtitles::~Subtitles()
{
    Clear();
}

void Subtitles::Load(const std::string& file)
{
    TiXmlDocument document;
    // After a failed load or a wrong root element, every list stays empty and the error is logged.
    if (!LoadXmlFile(document, file)) {
        LogError("Subtitles: cannot load \"" + file + "\": " + (document.ErrorDesc() ? document.ErrorDesc() : ""));
        return;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || std::string(root->Value()) != "Subtitles") {
        LogError("Subtitles: \"" + file + "\" has no Subtitles element");
        return;
    }
    for (const TiXmlElement* country = root->FirstChildElement("country"); country;
         country = country->NextSiblingElement("country")) {
        // An id outside the table adds its lines to the country selected last.
        const char* id = country->Attribute("id");
        // An id missing from the table leaves the country unchanged. Before any match, that
        // country is index 0.
        for (int i = 0; id && i < kCountryCount; ++i)
            if (std::string(id) == kCountries[i].id)
                _country = i;
        for (const TiXmlElement* text = country->FirstChildElement("text"); text;
             text = text->NextSiblingElement("text")) {
            std::string textId, font;
            float scale = 1.0f, beginTime = 0.0f, endTime = 0.0f;
            ReadXmlString(text, "text", &textId);
            ReadXmlString(text, "font", &font);
            ReadAttributeFloat(text, "scale", &scale);
            ReadAttributeFloat(text, "beginTime", &beginTime);
            ReadAttributeFloat(text, "endTime", &endTime);
            // A text resource with several lines gives one entry per line. An empty resource still
            // gives one entry, with empty text.
            const std::vector<std::string> lines = SplitString(GetTextResource(textId), '\n', false);
            const int n = std::max<int>(1, int(lines.size()));
            for (int i = 0; i < n; ++i) {
                SubtitleEntry entry;
                entry.text = i < int(lines.size()) ? lines[size_t(i)] : std::string();
                // A trailing carriage return from Windows line endings is removed.
                if (!entry.text.empty() && entry.text.back() == '\r')
                    entry.text.pop_back();
                entry.font = font;
                entry.scale = scale;
                entry.beginTime = beginTime;
                entry.endTime = endTime;
                // The lines are spaced 20 apart. For example, n = 2 gives y 60 for the first line
                // and 40 for the second, while n = 1 gives 50.
                entry.y = 10.0f * float(n) + 40.0f - 20.0f * float(i);
                _lists[_country].push_back(entry);
            }
        }
    }
}

void Subtitles::SetVideo(const std::string& videoName)
{
    _time = 0.0f;
    for (int i = 0; i < kCountryCount; ++i)
        if (videoName == kCountries[i].videoName)
            _country = i;
}

void Subtitles::SetCountry(int country)
{
    // A country outside 0 to kCountryCount - 1 is ignored.
    if (country >= 0 && country < kCountryCount)
        _country = country;
}

void Subtitles::Reset()
{
    _fade.flag = false;
    for (SubtitleEntry& entry : _lists[_country])
        entry.alpha = 0.0f;
}

void Subtitles::Update(float seconds)
{
    _time += seconds;
    for (SubtitleEntry& entry : _lists[_country]) {
        // A line is visible from beginTime up to, but not including, endTime.
        entry.visible = entry.beginTime <= _time && _time < entry.endTime;
        if (entry.visible) {
            // A line fades in over 1 s and fades out three times as fast, in 1/3 s, with fading
            // set until its alpha reaches 0.
            entry.alpha = std::min(255.0f, entry.alpha + 255.0f * seconds);
        } else if (entry.alpha > 0.0f) {
            entry.fading = true;
            entry.alpha -= 3.0f * 255.0f * seconds;
            if (entry.alpha < 0.0f) {
                entry.alpha = 0.0f;
                entry.fading = false;
            }
        } else {
            entry.alpha = 0.0f;
            entry.fading = false;
        }
    }
}

void Subtitles::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    std::vector<SubtitleEntry>& entries = _lists[_country];
    float alpha = 0.0f;
    float width = 0.0f;
    for (const SubtitleEntry& entry : entries) {
        if (!entry.visible && !entry.fading)
            continue;
        // The band uses the alpha of the last shown line in list order, and it is as wide as the
        // widest shown line.
        alpha = entry.alpha;
        width = std::max(width, float(device.GetTextWidth(entry.text, entry.font)));
    }

    if (_shadow) {
        _shadow->Bind();
        float shadowAlpha = alpha * 0.45f;
        // After 99 s on the clock the band dims further. For example, alpha 255 gives 114.75,
        // which then becomes about 42.5.
        if (_time > 99.0f)
            shadowAlpha *= 0.37f;
        device._vertexColor = White(shadowAlpha);
        const float left = 400.0f - width / 2.0f;
        const float right = 400.0f + width / 2.0f;
        // The band has a 50-wide cap at each end. Between them a thin strip of the texture is
        // stretched across the text width, so with no text the two caps meet at x 400.
        device.DrawTextureRect({left - 50.0f, left, -10.0f, 110.0f}, {0.0f, 0.5078125f, 0.0f, 1.0f});
        device.DrawTextureRect({left, right, -10.0f, 110.0f}, {0.5078125f, 0.52734375f, 0.0f, 1.0f});
        device.DrawTextureRect({right, right + 50.0f, -10.0f, 110.0f}, {0.52734375f, 1.0f, 0.0f, 1.0f});
    }

    for (SubtitleEntry& entry : entries) {
        if (!entry.visible && !entry.fading)
            continue;
        device.SetFont(entry.font);
        if (_fade.flag)
            entry.alpha = _fade.alpha;
        device._vertexColor = White(entry.alpha);
        // Each line is centred on x 400 at its own y, font and scale.
        device.DrawText(400, int(entry.y), entry.text, entry.scale, 2, true);
    }
    device._vertexColor = 0xFFFFFFFF;
}

void Subtitles::Clear()
{
    // Empties every country's list.
    for (std::vector<SubtitleEntry>& list : _lists)
        list.clear();
}
