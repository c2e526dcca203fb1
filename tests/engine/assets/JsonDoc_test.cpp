// The quick reader JsonDoc uses for plain files must give exactly what the general parser gives,
// and leave to it whatever it does not read itself, so errors stay the general parser's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/JsonDoc.h"

using namespace mp;

namespace {

// Everything a document holds, in order: types, keys, counts and values, bit for bit.
void dump(JsonRef v, std::string& out) {
    out += std::to_string(static_cast<int>(v.type())) + "<" + std::string(v.key()) + ">";
    switch (v.type()) {
        case JsonRef::Type::Bool: out += v.asBool() ? "T" : "F"; break;
        case JsonRef::Type::Int:
        case JsonRef::Type::Uint:
        case JsonRef::Type::Float: {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%a", v.asDouble());
            out += buf;
            break;
        }
        case JsonRef::Type::String: out += "\"" + v.str() + "\""; break;
        case JsonRef::Type::Array:
        case JsonRef::Type::Object:
            out += "#" + std::to_string(v.size()) + "(";
            for (JsonRef e : v) dump(e, out);
            out += ")";
            break;
        default: break;
    }
    out += ";";
}

std::string both(const std::string& text, bool& quickOk, bool& generalOk, std::string& general) {
    JsonDoc a, b;
    quickOk = a.parse(text);
    generalOk = b.parseGeneral(text);
    std::string quick;
    if (quickOk) dump(a.root(), quick);
    if (generalOk) dump(b.root(), general);
    EXPECT_EQ(a.errorText, b.errorText) << text;
    EXPECT_EQ(a.errorByte, b.errorByte) << text;
    return quick;
}

TEST(JsonDoc, QuickReaderAgreesWithTheGeneralParserOnEveryShippedFile) {
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(MP_SOURCE_DIR) + "/assets")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        bool q = false, g = false;
        std::string general;
        EXPECT_EQ(both(ss.str(), q, g, general), general) << e.path();
        EXPECT_TRUE(q && g) << e.path();
        ++files;
    }
    EXPECT_GT(files, 20);
}

TEST(JsonDoc, QuickReaderAgreesOnTheCornersAndLeavesTheRest) {
    const char* cases[] = {
        // read by the quick reader
        R"({"a": [1, -2, 3.5, -0, 0.1e2, 1E-3, 18446744073709551615, -9223372036854775808], "b": {}})",
        R"([true, false, null, "", "tab\there \"q\" \\ \/ \b\f\n\r", []])",
        "// a comment\n{ /* inside */ \"k\" : 1 // after\n}\r\n",
        R"({"dup": 1, "dup": 2})",
        "7",
        R"([18446744073709551616, -9223372036854775809, 123456789012345678901234567890])",
        // left to the general parser: its document or its error
        R"(["\u00e9 \ud83d\ude00", "caf\xc3\xa9"])",
        R"({"a": 1,})",
        R"([01])",
        R"([1.])",
        R"([1e999])",
        R"({"a" 1})",
        "[1] x",
        "",
        "/* open",
        "[\"a\nb\"]",
        R"(["\x"])",
        "[tru]",
        "{\"a\": [1, 2}",
    };
    for (const char* text : cases) {
        bool q = false, g = false;
        std::string general;
        const std::string quick = both(text, q, g, general);
        EXPECT_EQ(q, g) << text;
        EXPECT_EQ(quick, general) << text;
    }
}

}  // namespace
