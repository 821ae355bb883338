#include "serial/net/EndpointLock.h"

#include <algorithm>
#include <cctype>

namespace k54 {

std::string endpointFileName(const std::string& endpoint) {
    std::string name = endpoint;
    std::ranges::replace_if(
        name, [](unsigned char c) { return std::isalnum(c) == 0 && c != '.' && c != '-'; }, '_');
    return name;
}

}  // namespace k54
