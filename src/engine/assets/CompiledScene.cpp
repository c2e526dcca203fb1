/*
 * Turns the index-based nodes of a compiled scene into live objects. One sweep creates the objects
 * and components and remembers their pointers; a second sweep, run twice, fills in fields, turning
 * each Target's indices into those pointers. No batch is opened here, so a caller that wants awake
 * to see finished fields must hold one open around the call.
 */
#include "engine/assets/CompiledScene.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

std::vector<GameObject*> CompiledScene::instantiateUnder(Engine& engine, GameObject* parent) const {
    std::vector<GameObject*> objects(nodes.size());
    // Where each node's components start in the flat `comps`. Nodes with 2, 0 and 3 components
    // start at 0, 2 and 2, so component 1 of node 2 is comps[3].
    std::vector<size_t> firstComp(nodes.size());
    std::vector<Component*> comps;
    std::vector<GameObject*> roots;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        // Relies on parents coming before their children: a later parent's slot would still be
        // null here.
        GameObject& go = engine.createObject(n.name, n.parent >= 0 ? objects[n.parent] : parent);
        objects[i] = &go;
        if (n.parent < 0) roots.push_back(&go);
        go.tag = n.tag;
        // Before any component exists, so nothing is queued for an object that starts inactive.
        if (!n.active) go.setActive(false);
        Transform& t = go.transform();
        t.localPosition = n.position;
        t.localRotation = n.rotation;
        t.localScale = n.scale;
        firstComp[i] = comps.size();
        for (const Comp& c : n.comps) {
            Component* made = c.type->create ? go.addComponent(c.type->create(), *c.type) : nullptr;
            if (!made) engine.log().error("Scene: " + c.type->name + " could not be created on " + t.path());
            else if (!c.enabled) made->setEnabled(false);
            // A failed component is stored as null too; leaving it out would shift the ones after
            // it and send references to the wrong component.
            comps.push_back(made);
        }
    }
    // A negative index is a deliberate null reference, not an error.
    auto objectAt = [&](const Target& t) -> GameObject* { return t.node < 0 ? nullptr : objects[t.node]; };
    auto compAt = [&](const Target& t) -> Component* {
        return t.node < 0 || t.comp < 0 ? nullptr : comps[firstComp[t.node] + t.comp];
    };
    // A field that refuses its value is logged and the rest of the scene is still built.
    auto assign = [&](Component* c, const Assign& a, const Value& v) {
        if (!a.field->set(c, v))
            engine.log().error("Scene: " + c->typeName() + "." + a.field->name + " could not be set on " +
                               c->transform().path());
    };
    // Plain values first, references second: both before the batch closes, so awake sees them all.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            for (size_t k = 0; k < nodes[i].comps.size(); ++k) {
                Component* c = comps[firstComp[i] + k];
                if (!c) continue;
                for (const Assign& a : nodes[i].comps[k].assigns) {
                    // Pass 0 lets Plain through and skips the rest; pass 1 does the reverse.
                    if ((a.mode == Assign::Mode::Plain) != (pass == 0)) continue;
                    switch (a.mode) {
                        case Assign::Mode::Plain: assign(c, a, a.value); break;
                        case Assign::Mode::Ref:
                            // A null reference still needs one entry in `targets`, with node -1.
                            if (a.field->kind == FieldKind::Object) assign(c, a, ObjectRef(objectAt(a.targets[0])));
                            else assign(c, a, ComponentRefBase(compAt(a.targets[0])));
                            break;
                        case Assign::Mode::RefList:
                            if (a.field->kind == FieldKind::ObjectList) {
                                std::vector<ObjectRef> list;
                                // Null targets keep their place, so the list has the length and
                                // order of `targets`.
                                for (auto& t : a.targets) list.emplace_back(objectAt(t));
                                assign(c, a, list);
                            } else {
                                std::vector<ComponentRefBase> list;
                                for (auto& t : a.targets) list.emplace_back(compAt(t));
                                assign(c, a, list);
                            }
                            break;
                        case Assign::Mode::Actions: {
                            // Made anew on each call, so two instances of one prefab do not share
                            // a list.
                            auto list = std::make_shared<ActionList>();
                            for (const Action& act : a.actions)
                                list->push_back(ActionBinding{ComponentRefBase(compAt(act.target)), act.op, act.arg,
                                                              act.label});
                            assign(c, a, list);
                            break;
                        }
                    }
                }
            }
        }
    }
    return roots;
}

}  // namespace mp
