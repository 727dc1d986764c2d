// The four title animations, in the order the title sequence plays them on one cleared screen.
// Each leaves its result on the screen, the speaker stopped and the ink at 7.
#pragma once

namespace crendox {

// The company name flies in from an ellipse around the screen, drops and becomes the notice line.
void show_maker_line();
// The block-letter banner falls row by row and stacks up on rows 16 to 20.
void show_banner();
// Each letter of the first slogan is carried from an alphabet strip down to row 10.
void show_alphabet_slogan();
// Each character of the second slogan slides in from the right edge along row 12.
void show_sliding_slogan();

}  // namespace crendox
