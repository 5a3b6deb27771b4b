/*
 * Ends a splash wait by posting a "Panel" press, by either of two paths. After "StartTimer",
 * Update counts to 3 s, posts once and parks _timer at -1. After "View", a release or
 * SplashController's 3 s count ends it. EndViewing clears _viewing, so only one of the two posts.
 */
#include "screens/SplashWait.h"

#include "gui/ControllerManager.h"
#include "gui/MessageQueue.h"

namespace {

constexpr float kWaitSeconds = 3.0f;

} // namespace

void PostSplashEnd()
{
    g_MessageQueue.Post(Message("Panel", "press"));
}

SplashWait::SplashWait(const std::string& name, const TiXmlElement& /*element*/) : Widget(name)
{
    AddController(new SplashController(this));
}

void SplashWait::MouseUp(const GamePoint& /*point*/)
{
    if (!_viewing)
        return;
    PostSplashEnd();
    _viewing = false;
}

void SplashWait::Update(float seconds)
{
    if (_timer <= -1.0f)
        return;
    _timer += seconds;
    if (_timer > kWaitSeconds) {
        _timer = -1.0f;
        PostSplashEnd();
    }
}

void SplashWait::AcceptMessage(const Message& message)
{
    if (message.is("View"))
        _viewing = true;
    else if (message.is("StartTimer"))
        _timer = 0.0f;
}

SplashController::SplashController(SplashWait* owner) : _owner(owner)
{
    // The layer may go before the 3 s are up; the controller goes with it.
    Watch(owner);
}

void SplashController::Update(float seconds)
{
    // IsOrphaned is checked before _owner is touched, since the widget may already be gone.
    if (IsOrphaned() || !_owner->IsViewing())
        return;
    _waited += seconds;
    if (_waited >= kWaitSeconds) {
        PostSplashEnd();
        _owner->EndViewing();
    }
}

bool SplashController::IsFinished()
{
    return IsOrphaned() || (_waited >= kWaitSeconds && !_owner->IsViewing());
}
