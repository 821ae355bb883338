#pragma once
// What the window adds to «Ошибка инициализации ComN» when the port is held by another program (the
// operator then knows which program to end, as k54ctl says it on the command line), or when a network
// port's connection failed (refused, unanswered, no such host), so that it is not taken for the wiring.
#include <optional>
#include <string>

#include "serial/OpenFailure.h"

namespace k54 {

// «Порт занят: процесс 4711 (minicom)» for a port whose lock file names a live process, «Порт занят
// другой программой» for one another program has open for itself; «Сетевой порт socket://192.0.2.10:4001:
// соединение отклонено (Connection refused)» and the like for a network port; nothing for other failures.
std::optional<std::string> portHolderLine(const OpenFailure& failure);

}  // namespace k54
