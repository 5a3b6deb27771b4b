#pragma once

#include "render/XmlNodes.h"

// A strip of frames played as an animation. Only its place in the resource manager exists so far: the
// reader finds nothing to read, so "animation" elements are skipped.
class FrameAnimation {
};

// The frame-animation reader of resource-description files: a new animation, or null when the element
// describes none.
FrameAnimation* ReadFrameAnimation(const Xml::Node* element);
