#pragma once

// A network port as a person names it: "socket://HOST:PORT" (RTU frames over a TCP connection, a
// device server in raw mode; "rtuovertcp://" means the same), "rfc2217://HOST:PORT" (RTU over Telnet
// with the line's settings made on the far side) or "tcp://HOST:PORT" (Modbus TCP to a gateway).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace k54 {

enum class NetworkScheme : uint8_t {
    rawTcp,     // socket:// and rtuovertcp://
    rfc2217,    // rfc2217://
    modbusTcp,  // tcp://
};

struct NetworkAddress {
    NetworkScheme scheme = NetworkScheme::rawTcp;
    std::string host;  // a name, an IPv4 address or an IPv6 address (without brackets)
    uint16_t port = 0;

    // "socket://192.0.2.10:4001", "tcp://[2001:db8::1]:502": the form that reads back the same.
    std::string text() const;
    // "192.0.2.10:4001": the endpoint alone, for messages.
    std::string endpoint() const;
    // Whether the line's speed set in this program reaches the instrument's line (only RFC 2217 says it).
    bool carriesLineSpeed() const { return scheme == NetworkScheme::rfc2217; }

    friend bool operator==(const NetworkAddress&, const NetworkAddress&) = default;
};

// Whether the text is meant as a network port (it has a scheme "...://").
bool looksLikeNetworkAddress(std::string_view text);

// The address the text names, or why it names none ("no port after the host", ...).
std::variant<NetworkAddress, std::string> parseNetworkAddress(std::string_view text);

}  // namespace k54
