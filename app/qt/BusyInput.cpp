/*
 * Installs an application-wide event filter that sorts pointer and key presses aimed at the
 * window, or at its lists' popups, while the busy action reports an operation running. Each one
 * goes through routeBusyInput. Input routed Now reaches its widget, Stop and Leave go to the act
 * action, and the rest is swallowed and reported as refused. While idle, nothing is held back, and
 * each press is only reported by control name. holdClickFocus takes click focus from the window's
 * widgets for the operation's span and gives the saved policies back afterwards.
 */
#include "app/qt/BusyInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace k54 {
namespace {

// Enter, Return, Tab and Backtab commit a field; editing and caret keys are TextEdit. Other keys
// are TextEdit only when printable with at most Shift or keypad held: Shift+a gives "A" and types,
// while Ctrl+a carries ControlModifier and is Other.
KeyRole roleOf(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Escape:
            return KeyRole::Escape;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return KeyRole::Commit;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            return KeyRole::TextEdit;
        default:
            break;
    }
    const bool plain = (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    const QString text = key.text();
    return plain && !text.isEmpty() && text.at(0).isPrint() ? KeyRole::TextEdit : KeyRole::Other;
}

// Only the start of a touch counts, so the rest of a touch sequence is not sorted here.
bool isPointerInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
    }
}

}  // namespace

BusyInput::BusyInput(QWidget& window, Actions actions) : window_(window), actions_(std::move(actions)) {
    qApp->installEventFilter(this);
}

BusyInput::~BusyInput() {
    qApp->removeEventFilter(this);
}

// A release restores only the widgets whose policy was changed; the QPointer reads null for a
// widget deleted meanwhile, which is then skipped.
void BusyInput::holdClickFocus(bool hold) {
    if (!hold) {
        for (const auto& [widget, policy] : heldFocus_)
            if (widget) widget->setFocusPolicy(policy);
        heldFocus_.clear();
        return;
    }
    // A second hold keeps the first saved policies; otherwise it would save the already stripped
    // ones and the release could not give click focus back.
    if (!heldFocus_.empty()) return;
    for (QWidget* widget : window_.findChildren<QWidget*>()) {
        const Qt::FocusPolicy policy = widget->focusPolicy();
        // Widgets without click focus are neither saved nor changed.
        if ((policy & Qt::ClickFocus) == 0) continue;
        heldFocus_.emplace_back(widget, policy);
        widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy & ~Qt::ClickFocus));
    }
}

bool BusyInput::belongsToWindow(QWidget* widget) const {
    // The window itself, or a popup of one of its lists; a box or a dialog is a window of its own.
    QWidget* top = widget->window();
    // Climbs from a list's popup to the window of the popup's parent, until it reaches the main
    // window or a top level that is no popup.
    while (top != &window_ && top->windowType() == Qt::Popup && top->parentWidget())
        top = top->parentWidget()->window();
    return top == &window_;
}

// Walks up the parent chain, stopping before the window itself, and skips Qt's internal "qt_"
// names; it returns an empty name when nothing below the window is named, as for a press on the
// window's own background.
std::string BusyInput::controlOf(QObject* watched) const {
    for (QObject* o = watched; o && o != &window_; o = o->parent())
        if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
            return o->objectName().toStdString();
    return {};
}

bool BusyInput::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool pointer = isPointerInput(type);
    const bool key = type == QEvent::KeyPress || type == QEvent::Shortcut;
    // Paint, focus, timer and all other events pass untouched.
    if ((!pointer && !key) || !watched->isWidgetType()) return false;
    if (!belongsToWindow(static_cast<QWidget*>(watched))) return false;
    if (!actions_.busy()) {
        if (type == QEvent::MouseButtonPress) actions_.pressed(controlOf(watched));
        return false;
    }
    Route route = Route::Refused;
    const std::string control = controlOf(watched);
    // Returns before any routing, so a release is never counted as refused.
    if (type == QEvent::MouseButtonRelease) {
        // A release only ends a press that was let through (one given before the operation began): what
        // the control then does is routed as its event.
        return false;
    }
    if (pointer) {
        // «Выход» acts on the press; any other pointer input is dropped.
        route = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                    ? routeBusyInput(Input::Pointer, control, KeyRole::Other, actions_.entered())
                    : Route::Refused;
    } else if (type == QEvent::KeyPress) {
        // A Shortcut event reaches neither branch, keeps Route::Refused and is swallowed and
        // counted as refused.
        route = routeBusyInput(Input::Key, control, roleOf(*static_cast<QKeyEvent*>(event)), actions_.entered());
    }
    if (route == Route::Now) return false;
    if (route == Route::Stop) {
        actions_.act(route);
        return false;  // Esc also closes a list's open popup
    }
    if (route == Route::Leave)
        actions_.act(route);
    else
        actions_.refused();
    // Returning true consumes the event, so the widget never sees it.
    return true;
}

}  // namespace k54
