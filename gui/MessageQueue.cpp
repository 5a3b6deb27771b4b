/*
 * Moves the oldest queued message into the caller's Message and removes it from the queue.
 */
#include "gui/MessageQueue.h"

#include <utility>

bool MessageQueue::PopFront(Message& out)
{
    if (_messages.empty())
        return false;
    out = std::move(_messages.front());
    _messages.pop_front();
    return true;
}
