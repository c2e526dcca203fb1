#include "engine/render/BlobShadow.h"

namespace mp {

void BlobShadow::bind(TypeBuilder<BlobShadow>& t) {
    t.field("width", &BlobShadow::width);
    t.field("length", &BlobShadow::length);
    t.field("opacity", &BlobShadow::opacity);
    t.field("fadeHeight", &BlobShadow::fadeHeight);
}
MP_REGISTER_COMPONENT(BlobShadow)

}  // namespace mp
