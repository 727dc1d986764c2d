#include "testing/solutions.h"

#include <array>
#include <stdexcept>

namespace crendox {

std::string_view solution_keys(int problem) {
    static constexpr std::array<std::string_view, 5> kSolutions{"", "", "", "", ""};
    if (problem < 1 || problem > static_cast<int>(kSolutions.size())) {
        throw std::out_of_range("there is no problem " + std::to_string(problem));
    }
    return kSolutions[static_cast<std::size_t>(problem - 1)];
}

}  // namespace crendox
