// The makers of the rules that state_checks() lists, one per rule.
#pragma once

#include <memory>
#include <string>

#include "testing/invariants.h"

namespace crendox {

std::unique_ptr<StateCheck> make_screen_check();
std::unique_ptr<StateCheck> make_progress_check();
std::unique_ptr<StateCheck> make_speaker_check();
std::unique_ptr<StateCheck> make_silent_key_read_check();
std::unique_ptr<StateCheck> make_clock_check();
std::unique_ptr<StateCheck> make_menu_check();

// The general rules on their own, so that a test can hand them what the platform never lets
// happen: what is wrong, or an empty string while the rule holds.
[[nodiscard]] std::string cursor_fault(int row, int column);
[[nodiscard]] std::string cell_fault(const Cell& cell, bool colours_on);
[[nodiscard]] std::string tone_fault(int hz);

// One per problem, in files of their own.
std::unique_ptr<StateCheck> make_travessia_check();
std::unique_ptr<StateCheck> make_divisao_check();
std::unique_ptr<StateCheck> make_conflito_check();
std::unique_ptr<StateCheck> make_hanoi_check();
std::unique_ptr<StateCheck> make_transporte_check();

}  // namespace crendox
