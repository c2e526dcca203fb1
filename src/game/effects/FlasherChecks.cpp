/*
 * Helpers without state of their own: the caller passes in its list and its logged flag, so each
 * component keeps its own record of having complained.
 */
#include "game/effects/FlasherChecks.h"

#include "engine/core/Engine.h"

namespace mp {

GameObject* FlasherChecks::objectOf(const Ref<Component>& r) {
    Component* c = r.get();
    return c ? &c->gameObject() : nullptr;
}

std::string FlasherChecks::pathOf(const Component& c) { return c.gameObject().transform().path(); }

void FlasherChecks::logShort(Component& c, const char* field, size_t have, size_t needed, bool& logged) {
    // The flag is set on the first report, otherwise a repeating flasher would log at every step.
    if (logged) return;
    logged = true;
    c.engine().log().error(c.typeName() + " on " + pathOf(c) + ": " + field + " has " + std::to_string(have) +
                           " entries of the " + std::to_string(needed) + " it needs; the missing ones are skipped");
}

void FlasherChecks::showOnly(Component& c, const std::vector<ObjectRef>& list, int shown, int count, bool& logged,
                             const char* field) {
    if (list.size() < static_cast<size_t>(count)) logShort(c, field, list.size(), count, logged);
    // Both bounds matter: entries past count are left untouched, and null entries are skipped.
    for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i)
        if (GameObject* go = list[i].get()) go->setActive(i == shown);
}

}  // namespace mp
