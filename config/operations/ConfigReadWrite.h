#pragma once
// Moving the configuration between the instrument and the window: the whole read, one parameter's
// write, and the factory write.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/instrument/FactoryWrite.h"
#include "config/instrument/InstrumentLink.h"
#include "config/operations/WindowSession.h"

namespace k54 {

inline constexpr std::string_view kParameterWriteFailed = "Ошибка записи параметра";
inline constexpr std::string_view kProgressBar = "Bar_S";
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
// A long write's progress shown in Bar_S, 0 - 100, and in the progress panel.
Progress progressOn(Form& form);
// The operator's stop request (Form::stopRequested) as a long operation asks it.
StopRequest stopOn(const Form& form);

// Reads registers 0 - 38 in one request and shows every row; true when read and shown.
bool readConfiguration(WindowSession& s);
// The «Подключить» button: connects or disconnects; a new connection reads the configuration. Where that
// read fails the window does not stay connected showing the previous instrument's values: it
// disconnects and says so.
void connectAndRead(WindowSession& s);
// Takes the registers into the rows and shows every row, as a read does.
void showRegisterImage(WindowSession& s, const RegisterImage& image);

// The parameter writes of one operator action (a list change, a committed value with the resets it
// asks for), by the rule of writeParameters: once a request gets no reply the rest are skipped; the
// action then reports one failure. Nothing is sent while no instrument is connected. Where a write
// failed, every row the action changed and the instrument did not take goes back to the value it held
// before the action (what the instrument is known to hold), in the rows and in its control, so that the
// window does not show a value the instrument did not take.
class ParameterSends {
public:
    // held: the rows as they were before the action changed them.
    ParameterSends(WindowSession& s, ParamTable held) : s_(s), held_(std::move(held)) {}
    void sendAll(const std::vector<int>& rowIndices);
    // Nothing more is to go onto the line: a request got no reply, or no instrument is connected.
    bool lineSilent() const { return lineSilent_; }
    // Where any write failed or was not sent: the rows not written show their values from before, and
    // "Ошибка записи параметра" is reported with the first parameter and why, and that the window shows
    // the value from before: "Ошибка записи параметра US_2: прибор не ответил; в окне прежнее значение".
    // Where every write succeeded, a failure the status line still shows gives way (StaleStatus.h).
    void finish();

private:
    WindowSession& s_;
    ParamTable held_;
    std::vector<int> written_;  // the rows the instrument took
    bool failed_ = false;
    bool lineSilent_ = false;
    bool sent_ = false;                        // a request went onto the line
    std::optional<std::string> firstFailure_;  // "US_2: прибор не ответил"
};

// After a write the operator stopped: the rows written show what they now hold (`target`'s values), the
// others stay as shown. No read follows, since a stop ends the operation's exchanges.
void showWrittenRows(WindowSession& s, const std::vector<int>& rows, const RegisterImage& target);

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
