#pragma once
// The window's writes of parameters to the instrument: the rows one operator action changed (a list
// change, a committed value) go out through writeParameters (config/instrument/ParameterWrites.h); a
// failure puts the rows back as the instrument holds them and says so.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/operations/WindowSession.h"

namespace k54 {

// The parameter writes of one operator action (a list change, a committed value with the resets it
// asks for), by the rule of writeParameters: once a request gets no reply the rest are skipped; the
// action then reports one failure. Nothing is sent while no instrument is connected. Where a write
// failed, every row the action changed and the instrument did not take goes back to the value it held
// before the action (what the instrument is known to hold), in the rows and in its control, so that the
// window does not show a value the instrument did not take.
class ParameterWriter {
public:
    // held: the rows as they were before the action changed them.
    ParameterWriter(WindowSession& s, ParamTable held) : s_(s), held_(std::move(held)) {}
    void write(const std::vector<int>& rowIndices);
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

}  // namespace k54
