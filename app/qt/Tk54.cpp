#include "app/qt/Tk54.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <stdexcept>

#include "app/WindowLayout.h"
#include "app/qt/DropDownList.h"
#include "app/qt/Translation.h"
#include "app/qt/TrendBeside.h"
#include "app/qt/TrendWindow.h"
#include "config/operations/ConfigReadWrite.h"

namespace k54 {
namespace {

// The window losing activation (a message box or a list's popup opening) does not leave the field:
// the field still holds the window's focus.
bool windowLosesActivation(const QFocusEvent* event) {
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

// The character a key press types, as the password field's handler sees it; 0 for keys that type none.
int typedCharacter(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace) return 8;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return 13;
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return 0;
    return static_cast<int>(text.at(0).unicode());
}

}  // namespace

Tk54::Tk54(cPort& port, mBus& bus, k54L& state, const SystemSettings& system, QWidget* parent)
    : QWidget(parent),
      widgets_(*this),
      form_(widgets_, operation_, {[this] { showTrend(); }, [this] { close(); }}),
      events_(port, bus, state, form_, system),
      trendListener_(form_, trend_),
      busyInput_(*this, {[this] { return busy_ && !beganInThisInput_; }, [this] { return editedField(); },
                         [this](Route route) {
                             if (route == Route::Stop) operation_.askStop();
                             if (route == Route::Leave) QTimer::singleShot(0, this, &Tk54::leave);
                         },
                         [this] { showBusy(); },
                         [this](const std::string& control) {
                             pressedWithStart_ = busy_ && beganInThisInput_ ? control : std::string{};
                             beganInThisInput_ = false;  // that press was the one; any further one is refused
                         }}) {
    port.setWaitHook([this] { return operation_.keepWaiting(); });
    session().measurementListener = &trendListener_;
    busyShowing_.setSingleShot(true);
    busyShowing_.setInterval(kBusyShowDelay);
    connect(&busyShowing_, &QTimer::timeout, this, &Tk54::showBusy);
    connect(&runner_, &OperationRunner::ended, this, &Tk54::operationReturned);
    wireEvents();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    dispatch(EventKind::Create, kWindowName);
}

Tk54::~Tk54() {
    // An operation still running (the window destroyed without closing) is given up; the calls it carries
    // here meanwhile are answered, so that it can unwind.
    if (busy_) {
        operation_.askLeave();
        while (!runner_.returned(std::chrono::milliseconds(10))) form_.deliverCarriedCalls();
    }
    session().port.setWaitHook({});
    session().measurementListener = nullptr;  // the trend goes with this window
}

void Tk54::wireEvents() {
    for (const Wire& w : eventWiring())
        if (w.control != kWindowName) wire(w, widgets_.control(w.control));
}

void Tk54::wire(const Wire& w, QObject* object) {
    const std::string_view name = w.control;
    switch (w.event) {
        case EventKind::Click:
            if (auto* box = qobject_cast<QCheckBox*>(object))
                connect(box, &QCheckBox::toggled, this, [this, name] { dispatch(EventKind::Click, name); });
            else if (auto* button = qobject_cast<QPushButton*>(object))
                connect(button, &QPushButton::clicked, this, [this, name] { dispatch(EventKind::Click, name); });
            break;
        case EventKind::Change:
            if (auto* list = qobject_cast<QComboBox*>(object))
                connect(list, &QComboBox::activated, this, [this, name] { dispatch(EventKind::Change, name); });
            else if (auto* edit = qobject_cast<QLineEdit*>(object))
                connect(edit, &QLineEdit::textChanged, this, [this, name] { dispatch(EventKind::Change, name); });
            break;
        case EventKind::DropDown:
            if (auto* list = qobject_cast<DropDownList*>(object))
                connect(list, &DropDownList::aboutToDropDown, this,
                        [this, name] { dispatch(EventKind::DropDown, name); });
            break;
        case EventKind::Timer:
            if (auto* timer = qobject_cast<QTimer*>(object))
                connect(timer, &QTimer::timeout, this, [this, name] { dispatch(EventKind::Timer, name); });
            break;
        case EventKind::Enter:
        case EventKind::Exit:
        case EventKind::KeyDown:
        case EventKind::KeyPress:
            object->installEventFilter(this);
            break;
        case EventKind::Create:
        case EventKind::Activate:
            break;
    }
}

bool Tk54::dispatch(EventKind kind, std::string_view name, int key) {
    const Origin origin = form_.carrying() ? Origin::Operation : Origin::Operator;
    switch (routeEvent(kind, name, key, busy_, origin)) {
        case Route::Now:
            return runHandler(kind, name, key);
        case Route::Operation:
            startOperation({{kind, std::string(name), key}});
            return false;
        case Route::After:
            afterwards_.push_back({kind, std::string(name), key});
            return false;
        case Route::Leave:
            leave();
            return false;
        case Route::Stop:
            operation_.askStop();
            return false;
        case Route::Refused:
            if (origin == Origin::Operator && kind == EventKind::Click && name == pressedWithStart_) {
                // The click whose press moved the focus on and so committed the field left: one input of
                // the operator, given while the window was idle. It acts once the commit has ended.
                pressedWithStart_.clear();
                afterwards_.push_back({kind, std::string(name), key});
                return false;
            }
            if (origin == Origin::Operator && kind == EventKind::Click) {
                // A check box ticked by a press given before the operation began shows what holds.
                if (auto* box = qobject_cast<QCheckBox*>(widgets_.control(name))) {
                    const QSignalBlocker quiet(box);
                    box->setChecked(!box->isChecked());
                }
            }
            if (origin == Origin::Operator && kind != EventKind::Timer && kind != EventKind::Activate) showBusy();
            return false;
    }
    return false;
}

bool Tk54::runHandler(EventKind kind, std::string_view name, int key) {
    Event e{name, form_.kindOf(name), key};
    try {
        events_.raise(kind, e);
    } catch (const std::exception& error) {
        if (!operation_.leaving()) QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
    }
    return e.key != 0;
}

void Tk54::startOperation(std::vector<Pending> events) {
    busy_ = true;
    // A press whose focus move commits the field left (the toolkit moves the focus before the press reaches
    // any filter) goes on to its control: only that press, the next one the filter sees. An operation begun
    // otherwise (a click's release, a key) leaves nothing to let through: a further press delivered in the
    // same batch of the window system's events, as a fast double click's second, is refused like any other.
    beganInThisInput_ = QGuiApplication::mouseButtons() != Qt::NoButton;
    if (beganInThisInput_) QTimer::singleShot(0, this, [this] { beganInThisInput_ = false; });
    operation_.begin();
    busyInput_.holdClickFocus(true);
    session().port.resume();
    const Pending& first = events.front();
    writesConfiguration_ = writesConfiguration(first.kind, first.control);
    widgets_.busyNote()->setText(shownText(busyNote(first.kind, first.control)));
    busyShowing_.start();
    runner_.run([this, events = std::move(events)] {
        for (const Pending& p : events) {
            if (operation_.leaving()) return;
            Event e{p.control, form_.kindOf(p.control), p.key};
            try {
                events_.raise(p.kind, e);
            } catch (const std::exception& error) {
                const QString text = QString::fromUtf8(error.what());
                form_.onWindowThread([this, &text] {
                    if (!operation_.leaving()) QMessageBox::critical(this, windowTitle(), text);
                });
            }
        }
    });
}

void Tk54::operationReturned() {
    if (!afterwards_.empty() && !operation_.leaving()) {
        runner_.run([this, events = std::exchange(afterwards_, {})] {
            for (const Pending& p : events) {
                Event e{p.control, form_.kindOf(p.control), p.key};
                try {
                    events_.raise(p.kind, e);
                } catch (const std::exception&) {
                    // an event left for afterwards only shows: nothing to tell
                }
            }
        });
        return;
    }
    afterwards_.clear();
    busy_ = false;
    busyInput_.holdClickFocus(false);
    operation_.end();
    busyShowing_.stop();
    widgets_.busyNote()->hide();
    unsetCursor();
    emit operationEnded();
    if (exitStatus_)
        QCoreApplication::exit(*exitStatus_);
    else if (closeWhenEnded_)
        close();
}

std::string Tk54::editedField() const {
    // A field whose focus-in waits for the operation has not shown its value yet: it takes no keys.
    for (const Pending& p : afterwards_)
        if (p.kind == EventKind::Enter && p.control == enteredField_) return {};
    return enteredField_;
}

void Tk54::showBusy() {
    if (!busy_ || widgets_.busyNote()->isVisible()) return;
    widgets_.busyNote()->show();
    setCursor(Qt::BusyCursor);  // the window's alone: a box the operation shows keeps its own cursor
}

void Tk54::leave() {
    if (!busy_) {
        close();
        return;
    }
    if (operation_.leaving() || asking_) return;
    if (writesConfiguration_) {
        asking_ = true;
        const QString question = shownText(leaveQuestion(form_.panelText(kProgressPanel)));
        const bool yes = QMessageBox::question(this, shownText("Подтвердите"), question,
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        asking_ = false;
        if (!yes) return;
        if (!busy_) {  // the write ended while the question was open
            close();
            return;
        }
    }
    closeWhenEnded_ = true;
    giveUp();
}

void Tk54::giveUp() {
    operation_.askLeave();
    // A box the operation waits on is answered as Esc would (No, Cancel): it then unwinds at once.
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
}

void Tk54::endProgram(int exitStatus) {
    if (!busy_) {
        QCoreApplication::exit(exitStatus);
        return;
    }
    exitStatus_ = exitStatus;
    form_.copyLogToStandardError();
    giveUp();
}

void Tk54::closeEvent(QCloseEvent* event) {
    if (!busy_) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    QTimer::singleShot(0, this, &Tk54::leave);
}

bool Tk54::eventFilter(QObject* watched, QEvent* event) {
    const std::string name = watched->objectName().toStdString();
    switch (event->type()) {
        case QEvent::FocusIn:
            // Entered once per stay: regaining activation with the same field focused enters nothing.
            if (enteredField_ != name) {
                enteredField_ = name;
                dispatch(EventKind::Enter, name);
            }
            break;
        case QEvent::FocusOut:
            if (!windowLosesActivation(static_cast<QFocusEvent*>(event)) && enteredField_ == name) {
                enteredField_.clear();
                dispatch(EventKind::Exit, name);
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                dispatch(EventKind::KeyDown, name, kKeyEnter);  // the key still reaches the field
            const int character = typedCharacter(key);
            if (character != 0 && !dispatch(EventKind::KeyPress, name, character)) return true;
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void Tk54::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        activatedOnce_ = true;
        dispatch(EventKind::Activate, kWindowName);
    }
}

void Tk54::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A platform that never activates the window still gets its rows bound when it is first shown.
    if (!activatedOnce_) {
        activatedOnce_ = true;
        dispatch(EventKind::Activate, kWindowName);
    }
}

void Tk54::showTrend() {
    if (!trendWindow_) {
        trendWindow_ = std::make_unique<TrendWindow>(trend_);
        // A window of its own beside this one; closing this one still ends the program.
        trendWindow_->setAttribute(Qt::WA_QuitOnClose, false);
        if (!trendWindow_->restorePlace()) placeTrendWindowBeside(*this, *trendWindow_);
    }
    trendWindow_->show();
    trendWindow_->raise();
    trendWindow_->activateWindow();
}

}  // namespace k54
