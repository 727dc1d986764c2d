#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "console/console.h"
#include "shell/program.h"

// A stand-in for the game, linked with a front end's main in place of the real
// one: it draws in colour, reads a key with a tone sounding, and fails as that key says.
namespace crendox {

int run_crendox() {
    set_paper(1);
    set_ink(14);
    clear_screen();
    write("FAILING GAME: x exception, u unknown exception, a abort, s segmentation fault");
    goto_cell(2, 0);
    const std::uint8_t key = get_key();
    platform().speaker.start(440);
    write("FAILING NOW");
    switch (key) {
        case 'x': throw std::runtime_error("the game failed on purpose");
        case 'u': throw key;  // NOLINT(hicpp-exception-baseclass): a throw of no known type is the case
        case 'a': std::abort();
        case 's': std::raise(SIGSEGV); break;
        default: break;
    }
    return 0;
}

}  // namespace crendox
