#pragma once

#include "gui/VariableSet.h"

#include <string>

// The value that travels between widgets, layers and scripts: an event posted by a widget named
// after itself, or a command whose name is the command and whose data is its argument.
class Message {
public:
    Message() = default;
    explicit Message(const std::string& name) : _name(name) {}
    Message(const std::string& name, const std::string& data) : _name(name), _data(data) {}
    Message(const std::string& name, int intParam) : _name(name), _intParam(intParam) {}
    Message(const std::string& name, const std::string& data, int intParam)
        : _name(name), _data(data), _intParam(intParam)
    {
    }

    bool is(const std::string& name) const { return _name == name; }
    bool is(const std::string& name, const std::string& data) const { return _name == name && _data == data; }

    std::string getPublisher() const { return _name; }
    std::string getData() const { return _data; }
    int getIntegerParam() const { return _intParam; }
    VariableSet& getVariables() { return _variables; }
    const VariableSet& getVariables() const { return _variables; }

private:
    std::string _name;
    std::string _data;
    int _intParam = 0;
    VariableSet _variables;
};
