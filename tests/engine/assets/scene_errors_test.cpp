/*
 * Feeds deliberately broken scenes and prefabs to the asset checks and compares the reported lines
 * with the wanted messages. A table pairs each file with a message; one test walks it through
 * validateFile and, for scenes, through AssetSceneSource::prepare, so that checking a file and
 * loading it must agree. The folder test uses the same table again on the whole broken folder, and
 * expects silence from the good one. Messages are matched as parts of lines, so a change in
 * wording must be made in the table too.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/assets/Assets.h"

namespace mp::test {
namespace {

const std::string kBroken = MP_SOURCE_DIR "/tests/engine/assets/fixtures/broken";

// The part may stand anywhere in a line, so neither the order of the lines nor the text around the
// message matters.
bool anyHas(const std::vector<std::string>& lines, const std::string& part) {
    for (auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}
// Puts each line on its own indented row, so that a failed check shows all that was reported.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += "\n  " + l;
    return out;
}

// Each broken file and the message it must give: file, object path, field, what is wrong.
struct Case {
    // Relative to kBroken; the folder at its start also decides whether the load is tried.
    const char* file;
    const char* message;
};
// A file with several faults has a row for each, as DuplicateKey, BeyondFloat and BadSetting do.
// The file named in the message need not be the one checked: PrefabCycle starts from a scene, but
// the fault is reported in the prefab LoopB.
const Case kCases[] = {
    {"scenes/UnknownType.json", "scenes/UnknownType.json: /A: unknown component type \"Nope\""},
    {"scenes/AbstractType.json", "scenes/AbstractType.json: /A: TestAbstract cannot be placed on an object"},
    {"scenes/UnknownField.json", "scenes/UnknownField.json: /A: TestHolder.nope: unknown field"},
    {"scenes/BadEnumName.json", "scenes/BadEnumName.json: /A: TestHolder.mode: expected one of Off, On, got \"Maybe\""},
    {"scenes/InternalField.json",
     "scenes/InternalField.json: /A: TestHolder.seenOnce: is the component's own working state, which it sets up itself"},
    {"scenes/ReadOnlyField.json",
     "scenes/ReadOnlyField.json: /A: TestHolder.anyProbes: is worked out by the component and cannot be set"},
    {"scenes/UnknownKey.json", "scenes/UnknownKey.json: /A: unknown key \"positon\""},
    {"scenes/DuplicateKey.json", "scenes/DuplicateKey.json: /A: \"position\" is written twice"},
    {"scenes/DuplicateKey.json", "scenes/DuplicateKey.json: /A: TestHolder: \"i\" is written twice"},
    {"scenes/UnknownOp.json", "scenes/UnknownOp.json: /A: TestHolder.onClick[1]: TestProbe has no operation \"fly\""},
    {"scenes/WrongKind.json", "scenes/WrongKind.json: /A: TestHolder.i: expected a whole number, got \"seven\""},
    {"scenes/WrongListElement.json",
     "scenes/WrongListElement.json: /A: TestHolder.vl[1]: expected [x, y, z], got a list of 2"},
    {"scenes/WrongArg.json",
     "scenes/WrongArg.json: /A: TestHolder.onClick[0]: TestProbe.add takes an int argument, got true"},
    // Beyond float's range a number would turn into infinity and spread through the transforms.
    {"scenes/BeyondFloat.json", "scenes/BeyondFloat.json: /A: position: expected [x, y, z], got a list of 3"},
    {"scenes/BeyondFloat.json", "scenes/BeyondFloat.json: /A: TestHolder.f: expected a number, got -1e+39"},
    {"scenes/MissingArg.json",
     "scenes/MissingArg.json: /A: TestHolder.onClick[0]: TestProbe.setFlag needs a bool argument"},
    {"scenes/MissingPath.json", "scenes/MissingPath.json: /A: TestHolder.obj: path \"/A/Nope\" does not exist"},
    {"scenes/WrongComponent.json",
     "scenes/WrongComponent.json: /A: TestHolder.probe: \"/B\" has no component of the type this field takes"},
    {"scenes/ActionTargetLacksType.json",
     "scenes/ActionTargetLacksType.json: /A: TestHolder.onClick[0]: \"/B\" has no TestProbe component"},
    {"scenes/MissingRequired.json", "scenes/MissingRequired.json: /A: TestNeedy.must: required reference is not set"},
    {"scenes/NullRequired.json", "scenes/NullRequired.json: /A: TestNeedy.must: required reference is null"},
    // A prefab may leave a required reference open; the scene that uses it must fill it.
    {"scenes/RequiredInPrefab.json",
     "scenes/RequiredInPrefab.json: /Group/Needy: TestNeedy.must: required reference is not set"},
    {"scenes/Ambiguous.json", "scenes/Ambiguous.json: /A: TestHolder.obj: path \"/Dup\" is ambiguous"},
    {"scenes/UnknownPrefab.json", "scenes/UnknownPrefab.json: /Thing: unknown prefab \"Ghost\""},
    {"scenes/PrefabCycle.json", "prefabs/LoopB.json: /LoopB/Inner: prefab cycle: LoopA -> LoopB -> LoopA"},
    {"scenes/RelativeInScene.json", "scenes/RelativeInScene.json: /A: TestHolder.obj: path \"./B\" is relative"},
    {"scenes/BadOverride.json", "scenes/BadOverride.json: /P: overrides: \"Nope\" is not a descendant"},
    // Settings checks run on the built objects, before anything of the scene runs.
    {"scenes/BadSetting.json", "scenes/BadSetting.json: TestSized on /A: size must be above 0"},
    {"scenes/BadSetting.json", "scenes/BadSetting.json: TestSized on /B: needs a TestProbe on its object"},
    {"scenes/TooDeep.json", "objects are nested more than 128 deep"},
    {"scenes/Malformed.json", "scenes/Malformed.json: line 3, column 18: malformed JSON"},
    {"prefabs/Absolute.json", "prefabs/Absolute.json: /Absolute: TestHolder.obj: path \"/World\" is absolute"},
};

TEST(SceneErrors, EachBrokenFileNamesFilePathAndField) {
    for (const Case& c : kCases) {
        // Adds the file's name to any failure below, since all rows share the same checks.
        SCOPED_TRACE(c.file);
        auto lines = validateFile(testTypes(), kBroken + "/" + c.file);
        EXPECT_TRUE(anyHas(lines, c.message)) << "wanted: " << c.message << "\ngot:" << joined(lines);

        // A load of the same scene is refused with the same message, and nothing is created.
        std::string stem = c.file;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the name begins with "scenes/". Prefab rows stop here, because prepare takes scene
        // names.
        if (stem.rfind("scenes/", 0) != 0) continue;
        // Cuts the 7 characters of "scenes/" and the 5 of ".json", 12 in all:
        // "scenes/WrongArg.json" has 20 characters, so 8 are kept, "WrongArg".
        stem = stem.substr(7, stem.size() - 12);
        AssetSceneSource source(testTypes(), kBroken);
        std::string error;
        // The null result is the refusal; the reason comes back through error, which may hold
        // other problems besides the wanted one.
        EXPECT_EQ(source.prepare(stem, error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(SceneErrors, EveryProblemIsReportedNotJustTheFirst) {
    auto lines = validateFile(testTypes(), kBroken + "/scenes/Many.json");
    // The exact count matters as much as the parts below: five lines for five different faults
    // mean that none is missed, repeated or made up as a consequence of another. Four of them are
    // on /A, so one bad field must not end the check of its object.
    EXPECT_EQ(lines.size(), 5u) << joined(lines);
    for (const char* part : {"/A: TestHolder.nope: unknown field", "/B: unknown component type \"Nope\"",
                             "/A: TestHolder.b: expected true or false, got 0",
                             "/A: TestHolder.i: expected a whole number, got 1.5",
                             "/A: TestHolder.obj: path \"/Z\" does not exist"})
        EXPECT_TRUE(anyHas(lines, part)) << part << joined(lines);

    AssetSceneSource source(testTypes(), kBroken);
    std::string error;
    EXPECT_EQ(source.prepare("Many", error), nullptr);
    EXPECT_EQ(source.lastErrors().size(), 5u);
    // The joined text must open with the count, hence the match at position 0.
    EXPECT_EQ(error.rfind("5 problems:\n", 0), 0u) << error;
}

TEST(SceneErrors, FolderCheckReportsEachProblemOnceAndSkipsOtherJson) {
    auto lines = validateFolder(testTypes(), kBroken);
    size_t cycles = 0;
    // Each comparison adds 1 or 0, so this counts the lines that mention a cycle.
    for (auto& l : lines) cycles += l.find("prefab cycle") != std::string::npos;
    EXPECT_EQ(cycles, 1u) << joined(lines);  // two prefab files and a scene meet the same cycle
    // Checking the folder must find the same faults as checking its files one by one, prefabs
    // included.
    for (const Case& c : kCases) EXPECT_TRUE(anyHas(lines, c.message)) << c.message;

    EXPECT_TRUE(validateFolder(testTypes(), MP_SOURCE_DIR "/tests/engine/assets/fixtures/good").empty());
    // A folder that does not exist must be reported, or a mistyped path would look like a folder
    // without faults.
    EXPECT_FALSE(validateFolder(testTypes(), kBroken + "/nowhere").empty());
}

}  // namespace
}  // namespace mp::test
