/*
 * Holds the three cursor pictures, switches which one is current and draws that one.
 */
#include "shell/Cursor.h"

Cursor g_Cursor;

Cursor::Cursor()
    : _current(&_normal)
{
}

void Cursor::LoadTextures()
{
    const std::pair<RectangleTexture*, const char*> pictures[] = {
        {&_normal, "textures/cur_normal.png"},
        {&_active, "textures/cur_active.png"},
        {&_press, "textures/cur_press.png"},
    };
    for (const auto& [texture, path] : pictures) {
        texture->Load(path);
        texture->Upload(true);
    }
    // A reload starts on the normal picture even if active or press was current before.
    _current = &_normal;
}

void Cursor::ReleaseTextures()
{
    _normal.Release();
    _active.Release();
    _press.Release();
}

void Cursor::Draw(int x, int y)
{
    _current->Bind();
    // The picture spans y minus its height up to y, so the point is its top edge.
    Render::g_RenderDevice.DrawTexture(x, y - _current->GetHeight(), _current->GetWidth(), _current->GetHeight(), 0.0f,
                                       1.0f, 0.0f, 1.0f);
}

void Cursor::ResetState()
{
    _hover = false;
    _pressed = false;
    _current = &_normal;
}
