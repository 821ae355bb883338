#pragma once
// The configuration read from the instrument into the window, and what a long exchange shows on the way.
// (A list change's writes: ListChange.h and ParameterWriter.h; the factory write: FactoryConfiguration.h.)
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/instrument/InstrumentLink.h"
#include "config/operations/OperationTexts.h"
#include "config/operations/WindowSession.h"

namespace k54 {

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

// After a write the operator stopped: the rows written show what they now hold (`target`'s values), the
// others stay as shown. No read follows, since a stop ends the operation's exchanges.
void showWrittenRows(WindowSession& s, const std::vector<int>& rows, const RegisterImage& target);

}  // namespace k54
