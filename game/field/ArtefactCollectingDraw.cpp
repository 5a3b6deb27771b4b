// The overlay of the artefact collection at the end of a stage, drawn by the end-of-level effects widget.
#include "game/field/EndLevelManager.h"

#include <algorithm>
#include <cstdint>

#include "foundation/Color.h"
#include "game/field/GameField.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "profile/ProfileHost.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetServices.h"

namespace {

// The bonus levels show the calendar (the ninth artefact) in place of the stage's artefact.
constexpr int kCalendarArtefact = 8;

} // namespace

void ArtefactCollecting::Draw()
{
    GameField* field = Field();
    if (!field || !field->Collecting())
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    // The screen is covered with black at the clamped dim value, while the side art gets the
    // opposite alpha: a dim of 200 leaves the side art at 55.
    const int dim = std::clamp(_collectingDim, 0, 255);
    device.BindTexture(nullptr, 0, 0);
    GUI::DrawPlainRect(0.0f, 0.0f, kVirtualScreenWidth, kVirtualScreenHeight, Color(0, 0, 0, static_cast<std::uint8_t>(dim)));
    device.SetVertexColor(0xFFFFFFFF);
    GetProfileHost().ShowWidescreen(true, false);
    GUI::SetSideArtAlpha(float(255 - dim));
    const int index = field->ArtefactIndex();
    // An out-of-range index still leaves the dimming and side-art alpha drawn; only the artefact
    // is skipped.
    if (index < 0 || index >= int(g_Artefacts.size()))
        return;
    Artefact& artefact = g_Artefacts[size_t(index)];
    const GamePoint slot = field->SlotPoint();
    if (g_GameInfo.GetPlayBonusLevel()) {
        // The calendar is looked up only when the list reaches past its index, and without it w
        // and h stay 0.
        const RectangleTexture* calendar = int(g_Artefacts.size()) > kCalendarArtefact
                                               ? g_Artefacts[kCalendarArtefact].getFullTexture()
                                               : nullptr;
        const int w = calendar ? calendar->GetWidth() : 0;
        const int h = calendar ? calendar->GetHeight() : 0;
        device.PushMatrix();
        // Translating by a quarter of the calendar's size and drawing from minus half at half
        // scale puts the top-left corner on the slot: with w = 200, slot.x + 50 - 0.5 * 100 =
        // slot.x.
        const float xyz[3] = {float(slot.x + w / 4), float(slot.y + h / 4), 0.0f};
        device.Translate(xyz);
        device.ScaleUniform(0.5f);
        artefact.DrawAssembling(_collectingProgress, GamePoint(-(w / 2), -(h / 2)));
        device.PopMatrix();
    } else {
        artefact.DrawAssembling(_collectingProgress, slot);
    }
    device.SetVertexColor(0xFFFFFFFF);
}
