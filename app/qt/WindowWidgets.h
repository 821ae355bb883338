#pragma once
// The window's widgets, built from the layout table into the window, and found by their control names.
#include <QHash>
#include <QString>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QObject>

class QLabel;
class QStatusBar;
class QWidget;

namespace k54 {

class WindowWidgets {
public:
    // Builds every control of the layout table into `window` (timers owned by it too).
    explicit WindowWidgets(QWidget& window);

    QWidget& window() const { return window_; }
    bool has(std::string_view name) const;
    // The control of that name (the window itself for the window's name); throws for a name not built.
    QObject* control(std::string_view name) const;
    template <class T>
    T* as(std::string_view name) const;
    QLabel* panel(int index) const;  // the status bar's four panels
    // The status bar's note of the operation in progress, at its right end; hidden when none runs.
    QLabel* busyNote() const { return busyNote_; }

private:
    void buildStatusBar(QStatusBar* bar);

    QWidget& window_;
    QHash<QString, QObject*> controls_;
    std::array<QLabel*, 4> panels_{};
    QLabel* busyNote_ = nullptr;
};

QString qs(std::string_view text);

template <class T>
T* WindowWidgets::as(std::string_view name) const {
    T* typed = qobject_cast<T*>(control(name));
    if (!typed) throw std::logic_error("control " + std::string(name) + " is not of the expected kind");
    return typed;
}

}  // namespace k54
