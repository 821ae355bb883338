#include "base/StandardDescriptors.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace k54 {

ClosedStandardDescriptors openClosedStandardDescriptors() {
    ClosedStandardDescriptors closed{};
#ifndef _WIN32
    for (int fd = 0; fd < static_cast<int>(closed.size()); ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        closed.at(static_cast<std::size_t>(fd)) = true;
        // open() takes the lowest free number: this one, as the lower ones are open by now.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) ::close(opened);
    }
#endif
    return closed;
}

}  // namespace k54
