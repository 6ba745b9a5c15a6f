#pragma once
// The metrics endpoint's listening socket, the platform's way: options that keep a second
// program off the port, and the system's reason when an address cannot be bound.
#include "monitor/listen_address.h"

#include <cstdint>
#include <string>

namespace velmora::monitor {

// Applied to the socket before it is bound (the socket as an integer of the platform's kind).
void ListeningSocketOptions(std::intptr_t socket);

// Why the address cannot be bound, as the system says it: the HTTP library only reports
// failure.
std::string BindFailure(const ListenAddress& address);

} // namespace velmora::monitor
