/*
 * Stores type records under both name and class, and runs operations that scripts and buttons ask
 * for by name. The name map owns each record and the class map points at the same one, so pointers
 * to records survive later registrations. Bases are linked while a type registers and must come
 * first; names of referenced types are filled in at lookup, so those may come in any order. Calls
 * by name report a bad name, argument or failure as text, and an empty string means success.
 */
#include "engine/reflect/TypeRegistry.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace mp {

const TypeRegistry& TypeRegistry::of(const Engine& engine) {
    // The registry is the only maker of ComponentTypes an engine is given.
    return static_cast<const TypeRegistry&>(engine.componentTypes());
}

TypeInfo& TypeRegistry::add(const std::string& name, std::type_index type) {
    // Both maps are tested before either is changed, so a refused registration leaves the registry
    // as it was. One class under two names is refused too.
    if (byName_.count(name) || byType_.count(type))
        throw std::logic_error("type " + name + " is registered twice: keep one registration, in its folder's "
                               "register<Folder>Types");
    auto& slot = byName_[name];
    slot = std::make_unique<TypeInfo>();
    slot->name = name;
    byType_[type] = slot.get();
    refsDirty_ = true;
    return *slot;
}

const TypeInfo& TypeRegistry::requireBase(const std::string& derived, const std::string& baseName) const {
    auto it = byName_.find(baseName);
    if (it == byName_.end())
        throw std::logic_error(derived + " derives from " + baseName + ", which is not registered yet: register " +
                               baseName + " first (its folder's register<Folder>Types runs earlier in "
                               "registerGameTypes, src/app/GameTypes.cpp; within a folder, bases come first)");
    return *it->second;
}

// This writes to the records even though it is const, so the first lookup after a registration is
// not a pure read. Names already given, as by fieldOfType, are kept. If type A refers to B and
// registers first, A's field gets its name at the first lookup after B is added.
void TypeRegistry::resolveRefTypes() const {
    if (!refsDirty_) return;
    refsDirty_ = false;
    for (auto& [n, t] : byName_)
        for (auto& f : t->fields)
            if (f.refTypeName.empty() && f.refTypeId != std::type_index(typeid(void))) {
                auto it = byType_.find(f.refTypeId);
                if (it != byType_.end()) f.refTypeName = it->second->name;
            }
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    resolveRefTypes();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    resolveRefTypes();
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The list comes out sorted by name, not in registration order.
std::vector<const TypeInfo*> TypeRegistry::all() const {
    resolveRefTypes();
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

const TypeInfo* TypeInfo::base() const { return baseType; }

// A field here hides one of the same name in a base. The result points into a vector, so it holds
// only until another field is added to that type.
const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::isA(const std::string& typeName) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t->name == typeName) return true;
    return false;
}

// The nearest check replaces those further up, which do not run even when it passes; a type with
// its own check must call its base's if it wants both.
std::string TypeInfo::runCheck(const Component& c) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t->check) return t->check(c);
    return {};
}

void fireActions(Log& log, const ActionList& actions) {
    for (const ActionBinding& a : actions) {
        Component* c = a.target.getBase();
        if (!c || !a.op) {
            log.error("Button: the target of " + a.label + " no longer exists");
            continue;
        }
        // A failure comes back as text, so one failing action is logged and those after it still
        // run.
        std::string error = guardCall([&] { a.op->call(c, a.arg); });
        if (!error.empty()) log.error(a.label + " failed: " + error);
    }
}

namespace {
// The argument an operation takes, read from a script's text; empty answer when it is fine.
std::string argumentFor(const OpInfo& op, const std::string& label, const std::string* argText, Value& arg) {
    // A null argText means no argument was given, which differs from an empty one. The text is
    // parsed as the operation's own kind because its stored wrapper reads the value as exactly
    // that type.
    if (op.arg == ArgKind::None) return argText ? label + " takes no argument" : "";
    if (!argText) return label + " needs a " + argKindName(op.arg) + " argument";
    auto v = parseArg(op.arg, *argText);
    if (!v) return label + ": '" + *argText + "' is not a " + argKindName(op.arg);
    arg = *v;
    return {};
}
}  // namespace

std::string callByName(Component& c, const std::string& opName, const std::string* argText) {
    const TypeInfo* t = typeInfoOf(c);
    // An unregistered component has no type record and gets the same answer as an unknown
    // operation.
    const OpInfo* op = t ? t->op(opName) : nullptr;
    if (!op) return c.typeName() + " has no operation '" + opName + "'";
    const std::string label = c.typeName() + "." + opName;
    Value arg;
    if (std::string why = argumentFor(*op, label, argText, arg); !why.empty()) return why;
    std::string error = guardCall([&] { op->call(&c, arg); });
    if (!error.empty()) return label + " failed: " + error;
    return {};
}

std::string callStaticByName(Engine& engine, const OpInfo& op, const std::string* argText) {
    const std::string label = op.typeName + "." + op.name;
    // Operations bound to a component leave callStatic empty, and calling an empty function would
    // throw.
    if (!op.callStatic) return label + " is not a static operation";
    Value arg;
    if (std::string why = argumentFor(op, label, argText, arg); !why.empty()) return why;
    std::string error = guardCall([&] { op.callStatic(engine, arg); });
    if (!error.empty()) return label + " failed: " + error;
    return {};
}

}  // namespace mp
