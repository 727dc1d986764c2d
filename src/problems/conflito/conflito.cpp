#include "problems/conflito/conflito.h"

namespace crendox {

void play_conflito() {}

}  // namespace crendox
