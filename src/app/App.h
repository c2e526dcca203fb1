#pragma once
// The program's entry: reads the options and runs the game in a window, headless, or a scenario.
namespace mp {
int runApp(int argc, char** argv);
}
