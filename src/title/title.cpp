#include "title/title.h"

#include "console/console.h"
#include "title/animations.h"

namespace crendox {

void run_title_sequence() {
    clear_screen();
    show_maker_line();
    show_banner();
    show_alphabet_slogan();
    show_sliding_slogan();
    // Just right of the notice line, where the cursor waits for the key.
    goto_cell(22, 66);
    wait_key();
}

}  // namespace crendox
