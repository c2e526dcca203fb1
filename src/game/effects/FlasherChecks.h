#pragma once
// What the flashers share: the scene-load check that a list holds enough entries (naming the object
// and the field), and "show one, hide the others" that never indexes past a short list.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace mp {

struct FlasherChecks {
    // Empty when `list` has at least `needed` entries and none is null; else the problem.
    template <class R>
    static std::string atLeast(const Component& c, const char* field, const std::vector<R>& list, size_t needed,
                               const char* what) {
        const std::string where = c.typeName() + " on " + pathOf(c) + ": " + field + ": ";
        if (list.size() < needed)
            return where + std::to_string(list.size()) + (list.size() == 1 ? " entry" : " entries") + "; it needs " +
                   std::to_string(needed) + " " + what;
        for (size_t i = 0; i < list.size(); ++i)
            if (!objectOf(list[i])) return where + "entry " + std::to_string(i) + " is null";
        return {};
    }
    // Shows entry `shown` of the first `count` entries and hides the rest. A list shorter than that
    // (built in code past the load check) is logged once and used as far as it goes.
    static void showOnly(Component& c, const std::vector<ObjectRef>& list, int shown, int count, bool& logged,
                         const char* field);
    static GameObject* objectOf(const ObjectRef& r) { return r.get(); }
    static GameObject* objectOf(const Ref<Component>& r);
    static std::string pathOf(const Component& c);
    static void logShort(Component& c, const char* field, size_t have, size_t needed, bool& logged);
};

}  // namespace mp
