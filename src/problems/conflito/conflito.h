#pragma once

namespace crendox {

// Menu entry: runs the problem until it is solved.
void play_conflito();

}  // namespace crendox
