/*
 * Registers a graphic's colour and tap flag under their field names.
 */
#include "engine/ui/Graphic.h"

namespace mp {

void Graphic::bind(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace mp
