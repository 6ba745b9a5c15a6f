#include "monitor/listen_socket.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora::monitor {

// Address reuse only: a second program must not share the port (SO_REUSEPORT would let it).
void ListeningSocketOptions(std::intptr_t socket) {
    const int yes = 1;
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Why the address cannot be bound, as the system says it: the library only reports failure.
std::string BindFailure(const ListenAddress& address) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    const int rc = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0)
        return gai_strerror(rc);
    std::string reason = "it cannot be bound";
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        ListeningSocketOptions(fd);
        if (bind(fd, a->ai_addr, a->ai_addrlen) != 0)
            reason = std::strerror(errno);
        close(fd);
    }
    freeaddrinfo(found);
    return reason;
}

} // namespace velmora::monitor
