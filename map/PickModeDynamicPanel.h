#pragma once

#include <string>
#include <vector>

#include "widgets/DynamicPanel.h"

namespace GUI {

// The challenge of one level of "level.xml": against the time or the moves, with bonuses or without.
struct ChallengeKind {
    int isTime = 0;
    int hasBonuses = 0;
    // The level it belongs to, so that a level without a challenge shifts no other level's entry.
    std::string level;
};

// The panel that opens when the player picks a completed level on the world map: what its challenge asks,
// whether a replay still finds bonuses (with the little-bonus row), and the tutorial arrow at the button.
class PickModeDynamicPanel : public DynamicPanel {
public:
    PickModeDynamicPanel(const std::string& name, const TiXmlElement& element);
    ~PickModeDynamicPanel() override;

    void AcceptMessage(const Message& message) override;

    // The challenge of the level, null when "level.xml" gives it none.
    const ChallengeKind* FindChallenge(int stage, int level) const;

    std::vector<ChallengeKind> _challenges;
    int _curStage = 0;
    int _curLevel = 0;

private:
    void StartDoneLevel(int stage, int level);
};

} // namespace GUI
