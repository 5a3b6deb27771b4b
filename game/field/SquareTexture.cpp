// The drawing side of a square, kept out of the board model so that the rules run without a renderer.
#include "game/board/Square.h"

#include "render/FrameAnimation.h"
#include "render/ResourceManagerImpl.h"

void Square::BindTexture() const
{
    if (_anim.name.empty())
        return;
    if (const FrameAnimation* animation = g_ResourceManager._animations.Get(_anim.name))
        BindTexturePtr(*animation);
}
