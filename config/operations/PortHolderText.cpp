/*
 * Turns a failed port open into an extra status line. A port held by a process gives that
 * process's number and, when known, its name. A port busy without a named holder gives a generic
 * line. Network failures go through networkLine, which names the device and the reason. Any other
 * reason gives nothing, so the caller adds no text.
 */
#include "config/operations/PortHolderText.h"

namespace k54 {
namespace {

// «Сетевой порт socket://192.0.2.10:4001: соединение отклонено (Connection refused)».
std::string networkLine(const OpenFailure& failure, const std::string& what) {
    std::string line = "Сетевой порт " + failure.device + ": " + what;
    // The system's own wording is added in parentheses only when there is some, so no empty "()"
    // appears.
    if (!failure.systemText.empty()) line += " (" + failure.systemText + ")";
    return line;
}

}  // namespace

std::optional<std::string> portHolderLine(const OpenFailure& failure) {
    switch (failure.reason) {
        case OpenFailureReason::heldByProcess: {
            // Without a known process number, this case reads the same as OpenFailureReason::busy.
            if (!failure.holder) return "Порт занят другой программой";
            std::string line = "Порт занят: процесс " + std::to_string(*failure.holder);
            if (!failure.holderName.empty()) line += " (" + failure.holderName + ")";
            return line;
        }
        case OpenFailureReason::busy:
            return "Порт занят другой программой";
        case OpenFailureReason::refused:
            return networkLine(failure, "соединение отклонено");
        case OpenFailureReason::timedOut:
            return networkLine(failure, "нет ответа на соединение");
        case OpenFailureReason::hostNotFound:
            return networkLine(failure, "адрес не найден");
        case OpenFailureReason::noLineSettings:
            return networkLine(failure, "сервер порта не подтвердил скорость и формат линии");
        default:
            // Any reason not listed above adds nothing to the status line.
            return std::nullopt;
    }
}

}  // namespace k54
