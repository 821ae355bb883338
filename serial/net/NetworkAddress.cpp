/*
 * Parses the text a person gives for a network port into a NetworkAddress, and writes one back as
 * text. parseNetworkAddress splits off the scheme at "://" and looks it up case-insensitively in
 * kSchemes. It then drops trailing slashes, lets splitEndpoint separate the host from the port
 * text, and checks the port as a number; each failure returns a message in place of the address.
 * text() writes the scheme's canonical name, and endpoint() puts an IPv6 host back in brackets, so
 * the result parses back to an equal address.
 */
#include "serial/net/NetworkAddress.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace k54 {

namespace {

constexpr std::string_view kSchemeEnd = "://";

struct SchemeName {
    std::string_view name;
    NetworkScheme scheme;
};

constexpr std::array<SchemeName, 4> kSchemes{{
    {"socket", NetworkScheme::rawTcp},
    {"rtuovertcp", NetworkScheme::rawTcp},
    {"rfc2217", NetworkScheme::rfc2217},
    {"tcp", NetworkScheme::modbusTcp},
}};

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view schemeName(NetworkScheme scheme) {
    switch (scheme) {
        case NetworkScheme::rfc2217:
            return "rfc2217";
        case NetworkScheme::modbusTcp:
            return "tcp";
        case NetworkScheme::rawTcp:
            break;
    }
    return "socket";
}

bool hostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_';
}

// "HOST:PORT" or "[V6]:PORT" into its host and the port's text.
std::variant<std::pair<std::string, std::string_view>, std::string> splitEndpoint(std::string_view rest) {
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) return std::string("an IPv6 address in [ ] has no closing ]");
        const std::string_view host = rest.substr(1, close - 1);
        // Only the characters are checked, not the form of the address, so "[:::]" is accepted
        // here.
        if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos)
            return std::string("'[" + std::string(host) + "]' is no IPv6 address");
        rest.remove_prefix(close + 1);
        if (!rest.starts_with(':')) return std::string("no :PORT after the host");
        return std::pair{std::string(host), rest.substr(1)};
    }
    // The last colon splits off the port; an IPv6 address without brackets still fails, because
    // ':' is not a host character.
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos) return std::string("no :PORT after the host");
    const std::string_view host = rest.substr(0, colon);
    if (host.empty()) return std::string("no host before :PORT");
    if (!std::ranges::all_of(host, hostCharacter))
        return std::string("'" + std::string(host) + "' is no host name or address");
    return std::pair{std::string(host), rest.substr(colon + 1)};
}

}  // namespace

std::string NetworkAddress::endpoint() const {
    // A host containing a colon can only be a bracketed IPv6 address, so it gets its brackets back
    // and text() parses again.
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string NetworkAddress::text() const {
    return std::string(schemeName(scheme)) + std::string(kSchemeEnd) + endpoint();
}

bool looksLikeNetworkAddress(std::string_view text) {
    return text.find(kSchemeEnd) != std::string_view::npos;
}

std::variant<NetworkAddress, std::string> parseNetworkAddress(std::string_view text) {
    const auto end = text.find(kSchemeEnd);
    if (end == std::string_view::npos) return std::string("no scheme: give socket://, rfc2217:// or tcp://");
    const std::string scheme = lowerCase(text.substr(0, end));
    const auto known = std::ranges::find(kSchemes, scheme, &SchemeName::name);
    if (known == kSchemes.end())
        return "unknown scheme '" + scheme + "://': give socket://, rtuovertcp://, rfc2217:// or tcp://";
    std::string_view rest = text.substr(end + kSchemeEnd.size());
    while (rest.ends_with('/')) rest.remove_suffix(1);
    auto split = splitEndpoint(rest);
    if (auto* why = std::get_if<std::string>(&split)) return std::move(*why);
    auto& [host, portText] = std::get<std::pair<std::string, std::string_view>>(split);
    unsigned port = 0;
    const auto [last, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars must use every character, so "4001x", "" and "70000" are refused, and so is 0.
    if (portText.empty() || error != std::errc{} || last != portText.data() + portText.size() || port == 0 ||
        port > UINT16_MAX)
        return "'" + std::string(portText) + "' is no TCP port (1 - 65535)";
    return NetworkAddress{known->scheme, std::move(host), static_cast<uint16_t>(port)};
}

}  // namespace k54
