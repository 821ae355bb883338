/*
 * Fills the port, speed and address from the environment for the options the command has but the
 * command line left out. Speed and address are checked by value. The first bad value returns its
 * usage-error text, and the variables after it are not read.
 */
#include "k54ctl/EnvironmentDefaults.h"

#include <algorithm>
#include <charconv>

#include "serial/K54com.h"

namespace k54::ctl {
namespace {

// The whole text must be digits that fit an int: "9600" gives 9600, but "9600 ", "+9600" and ""
// give nothing.
std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> takeEnvironment(LineOptions& line, const OptionsGiven& given,
                                           const Environment& environment) {
    // An empty Environment function means no variable is read at all.
    if (!environment) return std::nullopt;
    if (given.hasPort && !given.portGiven)
        if (const auto port = environment("K54_PORT")) line.port = *port;  // checked as --port is
    if (given.hasBaud && !given.baudGiven)
        if (const auto text = environment("K54_BAUD")) {
            const auto baud = wholeNumber(*text);
            // The speed must be one of kBaudRates, so "9601" is refused even though it is a whole
            // number. A negative value becomes a large unsigned value and is not found either.
            if (!baud || std::ranges::find(kBaudRates, static_cast<uint32_t>(*baud)) == kBaudRates.end())
                return "K54_BAUD='" + *text + "' is no speed: 2400, 4800, 9600, 19200, 38400, 57600 or 115200";
            line.baud = static_cast<uint32_t>(*baud);
        }
    if (given.hasAddress && !given.addressGiven)
        if (const auto text = environment("K54_ADDRESS")) {
            const auto address = wholeNumber(*text);
            // Bounds are inclusive: "1" and "254" are taken, "0" and "255" are refused.
            if (!address || *address < 1 || *address > 254)
                return "K54_ADDRESS='" + *text + "' is no address: 1 ... 254";
            line.address = *address;
        }
    return std::nullopt;
}

}  // namespace k54::ctl
