/*
 * Keeps the installed painter and falls back to one that draws nothing when given null.
 */
#include "gui/GuiPainter.h"

namespace Core {
namespace {

GuiPainter g_NullPainter;
GuiPainter* g_Painter = &g_NullPainter;

} // namespace

GuiPainter& GetGuiPainter()
{
    return *g_Painter;
}

void SetGuiPainter(GuiPainter* painter)
{
    g_Painter = painter ? painter : &g_NullPainter;
}

} // namespace Core
