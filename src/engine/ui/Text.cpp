/*
 * Derives alignment numbers from free-form text by looking for key words, ignoring case.
 */
#include "engine/ui/Text.h"

#include <cctype>

namespace mp {

namespace {

std::string lowered(const std::string& s) {
    std::string out;
    // std::tolower is undefined for negative values, which a plain char may hold, hence the
    // unsigned cast.
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Accepts "upper left", "lowerRight", "MiddleCenter", "top", "centre" and the like.
int Text::horizontalAlign() const {
    const std::string a = lowered(alignment);
    // Words match anywhere in the text and the first test wins, so "left right" is left. Text with
    // neither word is centred.
    if (a.find("left") != std::string::npos) return -1;
    if (a.find("right") != std::string::npos) return 1;
    return 0;
}

int Text::verticalAlign() const {
    const std::string a = lowered(alignment);
    if (a.find("upper") != std::string::npos || a.find("top") != std::string::npos) return -1;
    if (a.find("lower") != std::string::npos || a.find("bottom") != std::string::npos) return 1;
    return 0;
}

void Text::bind(TypeBuilder<Text>& t) {
    t.base("Graphic");
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("wrap", &Text::wrap);
    t.field("bold", &Text::bold);
}

}  // namespace mp
