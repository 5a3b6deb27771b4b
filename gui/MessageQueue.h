#pragma once

#include "gui/Message.h"

#include <deque>

// First in, first out: widgets post their events, the top layer's handler drains them once per frame.
class MessageQueue {
public:
    void Post(const Message& message) { _messages.push_back(message); }
    // Puts a message ahead of everything queued (a video widget re-queues its own event this way).
    void PostFront(const Message& message) { _messages.push_front(message); }
    // Takes the first message out; false (out untouched) when the queue is empty.
    bool PopFront(Message& out);
    void Clear() { _messages.clear(); }
    bool Empty() const { return _messages.empty(); }
    std::size_t Size() const { return _messages.size(); }

private:
    std::deque<Message> _messages;
};

extern MessageQueue g_MessageQueue;
