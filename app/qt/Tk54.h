#pragma once
// The window k54 of class Tk54: its widgets (WindowWidgets), the Form its logic talks to (QtForm), and
// the window's handlers reached through the one wiring table. A handler that may talk to the instrument
// runs as an operation on the operation thread (OperationRunner); the window's thread never waits on the
// line, and keeps the rules of app/WhileBusy.h while an operation runs.
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/K5402p.h"
#include "app/WhileBusy.h"
#include "app/qt/BusyInput.h"
#include "app/qt/OperationRunner.h"
#include "app/qt/QtForm.h"
#include "app/qt/WindowWidgets.h"
#include "trend/Trend.h"

namespace k54 {

class TrendWindow;

class Tk54 final : public QWidget {
    Q_OBJECT
public:
    Tk54(cPort& port, mBus& bus, k54L& state, const SystemSettings& system, QWidget* parent = nullptr);
    ~Tk54() override;

    // Ends the program with the exit status (a stop signal): at once when no operation runs; otherwise
    // the operation is given up without boxes, its report printed on standard error too, and the program
    // ends as soon as it has unwound.
    void endProgram(int exitStatus);

    Form& form() { return form_; }
    const Form& form() const { return form_; }
    WindowSession& session() { return events_.session(); }
    // Whether an operation runs (with the ones it left for afterwards).
    bool busy() const { return busy_; }

signals:
    // An operation has ended (with what it left for afterwards) and the window is idle again.
    void operationEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Pending {
        EventKind kind;
        std::string control;
        int key;
    };

    void wireEvents();
    void wire(const Wire& wire, QObject* object);
    // Routes the control's event by the rules of app/WhileBusy.h; for a key press, false when the key is
    // kept out of the field.
    bool dispatch(EventKind kind, std::string_view name, int key = 0);
    // Runs the handler here; an error that escapes it is shown in a box.
    bool runHandler(EventKind kind, std::string_view name, int key);
    void startOperation(std::vector<Pending> events);
    void operationReturned();
    // The field whose text the operator edits: entered, its focus-in handled.
    std::string editedField() const;
    void showBusy();
    // «Выход» or the close box during an operation: asked first during a write of the whole configuration.
    void leave();
    void giveUp();
    void showTrend();

    WindowWidgets widgets_;
    OperationState operation_;
    QtForm form_;
    WindowEvents events_;
    Trend trend_;  // follows live measurement from the start, whether its window is open or not
    CarriedListener trendListener_;
    std::unique_ptr<TrendWindow> trendWindow_;
    BusyInput busyInput_;
    QTimer busyShowing_;  // shows the busy state once an operation has lasted kBusyShowDelay

    bool activatedOnce_ = false;
    std::string enteredField_;  // the field the focus entered last and has not left
    bool busy_ = false;
    bool beganInThisInput_ = false;  // the operation began in a press's focus move, and that press is still to come
    std::string pressedWithStart_;   // the control whose press began the operation (its focus move)
    bool writesConfiguration_ = false;
    bool asking_ = false;              // the leave question is open
    std::vector<Pending> afterwards_;  // events that run once the operation has ended, as its part
    bool closeWhenEnded_ = false;
    std::optional<int> exitStatus_;

    OperationRunner runner_;  // last: its thread ends first
};

}  // namespace k54
