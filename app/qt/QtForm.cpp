/*
 * Implements the Form over the window's widgets. Each call looks its control up by name, casts it
 * to the widget kind it handles and does its work inside onWindowThread, so a call from the
 * operation thread is carried to the window's thread and waited for. Text leaves as a UTF-8
 * std::string through ss and enters through qs or shownText. Every box and file dialog is skipped
 * while the operation is leaving, and such a call gives No or nothing. A colour is also stored in
 * the widget's "k54colour" property so that it can be read back.
 */
#include "app/qt/QtForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>

#include "app/WindowLayout.h"
#include "app/qt/FileDialogs.h"
#include "app/qt/Translation.h"

namespace k54 {
namespace {

// Converts toolkit text to a UTF-8 std::string, the form every getter here returns.
std::string ss(const QString& text) {
    return text.toStdString();
}

}  // namespace

QtForm::QtForm(WindowWidgets& widgets, const OperationState& operation, Window window)
    : w_(widgets), operation_(operation), window_(std::move(window)) {}

// Sends only the posted meta-call events aimed at carrier_, which is how blocking queued calls
// arrive. Running them releases an operation thread blocked in onWindowThread without turning the
// event loop.
void QtForm::deliverCarriedCalls() {
    QCoreApplication::sendPostedEvents(&carrier_, QEvent::MetaCall);
}

bool QtForm::hasControl(std::string_view name) const {
    return w_.has(name);
}

// The window's name answers Form without a lookup. Any other name must be in the control table, or
// std::out_of_range reaches the caller.
ControlKind QtForm::kindOf(std::string_view name) const {
    if (name == kWindowName) return ControlKind::Form;
    const ControlSpec* entry = findControlSpec(name);
    if (!entry) throw std::out_of_range("no control named " + std::string(name));
    return entry->kind;
}

// Widget kinds are tried in order, and the first cast that succeeds gives the text. A list with
// nothing selected (index -1) reads as empty rather than as its shown text. Any other kind reads
// as empty.
std::string QtForm::text(std::string_view name) const {
    return onWindowThread([&] {
        QObject* object = w_.control(name);
        if (auto* edit = qobject_cast<QLineEdit*>(object)) return ss(edit->text());
        if (auto* list = qobject_cast<QComboBox*>(object))
            return list->currentIndex() < 0 ? std::string{} : ss(list->currentText());
        if (auto* label = qobject_cast<QLabel*>(object)) return ss(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(object)) return ss(button->text());
        if (auto* frame = qobject_cast<QGroupBox*>(object)) return ss(frame->title());
        return std::string{};
    });
}

// A line edit takes the text through qs, while labels, buttons and frames take it through
// shownText. Any other kind ignores the call.
void QtForm::setText(std::string_view name, std::string_view text) {
    onWindowThread([&] {
        QObject* object = w_.control(name);
        if (auto* edit = qobject_cast<QLineEdit*>(object)) {
            if (edit->text() != qs(text)) edit->setText(qs(text));  // the field's change event follows
        } else if (auto* label = qobject_cast<QLabel*>(object)) {
            label->setText(shownText(text));
        } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            button->setText(shownText(text));
        } else if (auto* frame = qobject_cast<QGroupBox*>(object)) {
            frame->setTitle(shownText(text));
        }
    });
}

void QtForm::selectAllText(std::string_view name) {
    onWindowThread([&] {
        auto* edit = w_.as<QLineEdit>(name);
        // Selecting inside the focus change itself would be undone by the focus handling that follows it.
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        // Selects now as well, for the case where no focus handling follows.
        edit->selectAll();
    });
}

bool QtForm::isVisible(std::string_view name) const {
    // Uses isHidden, so a control counts as shown when its own flag is set, even while its parent
    // or the window is hidden.
    return onWindowThread([&] { return !w_.as<QWidget>(name)->isHidden(); });
}
void QtForm::setVisible(std::string_view name, bool visible) {
    onWindowThread([&] { w_.as<QWidget>(name)->setVisible(visible); });
}
// The log's Enabled is whether the operator may type into it; it always scrolls, selects and copies.
bool QtForm::isEnabled(std::string_view name) const {
    return onWindowThread([&] {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w_.control(name))) return !memo->isReadOnly();
        return w_.as<QWidget>(name)->isEnabled();
    });
}
void QtForm::setEnabled(std::string_view name, bool enabled) {
    onWindowThread([&] {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w_.control(name))) return memo->setReadOnly(!enabled);
        w_.as<QWidget>(name)->setEnabled(enabled);
    });
}

// A control with no stored property reports kButtonFace. Otherwise the stored colour comes back as
// RGB, e.g. setColour with 255,0,0 reads back as Colour{false,255,0,0}.
Colour QtForm::colour(std::string_view name) const {
    return onWindowThread([&] {
        const QVariant stored = w_.as<QWidget>(name)->property("k54colour");
        if (!stored.isValid()) return kButtonFace;
        const QColor c = stored.value<QColor>();
        return Colour{false, static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                      static_cast<uint8_t>(c.blue())};
    });
}

// Starts from the panel's own palette, so only the Window role changes. Button face takes the
// application's Button colour and clears the property, so that colour() gives kButtonFace again.
void QtForm::setColour(std::string_view name, Colour colour) {
    onWindowThread([&] {
        auto* panel = w_.as<QWidget>(name);
        QPalette palette = panel->palette();
        if (colour.buttonFace) {
            palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
            panel->setProperty("k54colour", QVariant());
        } else {
            const QColor c(colour.red, colour.green, colour.blue);
            palette.setColor(QPalette::Window, c);
            panel->setProperty("k54colour", c);
        }
        panel->setPalette(palette);
    });
}

int QtForm::itemIndex(std::string_view name) const {
    return onWindowThread([&] { return w_.as<QComboBox>(name)->currentIndex(); });
}

// An index outside 0..count-1 clears the selection instead. With three items, index 3 gives -1,
// and text() then reads empty.
void QtForm::setItemIndex(std::string_view name, int index) {
    onWindowThread([&] {
        auto* list = w_.as<QComboBox>(name);
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    });
}

int QtForm::itemCount(std::string_view name) const {
    return onWindowThread([&] { return w_.as<QComboBox>(name)->count(); });
}
std::string QtForm::itemText(std::string_view name, int index) const {
    return onWindowThread([&] { return ss(w_.as<QComboBox>(name)->itemText(index)); });
}
std::string QtForm::itemHint(std::string_view name, int index) const {
    return onWindowThread([&] { return ss(w_.as<QComboBox>(name)->itemData(index, Qt::ToolTipRole).toString()); });
}
void QtForm::clearItems(std::string_view name) {
    onWindowThread([&] { w_.as<QComboBox>(name)->clear(); });
}

// The hint goes onto the row just appended (count-1) under the tooltip role, where itemHint reads
// it back.
void QtForm::addItem(std::string_view name, std::string_view text, std::string_view hint) {
    onWindowThread([&] {
        auto* list = w_.as<QComboBox>(name);
        list->addItem(shownText(text));
        list->setItemData(list->count() - 1, shownText(hint), Qt::ToolTipRole);
    });
}

bool QtForm::isChecked(std::string_view name) const {
    return onWindowThread([&] { return w_.as<QCheckBox>(name)->isChecked(); });
}
void QtForm::setChecked(std::string_view name, bool checked) {
    onWindowThread([&] { w_.as<QCheckBox>(name)->setChecked(checked); });
}
// "Down" is the checked state of a checkable push button.
bool QtForm::isDown(std::string_view name) const {
    return onWindowThread([&] { return w_.as<QPushButton>(name)->isChecked(); });
}
void QtForm::setDown(std::string_view name, bool down) {
    onWindowThread([&] { w_.as<QPushButton>(name)->setChecked(down); });
}

std::string QtForm::panelText(int panel) const {
    return onWindowThread([&] { return ss(w_.panel(panel)->text()); });
}

void QtForm::setPanelText(int panel, std::string_view text) {
    // Only panels 0 to 3 exist, and any other number is ignored. panelText does no such check.
    if (panel < 0 || panel > 3) return;
    onWindowThread([&] { w_.panel(panel)->setText(shownText(text)); });
}

// The bar's layout is activated first so that the panels have their current geometry. Then the
// four panels and the bar are repainted at once rather than scheduled.
void QtForm::repaintStatusBar() {
    onWindowThread([&] {
        auto* bar = w_.as<QStatusBar>(kStatusBarName);
        if (bar->layout()) bar->layout()->activate();
        for (int i = 0; i < 4; ++i) w_.panel(i)->repaint();
        bar->repaint();
    });
}

// Every line comes back ending in "\n", the last one included. Lines "a" and "b" give "a\nb\n",
// and an empty log gives "" rather than "\n".
std::string QtForm::logText() const {
    return onWindowThread([&] {
        const QString all = w_.as<QPlainTextEdit>(kLogName)->toPlainText();
        return all.isEmpty() ? std::string{} : ss(all) + "\n";
    });
}

void QtForm::appendLog(std::string_view line) {
    onWindowThread([&] {
        w_.as<QPlainTextEdit>(kLogName)->appendPlainText(shownText(line));
        // The copy uses the line as given, not shownText. %.*s bounds the print because a
        // string_view need not end in a null.
        if (logToStandardError_) std::fprintf(stderr, "k54: %.*s\n", static_cast<int>(line.size()), line.data());
    });
}
void QtForm::clearLogLines() {
    onWindowThread([&] { w_.as<QPlainTextEdit>(kLogName)->clear(); });
}
int QtForm::progress(std::string_view name) const {
    return onWindowThread([&] { return w_.as<QProgressBar>(name)->value(); });
}
void QtForm::setProgress(std::string_view name, int position) {
    onWindowThread([&] { w_.as<QProgressBar>(name)->setValue(position); });
}

int QtForm::timerInterval(std::string_view name) const {
    return onWindowThread([&] { return w_.as<QTimer>(name)->interval(); });
}
void QtForm::setTimerInterval(std::string_view name, int milliseconds) {
    onWindowThread([&] { w_.as<QTimer>(name)->setInterval(milliseconds); });
}
bool QtForm::isTimerEnabled(std::string_view name) const {
    return onWindowThread([&] { return w_.as<QTimer>(name)->isActive(); });
}

// start() on a timer that is already running restarts its interval from now.
void QtForm::setTimerEnabled(std::string_view name, bool enabled) {
    onWindowThread([&] {
        auto* timer = w_.as<QTimer>(name);
        if (enabled)
            timer->start();
        else
            timer->stop();
    });
}

// A window that is closing shows no box: a question is answered No, a dialog cancelled.
void QtForm::showInformation(std::string_view text) {
    onWindowThread([&] {
        if (!operation_.leaving()) QMessageBox::information(&w_.window(), w_.window().windowTitle(), shownText(text));
    });
}

// Unlike showInformation, the box has no icon. Both are modal over the window and carry its title.
void QtForm::showMessage(std::string_view text) {
    onWindowThread([&] {
        if (operation_.leaving()) return;
        QMessageBox box(QMessageBox::NoIcon, w_.window().windowTitle(), shownText(text), QMessageBox::Ok, &w_.window());
        box.exec();
    });
}

// No is the default button. Any answer but Yes, and any call made while leaving, gives false.
bool QtForm::askYesNo(std::string_view text, std::string_view caption) {
    return onWindowThread([&] {
        if (operation_.leaving()) return false;
        return QMessageBox::question(&w_.window(), shownText(caption), shownText(text),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    });
}

// Gives the chosen path as UTF-8, or nothing on cancel or while leaving.
std::optional<std::string> QtForm::chooseFileToSave(std::string_view caption, std::string_view suggestedName) {
    return onWindowThread([&]() -> std::optional<std::string> {
        if (operation_.leaving()) return std::nullopt;
        const auto path = askForFile(&w_.window(), FileDialogKind::Save, shownText(caption), qs(suggestedName));
        return path ? std::optional(ss(*path)) : std::nullopt;
    });
}

std::optional<std::string> QtForm::chooseFileToOpen(std::string_view caption) {
    return onWindowThread([&]() -> std::optional<std::string> {
        if (operation_.leaving()) return std::nullopt;
        const auto path = askForFile(&w_.window(), FileDialogKind::Open, shownText(caption));
        return path ? std::optional(ss(*path)) : std::nullopt;
    });
}

void QtForm::beep() {
    onWindowThread([] { QApplication::beep(); });
}

// Forwards to the window's callbacks on the window's thread.
void QtForm::showTrendWindow() {
    onWindowThread([&] { window_.showTrend(); });
}

void QtForm::closeWindow() {
    onWindowThread([&] { window_.close(); });
}

}  // namespace k54
