#include "render/FrameAnimation.h"

FrameAnimation* ReadFrameAnimation(const Xml::Node*)
{
    return nullptr;
}
