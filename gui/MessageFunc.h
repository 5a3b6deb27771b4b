#pragma once

#include "gui/Message.h"

#include <string>

class Layer;

// Receives the messages of a layer. This plain form ignores them; the script engine supplies the
// handler that calls a global script function.
class MessageFunc {
public:
    MessageFunc() = default;
    MessageFunc(const MessageFunc&) = delete;
    MessageFunc& operator=(const MessageFunc&) = delete;
    virtual ~MessageFunc() = default;

    virtual void Call(const Message& /*message*/) {}

    Layer* GetLayer() const { return _layer; }
    void SetLayer(Layer* layer) { _layer = layer; }

protected:
    Layer* _layer = nullptr;
};

// The handler of a layer's "Handler" element: whatever the text, one that ignores every message.
MessageFunc* CreateMessageFunc(const std::string& text);
