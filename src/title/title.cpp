#include "title/title.h"

namespace crendox {

void run_title_sequence() {}

}  // namespace crendox
