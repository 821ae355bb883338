#pragma once
// The «Исходная» button: the instrument's factory configuration written, after a question and a backup.
#include "config/instrument/FactoryWrite.h"
#include "config/operations/WindowSession.h"

namespace k54 {

// Sends every row's factory value; where a write failed, the log says which rows were and were not
// written.
FactoryWriteReport writeFactoryConfiguration(WindowSession& s);

// The question before the factory write over a network port whose line does not follow the speed.
inline constexpr const char* kFactorySpeedOverNetwork =
    "Прибор подключен через сетевой порт, линия которого не следует за скоростью, заданной в программе "
    "(socket:// или tcp://). Заводская конфигурация задаёт прибору скорость 19200: если у прибора сейчас "
    "другая скорость, он перестанет отвечать, пока та же скорость не будет задана на сервере порта. "
    "Записать заводскую конфигурацию?";

// The "Исходная" button: asks (over such a network port a second time, No the default), backs the instrument's
// configuration up, then writes the factory configuration and reads it back (not after a write that got no reply, nor
// after a stop). Without a backup nothing is written.
void confirmAndWriteFactory(WindowSession& s);

}  // namespace k54
