#pragma once
// Names joined for a message: "a, b, c", or with `most`, the first that many and ", ..." after them.
#include <cstddef>
#include <string>
#include <vector>

namespace mp {

inline std::string nameList(const std::vector<std::string>& names, size_t most = static_cast<size_t>(-1)) {
    std::string out;
    for (size_t i = 0; i < names.size() && i < most; ++i) out += (i ? ", " : "") + names[i];
    return names.size() > most ? out + ", ..." : out;
}

}  // namespace mp
