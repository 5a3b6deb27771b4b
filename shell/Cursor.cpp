#include "shell/Cursor.h"

#include "shell/EngineSeams.h"

Cursor g_Cursor;

void Cursor::LoadTextures()
{
    _loaded = Core::Seam::LoadCursorTextures();
    _current = Normal;
}

void Cursor::Draw(int x, int y) const
{
    if (_loaded)
        Core::Seam::DrawCursor(_current, x, y);
}

void Cursor::ResetState()
{
    _hover = false;
    _pressed = false;
    _current = Normal;
}
