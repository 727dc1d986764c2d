/*
 * Defines the three pages as functions that return at once.
 */
#include "shell/pages.h"

namespace crendox {

void show_opening_page() {}

void show_finale() {}

void show_locked_page() {}

}  // namespace crendox
