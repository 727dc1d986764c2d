// The title sequence, for the shell after the opening page.
#pragma once

namespace crendox {

// The title animations, played once after the opening page; ends with a key.
void run_title_sequence();

}  // namespace crendox
