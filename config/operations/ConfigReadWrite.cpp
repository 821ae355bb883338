/*
 * Links the instrument's configuration exchanges to the window. It builds the progress and stop
 * callbacks a long operation calls, reads all registers and shows them, and, after a stopped
 * write, rebuilds an image in which only the rows written take their new values.
 */
#include "config/operations/ConfigReadWrite.h"

#include "base/TextFormat.h"
#include "config/instrument/InstrumentLink.h"
#include "config/operations/Connection.h"
#include "config/operations/InputTypeView.h"
#include "config/operations/RowBinding.h"
#include "form/Status.h"

namespace k54 {

Progress progressOn(Form& form) {
    return [&form](int done, int total) {
        // A total of 0 shows 100 instead of dividing by zero; 13 of 39 shows 33, since the
        // division truncates.
        form.setProgress(kProgressBar, total > 0 ? done * 100 / total : 100);
        form.setPanelText(kProgressPanel, std::to_string(done) + " из " + std::to_string(total));
    };
}

StopRequest stopOn(const Form& form) {
    return [&form] { return form.stopRequested(); };
}

bool readConfiguration(WindowSession& s) {
    RegisterImage image{};
    if (instrumentLink(s).readConfiguration(image) != 0) {
        reportStatus(s.form, s.form.stopRequested() ? kReadStopped : kReadFailed);
        return false;
    }
    showRegisterImage(s, image);
    return true;
}

void connectAndRead(WindowSession& s) {
    // The read runs only when toggleConnection made a new connection. A failed read then
    // disconnects, so the previous values are not left showing as connected.
    if (!toggleConnection(s) || readConfiguration(s)) return;
    showDisconnected(s);
    reportStatus(s.form, formatText("Прибор отключен Com%1d свободен.", s.k.portNumber));
}

void showRegisterImage(WindowSession& s, const RegisterImage& image) {
    decodeRegisterImage(s.k.params, image);
    for (int i = 0; i < kParamCount; ++i) showReadValue(s, i);
    refreshInputView(s);
}

void showWrittenRows(WindowSession& s, const std::vector<int>& rows, const RegisterImage& target) {
    // Starting from the rows' current image keeps every row not written at its shown value; only
    // the written rows take target's values.
    RegisterImage image = registerImage(s.k.params, false);
    for (const int r : rows) putInImage(image, s.k.row(r), valueInImage(target, s.k.row(r)));
    showRegisterImage(s, image);
}

}  // namespace k54
