#include "problems/travessia/travessia.h"

namespace crendox {

void play_travessia() {}

}  // namespace crendox
