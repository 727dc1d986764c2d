#include "problems/hanoi/hanoi.h"

namespace crendox {

void play_hanoi() {}

}  // namespace crendox
