#pragma once

#include <QString>

#include <functional>
#include <vector>

class Actions;

// One global combination and what it does.
struct KeyBinding
{
    QString combination;
    bool repeats = false; // acts again with each key repeat while held
    std::function<void()> trigger;
};

// Every global combination of the action table, in its order, each with a
// function that emits one signal of the actions with its fixed argument, on
// whatever thread calls it.
std::vector<KeyBinding> key_bindings(Actions &actions);
