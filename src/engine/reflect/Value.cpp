/*
 * Turns field and argument values into text and back. valueToText visits whichever alternative a
 * Value holds, while parseScalar goes the other way for bool, int, float, text and vector and
 * reports bad input as an empty optional. parseArg maps an argument kind onto the same scalar
 * rules, so fields and arguments accept the same spellings. The round trip is partial: colours,
 * references and lists can be written but not parsed here.
 */
#include "engine/reflect/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/GameObject.h"

namespace mp {

const char* kindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "text";
        case FieldKind::Vec3: return "vector";
        case FieldKind::Color: return "colour";
        case FieldKind::Object: return "object reference";
        case FieldKind::Component: return "component reference";
        case FieldKind::ObjectList: return "list of object references";
        case FieldKind::ComponentList: return "list of component references";
        case FieldKind::FloatList: return "list of floats";
        case FieldKind::IntList: return "list of ints";
        case FieldKind::Vec3List: return "list of vectors";
        case FieldKind::StringList: return "list of texts";
        case FieldKind::Actions: return "list of actions";
    }
    return "?";
}

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "text";
    }
    return "?";
}

namespace {
// %g keeps six significant digits, so 0.5 gives "0.5" but 1234567 gives "1.23457e+06"; text made
// here can lose precision when parsed again.
std::string num(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", f);
    return buf;
}
// The whole text must be a number: "12" passes, "12x" stops at the x and fails. strtol skips
// leading blanks, but trailing ones are refused. out is written only on success.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}
// Unlike parseInt this can write out even when it fails, so callers must check the result first.
// "1e39" overflows to infinity and is refused.
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return *end == 0 && std::isfinite(out);  // "nan" and "inf" are no values a field should take
}
std::string objectText(GameObject* go) { return go ? go->transform().path() : std::string("null"); }
}  // namespace

std::string valueToText(const Value& v) {
    struct V {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return num(f); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const glm::vec3& p) const { return num(p.x) + "," + num(p.y) + "," + num(p.z); }
        std::string operator()(const glm::vec4& c) const {
            return num(c.r) + "," + num(c.g) + "," + num(c.b) + "," + num(c.a);
        }
        std::string operator()(const ObjectRef& r) const { return objectText(r.get()); }
        // Gives the path of the owning object, then '#', then the component's type name.
        std::string operator()(const ComponentRefBase& r) const {
            Component* c = r.getBase();
            return c ? objectText(&c->gameObject()) + "#" + c->typeName() : "null";
        }
        // Lists give only their length, such as "[3]" for three entries, so their content can't be
        // recovered from the text.
        std::string operator()(const std::vector<ObjectRef>& l) const { return "[" + std::to_string(l.size()) + "]"; }
        std::string operator()(const std::vector<ComponentRefBase>& l) const {
            return "[" + std::to_string(l.size()) + "]";
        }
        std::string operator()(const std::vector<float>& l) const { return "[" + std::to_string(l.size()) + "]"; }
        std::string operator()(const std::vector<int>& l) const { return "[" + std::to_string(l.size()) + "]"; }
        std::string operator()(const std::vector<glm::vec3>& l) const { return "[" + std::to_string(l.size()) + "]"; }
        std::string operator()(const std::vector<std::string>& l) const {
            return "[" + std::to_string(l.size()) + "]";
        }
        std::string operator()(const std::shared_ptr<ActionList>& l) const {
            return "[" + std::to_string(l ? l->size() : 0) + " actions]";
        }
    };
    return std::visit(V{}, v);
}

std::optional<Value> parseScalar(FieldKind kind, const std::string& text) {
    switch (kind) {
        case FieldKind::Bool:
            if (text == "true" || text == "1") return Value{true};
            if (text == "false" || text == "0") return Value{false};
            return std::nullopt;
        case FieldKind::Int: {
            int i;
            if (parseInt(text, i)) return Value{i};
            return std::nullopt;
        }
        case FieldKind::Float: {
            float f;
            if (parseFloat(text, f)) return Value{f};
            return std::nullopt;
        }
        // Taken as it stands: empty text and surrounding blanks are kept, and this case can't
        // fail.
        case FieldKind::String: return Value{text};
        case FieldKind::Vec3: {
            // "1,2,3", and as people write a point: "1 2 3", "1, 2, 3", "(1, 2, 3)".
            std::string t = text;
            const size_t first = t.find_first_not_of(" \t");
            // Brackets are blanked only as a pair around everything else: the first non-blank must
            // be '(' and the last ')'. A lone one stays in the text and makes the scan below fail.
            if (first != std::string::npos && t[first] == '(' && t.find_last_not_of(" \t") == t.rfind(')')) {
                t[first] = ' ';
                t[t.rfind(')')] = ' ';
            }
            // Counted because the commas turn into blanks for the scan: "1,2 3" has one and is
            // refused, as only none or two are accepted.
            int commas = 0;
            for (char& ch : t)
                if (ch == ',') ch = ' ', ++commas;
            if (commas != 0 && commas != 2) return std::nullopt;
            glm::vec3 p;
            char tail;
            // The result must be exactly 3: "1 2" yields 2, and "1 2 3 4" fills tail and yields 4.
            // The finite checks run only after that, when all of p is set.
            if (std::sscanf(t.c_str(), "%f %f %f %c", &p.x, &p.y, &p.z, &tail) == 3 && std::isfinite(p.x) &&
                std::isfinite(p.y) && std::isfinite(p.z))
                return Value{p};
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

std::optional<Value> parseArg(ArgKind kind, const std::string& text) {
    switch (kind) {
        // The text is ignored. The optional holds an empty Value, which means success and differs
        // from the nullopt of a failed parse.
        case ArgKind::None: return Value{};
        case ArgKind::Bool: return parseScalar(FieldKind::Bool, text);
        case ArgKind::Int: return parseScalar(FieldKind::Int, text);
        case ArgKind::Float: return parseScalar(FieldKind::Float, text);
        case ArgKind::String: return Value{text};
    }
    return std::nullopt;
}

}  // namespace mp
