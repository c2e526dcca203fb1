// Values written as text (script lines, tool arguments) read back as the field's kind.
#include <gtest/gtest.h>

#include "engine/reflect/Value.h"

namespace mp {
namespace {

TEST(ValueText, APointReadsAsPeopleWriteIt) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"1,2,3", true},     {"1 2 3", true},  {"1, 2, 3", true},   {"(1, 2, 3)", true}, {" ( 1 2 3 ) ", true},
        {"1,2", false},      {"1 2", false},   {"1,2,3,4", false},  {"1 2 3 4", false},  {"1,2 3", false},
        {"(1,2,3", false},   {"x,2,3", false}, {"nan,2,3", false},  {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = parseScalar(FieldKind::Vec3, c.text);
        ASSERT_EQ(bool(v), c.ok);
        if (c.ok) EXPECT_EQ(std::get<glm::vec3>(*v), glm::vec3(1, 2, 3));
    }
}

}  // namespace
}  // namespace mp
