#pragma once

#include <string>

// The widget set plays its samples through this; the application points it at the sound system's
// PlaySample. Until then nothing sounds.
using SamplePlayer = void (*)(const std::string& id);
void SetWidgetSamplePlayer(SamplePlayer player);
void PlayWidgetSample(const std::string& id);
