#pragma once

namespace crendox {

// Menu entry: runs the problem until it is solved.
void play_hanoi();

}  // namespace crendox
