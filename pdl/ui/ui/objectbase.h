// The root of the user interface's small value classes (a numeric range,
// the option checker) whose only virtual operation is the destructor.
#pragma once

class ObjectBase {
public:
    virtual ~ObjectBase() = default;
};
