// Scenario scripts from outside (--scenario FILE): any text is read whole and either accepted or
// refused with the number of its first malformed line, never a crash.
#include "app/ScenarioCommandTable.h"
#include "app/ScenarioScript.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mp::ScenarioScript script;
    mp::ScenarioError error;
    if (!script.parse(mp::fuzz::text(data, size), mp::ScenarioCommandTable::standard(), error)) {
        if (error.message.empty()) __builtin_trap();  // a refusal always says why
    }
    return 0;
}
