#include "monitor/listen_socket.h"

#include "model/windows_text.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace velmora::monitor {

// Exclusive use: on Windows SO_REUSEADDR would let another program take over the port.
void ListeningSocketOptions(std::intptr_t socket) {
    const BOOL yes = TRUE;
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&yes), sizeof yes);
}

std::string BindFailure(const ListenAddress& address) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    const int rc = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0)
        return WindowsErrorText(static_cast<unsigned long>(rc));
    std::string reason = "it cannot be bound";
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET)
            continue;
        ListeningSocketOptions(static_cast<std::intptr_t>(s));
        if (bind(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) != 0)
            reason = WindowsErrorText(static_cast<unsigned long>(WSAGetLastError()));
        closesocket(s);
    }
    freeaddrinfo(found);
    return reason;
}

} // namespace velmora::monitor
