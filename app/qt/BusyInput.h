#pragma once
// The operator's input to the window while an operation runs, sorted before any widget sees it by the
// rules both windows keep (routeBusyInput, app/WhileBusy.h): what would start an exchange or change a
// parameter is dropped at once (nothing keeps it for later), keys that only edit the field being edited
// type, Esc stops the operation, a press on «Выход» leaves (a click of any length: the press is enough).
// Boxes, dialogs and the trend window are windows of their own and take their input as ever.
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/WhileBusy.h"

class QWidget;

namespace k54 {

class BusyInput final : public QObject {
public:
    struct Actions {
        std::function<bool()> busy;                       // whether an operation runs (one begun by this very input, as
                                                          // a focus moving on commits a field, does not count)
        std::function<std::string()> entered;             // the field being edited
        std::function<void(Route)> act;                   // Stop or Leave
        std::function<void()> refused;                    // an input was dropped: the window shows why
        std::function<void(const std::string&)> pressed;  // a press went on to this control while idle
    };
    BusyInput(QWidget& window, Actions actions);
    ~BusyInput() override;
    BusyInput(const BusyInput&) = delete;
    BusyInput& operator=(const BusyInput&) = delete;

    // While an operation runs, a press gives no control of the window the focus: the toolkit moves the
    // focus before any filter sees the press, so a refused click would otherwise still take it (and its
    // field's focus-in would run after the operation). Held from the operation's start to its end.
    void holdClickFocus(bool hold);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToWindow(QWidget* widget) const;
    // The control of the window the input goes to (its named widget or the nearest named parent).
    std::string controlOf(QObject* watched) const;

    QWidget& window_;
    Actions actions_;
    std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> heldFocus_;  // the policies taken, to give back
};

}  // namespace k54
