/*
 * Enters the user interface types in the TypeRegistry, each under the string given beside it.
 * Graphic and Selectable go in as abstract types, the other six as components, so a new UI
 * component needs its own line here.
 */
#include "engine/ui/UiTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace mp {

void registerUiTypes(TypeRegistry& types) {
    types.abstractType<Graphic>("Graphic");
    types.abstractType<Selectable>("Selectable");
    types.component<Button>("Button");
    types.component<Canvas>("Canvas");
    types.component<HoldButton>("HoldButton");
    types.component<Image>("Image");
    types.component<RectTransform>("RectTransform");
    types.component<Text>("Text");
}

}  // namespace mp
