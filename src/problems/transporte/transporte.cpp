#include "problems/transporte/transporte.h"

namespace crendox {

void play_transporte() {}

}  // namespace crendox
