// thumbduel: opens the game's window, or runs it headless for tests and simulations.
#include "app/Options.h"

int main(int argc, char** argv) {
    td::Options options;
    if (auto code = td::ParseOptions(argc, argv, options)) return *code;
    return td::RunThumbDuel(options);
}
