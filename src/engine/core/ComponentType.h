#pragma once
// What the core knows of a component's registered type: its name, what it is a kind of, and how to
// run one of its operations by name without an argument (scheduling by name). The type registry
// (engine/reflect) implements these; the core never sees fields or values.
#include <memory>
#include <string>
#include <typeindex>

namespace mp {

class Component;

class ComponentOperation {
public:
    virtual ~ComponentOperation() = default;
    virtual bool takesArgument() const = 0;
    virtual void runWithoutArgument(Component& c) const = 0;
    // "Type.operation", for log lines.
    virtual std::string label() const = 0;
};

class ComponentType {
public:
    virtual ~ComponentType() = default;
    virtual const std::string& typeName() const = 0;
    // Whether this type is, or derives from, the registered type of that name.
    virtual bool isA(const std::string& typeName) const = 0;
    // The named operation, own first then the base chain's; null when there is none.
    virtual const ComponentOperation* operation(const std::string& name) const = 0;
};

// Where the core looks up the registered type of a C++ class when a component is added in code:
// the type registry (engine/reflect) the engine was given. A class it does not know reads as
// unregistered ("?").
class ComponentTypes {
public:
    virtual ~ComponentTypes() = default;
    virtual const ComponentType* find(std::type_index type) const = 0;
};

}  // namespace mp
