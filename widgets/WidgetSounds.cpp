#include "widgets/WidgetSounds.h"

namespace {

SamplePlayer g_SamplePlayer = nullptr;

} // namespace

void SetWidgetSamplePlayer(SamplePlayer player)
{
    g_SamplePlayer = player;
}

void PlayWidgetSample(const std::string& id)
{
    if (g_SamplePlayer)
        g_SamplePlayer(id);
}
