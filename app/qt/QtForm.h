#pragma once
// The Form the window's logic talks to, over the Qt window's widgets. The operations run on the operation
// thread; every call they make here is carried to the window's thread and waited for there (a blocking
// queued call), so that widgets are only ever touched on their own thread. A call made on the window's
// thread runs at once. The window's thread never waits for the operation thread.
#include <QObject>
#include <QThread>
#include <exception>
#include <functional>
#include <type_traits>

#include "app/WhileBusy.h"
#include "app/qt/WindowWidgets.h"
#include "config/rules/MeasurementListener.h"
#include "form/Form.h"

namespace k54 {

class QtForm final : public Form {
public:
    struct Window {
        std::function<void()> showTrend;  // opens or raises the trend window
        std::function<void()> close;      // as the close box
    };
    QtForm(WindowWidgets& widgets, const OperationState& operation, Window window);

    // Whether the window's thread is running a call carried from the operation thread: an event raised
    // now is the operation's own change.
    bool carrying() const { return carrying_ > 0; }
    // Delivers the calls the operation thread waits on, without running the event loop (the window
    // waiting for an operation it has given up, when it is destroyed).
    void deliverCarriedCalls();

    // Runs `call` on the window's thread and returns its result.
    template <class F>
    auto onWindowThread(F&& call) const -> std::invoke_result_t<F>;

    // --- Form ---
    bool hasControl(std::string_view name) const override;
    ControlKind kindOf(std::string_view name) const override;
    std::string text(std::string_view name) const override;
    void setText(std::string_view name, std::string_view text) override;
    void selectAllText(std::string_view name) override;
    bool isVisible(std::string_view name) const override;
    void setVisible(std::string_view name, bool visible) override;
    bool isEnabled(std::string_view name) const override;
    void setEnabled(std::string_view name, bool enabled) override;
    Colour colour(std::string_view name) const override;
    void setColour(std::string_view name, Colour colour) override;
    int itemIndex(std::string_view name) const override;
    void setItemIndex(std::string_view name, int index) override;
    int itemCount(std::string_view name) const override;
    std::string itemText(std::string_view name, int index) const override;
    std::string itemHint(std::string_view name, int index) const override;
    void clearItems(std::string_view name) override;
    void addItem(std::string_view name, std::string_view text, std::string_view hint) override;
    bool isChecked(std::string_view name) const override;
    void setChecked(std::string_view name, bool checked) override;
    bool isDown(std::string_view name) const override;
    void setDown(std::string_view name, bool down) override;
    std::string panelText(int panel) const override;
    void setPanelText(int panel, std::string_view text) override;
    void repaintStatusBar() override;
    std::string logText() const override;
    void appendLog(std::string_view line) override;
    void clearLogLines() override;
    int progress(std::string_view name) const override;
    void setProgress(std::string_view name, int position) override;
    int timerInterval(std::string_view name) const override;
    void setTimerInterval(std::string_view name, int milliseconds) override;
    bool isTimerEnabled(std::string_view name) const override;
    void setTimerEnabled(std::string_view name, bool enabled) override;
    void showInformation(std::string_view text) override;
    void showMessage(std::string_view text) override;
    bool askYesNo(std::string_view text, std::string_view caption) override;
    void beep() override;
    void showTrendWindow() override;
    std::optional<std::string> chooseFileToSave(std::string_view caption, std::string_view suggestedName) override;
    std::optional<std::string> chooseFileToOpen(std::string_view caption) override;
    void closeWindow() override;
    bool stopRequested() const override { return operation_.stopAsked(); }

    // Lines logged while the program leaves on a signal go to standard error too (the operator may not
    // see the window any more).
    void copyLogToStandardError() { logToStandardError_ = true; }

private:
    WindowWidgets& w_;
    const OperationState& operation_;
    Window window_;
    QObject carrier_;  // lives on the window's thread: the carried calls are delivered to it
    mutable int carrying_ = 0;
    bool logToStandardError_ = false;
};

// Tells a listener that lives on the window's thread (the trend) of the polls made on the operation
// thread, as a carried call.
class CarriedListener final : public MeasurementListener {
public:
    CarriedListener(const QtForm& form, MeasurementListener& listener) : form_(form), listener_(listener) {}
    void measurementPolled(const MeasurementPoll& poll) override {
        form_.onWindowThread([&] { listener_.measurementPolled(poll); });
    }
    void measurementSwitched(bool on) override {
        form_.onWindowThread([&] { listener_.measurementSwitched(on); });
    }

private:
    const QtForm& form_;
    MeasurementListener& listener_;
};

template <class F>
auto QtForm::onWindowThread(F&& call) const -> std::invoke_result_t<F> {
    using Result = std::invoke_result_t<F>;
    if (QThread::currentThread() == carrier_.thread()) return call();
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<Result>, bool, Result> result{};
    QMetaObject::invokeMethod(
        const_cast<QObject*>(&carrier_),
        [this, &call, &result, &error] {
            ++carrying_;
            try {
                if constexpr (std::is_void_v<Result>)
                    call();
                else
                    result = call();
            } catch (...) {
                error = std::current_exception();  // thrown again on the operation thread
            }
            --carrying_;
        },
        Qt::BlockingQueuedConnection);
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<Result>) return result;
}

}  // namespace k54
