// The whole program and its menu, for every front end's main and the tests.
#pragma once

#include <string>

namespace crendox {

// One character per problem: its digit while it has not been chosen, 'x' once it has.
extern std::string progress;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The main program: opening page, title sequence, then the problem menu until the player
// leaves with '0' or has chosen all five problems. Returns the exit code.
int run_crendox();

// Clears the screen and lists the problems not yet chosen, with the prompt on the bottom row.
void show_menu();

}  // namespace crendox
