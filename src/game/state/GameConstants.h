#pragma once
// The game's process-wide state: the level and character chosen, the flags and counters of the
// current attempt, a few guard flags, the names of the stored-progress keys and the store links.
// It outlives every scene, so it is how one scene hands its choices to the next; it never reaches
// the disk (what must outlive the process goes to the Store under the key names below).
//
// Fields are read and written directly. Two flags read the opposite way to their names:
// isRoboActive is true while the vehicle (not the robot) is in use, and policyPanelOn is true
// while the privacy panel is NOT open.
#include <string>
#include <vector>

namespace mp {

class Settings;
class StaticBuilder;

struct GameConstants {
    GameConstants() = delete;

    static inline int activeLevel = 1;      // 1 to 10; 11 once level 10 is completed
    static inline int activeScene = 1;      // menu shown last: 1 main menu, 2 level selection
    static inline int activeMode = 1;
    static inline int parkingCount = 0;
    static inline int bombCount = 0;
    static inline int rateUsCount = 0;      // completions since the rate panel was last considered
    static inline int toggleAdCheck = 1;
    static inline int hitCount = 0;         // hits taken in this attempt (five-segment health)
    static inline int privacyCount = 0;
    static inline int activeCharacter = 1;  // chosen character or vehicle, from 1
    static inline std::vector<int> riderCount = {1, 1, 2, 1, 2, 2, 3, 2, 3, 2, 3, 1, 4, 5, 5};

    // Names of the keys in the Store.
    static inline std::string unlockedLevels = "unlockedLevels";
    static inline std::string rateUs = "rateUs";
    static inline std::string car1 = "car1";
    static inline std::string car2 = "car2";
    static inline std::string car3 = "car3";
    static inline std::string privacy = "privacy";
    static inline std::string startCheck = "startCheck";

    // Store links, from the settings (see initialize).
    static inline std::string packageName;
    static inline std::string moreAppsLink;
    static inline std::string rateUsLink;

    // The current attempt.
    static inline bool isLevelComplete = false;
    static inline bool isLevelFail = false;  // the gameplay manager turns it into GameOver next frame
    static inline int enemyDeadCount = 0;
    static inline int bulletCount = 0;
    static inline bool isAlert = false;
    static inline bool isRoboActive = false;  // true while the VEHICLE is in use
    static inline bool firstObjectiveCleared = false;
    static inline bool secondObjectiveCleared = false;
    static inline bool thirdObjectiveCleared = false;
    static inline bool pauseCheck = false;  // stays true a moment after resuming
    static inline bool lastEnemyCheck = false;
    static inline bool entryCheck = false;  // never cleared while the app runs
    static inline float throttle = 0.0f;
    static inline bool drillerCheck = false;
    static inline bool snowCheck = false;
    static inline bool basketCheck = false;
    static inline bool policyPanelOn = false;  // true while the privacy panel is NOT open
    static inline bool firstTimeAdCheck = false;
    static inline bool firstTimeCheck = false;  // ad and analytics services started in this run

    // Takes packageName and moreAppsLink from the settings ("links.*") and forms rateUsLink as the
    // store's details address followed by packageName. Only the first call in a run does anything.
    static void initialize(const Settings& settings);
    static bool initialized();

    // Puts every field back to its initial value and allows initialize again. Tests only: the game
    // itself never resets the record as a whole.
    static void resetForTests();

    // The fields reachable by name, for the type registry.
    static void bind(StaticBuilder& b);
};

}  // namespace mp
