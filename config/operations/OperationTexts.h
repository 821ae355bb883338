#pragma once
// The status bar's texts and places that several operations share: the outcomes of reads and writes,
// and where a long write shows how far it is.
#include <string_view>

#include "form/ControlNames.h"

namespace k54 {

inline constexpr std::string_view kParameterWriteFailed = "Ошибка записи параметра";
inline constexpr ControlName kProgressBar = control::Bar_S;
inline constexpr std::string_view kReadFailed = "Ошибка чтения конфигурации";
inline constexpr std::string_view kWritingConfiguration = "Запись конфигурации в прибор!!!";
// Status bar panel 3 while the configuration is read before it is overwritten (a backup, a file's
// comparison): on a silent line that read waits its whole time-out.
inline constexpr std::string_view kReadingConfiguration = "Чтение конфигурации прибора. Ждите!";
inline constexpr int kStatusPanel = 3;
inline constexpr std::string_view kWriteDone = "Запись завершена!";
inline constexpr std::string_view kWriteFailed = "Ошибка записи конфигурации";
inline constexpr std::string_view kShownValueKept = "в окне прежнее значение";
// The operator stopped the work (Esc) or left: a stop, not a fault.
inline constexpr std::string_view kWriteStopped = "Запись прервана";
inline constexpr std::string_view kReadStopped = "Чтение прервано";

// The status bar's panel that tells how far a long write is («12 из 31», beside «Запись конфигурации в
// прибор!!!»: the panel is 50 pixels wide); empty otherwise.
inline constexpr int kProgressPanel = 2;

}  // namespace k54
