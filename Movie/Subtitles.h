#pragma once

#include <memory>
#include <string>
#include <vector>

class RectangleTexture;

// One line of subtitle text with its time interval and its current opacity.
struct SubtitleEntry {
    std::string text;  // UTF-8
    std::string font;
    float y = 0.0f;  // from the bottom of the screen
    float scale = 1.0f;
    float alpha = 0.0f;
    float beginTime = 0.0f;
    float endTime = 0.0f;
    bool visible = false;
    bool fading = false;
};

// While set, every drawn line takes the override alpha (the video widget fading itself out).
struct FadeState {
    float alpha = 0.0f;
    bool flag = false;

    void Set(bool on, float value)
    {
        alpha = value;
        flag = on;
    }
};

// The subtitles of the videos: one list of timed lines per country, read once from "subtitles.xml".
class Subtitles {
public:
    static constexpr int kCountryCount = 8;

    // Loads the file; a missing or broken file leaves the lists empty (one error line).
    explicit Subtitles(const std::string& file = "subtitles.xml");
    ~Subtitles();
    Subtitles(const Subtitles&) = delete;
    Subtitles& operator=(const Subtitles&) = delete;

    // The clock to 0, and the country of the video's name; an unknown name keeps the country.
    void SetVideo(const std::string& videoName);
    // No override, every line of the country transparent; the clock runs on.
    void Reset();
    void Update(float seconds);
    void Draw();
    void Clear();

    // The final cut-scene sets its own clock and country.
    void SetTime(float time) { _time = time; }
    void SetCountry(int country);
    float GetTime() const { return _time; }
    int GetCountry() const { return _country; }
    const std::vector<SubtitleEntry>& GetEntries(int country) const { return _lists[country]; }
    std::vector<SubtitleEntry>& GetEntries(int country) { return _lists[country]; }

    float _time = 0.0f;
    FadeState _fade;

    RectangleTexture* _shadow = nullptr;  // the resource manager's, whatever serves the id

private:
    void Load(const std::string& file);

    std::vector<SubtitleEntry> _lists[kCountryCount];
    int _country = 0;
};
