#include <array>

#include "testing/checks.h"

namespace crendox {

// To add a problem's rules: write a StateCheck in a file of its own here (as
// divisao_checks.cpp does, reading the screen), declare its maker in checks.h and list it
// below. Problem code never depends on this folder.
std::span<const StateCheckKind> state_checks() {
    static constexpr std::array kChecks{
        StateCheckKind{"screen", make_screen_check},
        StateCheckKind{"progress", make_progress_check},
        StateCheckKind{"speaker", make_speaker_check},
        StateCheckKind{"silent key read", make_silent_key_read_check},
        StateCheckKind{"clock", make_clock_check},
        StateCheckKind{"menu", make_menu_check, CheckedAt::key_reads},
        StateCheckKind{"travessia", make_travessia_check, CheckedAt::changed_screens},
        StateCheckKind{"divisao", make_divisao_check, CheckedAt::changed_screens},
        StateCheckKind{"conflito", make_conflito_check, CheckedAt::changed_screens},
        StateCheckKind{"hanoi", make_hanoi_check, CheckedAt::changed_screens},
        StateCheckKind{"transporte", make_transporte_check, CheckedAt::changed_screens},
    };
    return kChecks;
}

}  // namespace crendox
