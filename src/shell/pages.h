// The shell's pages of running text.
#pragma once

namespace crendox {

// The first page of every run: the maker's message, then the sound and colour questions.
void show_opening_page();
// The closing page, after the fifth different problem.
void show_finale();
// Menu entry 6, which never opens.
void show_locked_page();

}  // namespace crendox
