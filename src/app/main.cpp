/*
 * Passes the command line to runApp and returns its result as the exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) { return mp::runApp(argc, argv); }
