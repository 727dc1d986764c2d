#include "problems/divisao/divisao.h"

namespace crendox {

void play_divisao() {}

}  // namespace crendox
