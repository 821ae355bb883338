/*
 * Builds the real configurator window on a test's ports folder and lets tests act as the operator
 * and read back what the window shows. The rig's members are constructed in declaration order: the
 * port from the folder plus any network ports file, the bus over that port, settings with the
 * system's decimal separator and a fixed clock, then the window over all of them, shown at once.
 * Modal dialogs are answered from 10 ms timers parented to the application, which catch the active
 * modal widget on a later tick and report back through a shared string.
 */
#include "tests/app/qt/WindowRig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "app/qt/SystemLocale.h"
#include "serial/PlatformSerial.h"
#include "serial/net/PortsBackend.h"
#include "tests/support/FixedClock.h"

namespace k54::test {
QtWindowRig::QtWindowRig(const std::filesystem::path& portsDir, const std::optional<std::filesystem::path>& portsFile)
    : port(withNetworkPorts(makePlatformSerialBackend(portsDir), portsFile).backend),
      bus(port),
      system{systemDecimalSeparator(), fixedClock},
      window(port, bus, state, system) {
    window.show();
}

void QtWindowRig::choose(const char* list, const QString& itemText) {
    auto* box = widget<QComboBox>(list);
    const int index = box->findText(itemText);
    // The index is set and activated emitted by hand because setCurrentIndex alone never emits
    // activated; findText gives -1 when no item matches, and that -1 goes on unchanged.
    box->setCurrentIndex(index);
    emit box->activated(index);
    settle();
}

bool QtWindowRig::settle(int timeoutMs) {
    // qWaitFor keeps processing events between checks, so the window's operation can advance while
    // it is polled; true as soon as the window is idle.
    return QTest::qWaitFor([this] { return !window.busy(); }, timeoutMs);
}

QStringList QtWindowRig::logLines() const {
    const QString all = widget<QPlainTextEdit>("InforF")->toPlainText();
    // An empty log gives no lines, where split would give one empty line.
    return all.isEmpty() ? QStringList{} : all.split(QLatin1Char('\n'));
}

EventCounter::EventCounter(QObject& watched, QEvent::Type type, int& count)
    : watched_(watched), type_(type), count_(count) {
    watched_.installEventFilter(this);
}

EventCounter::~EventCounter() {
    watched_.removeEventFilter(this);
}

bool EventCounter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &watched_ && event->type() == type_) ++count_;
    // The base filter returns false, so counting never stops an event from reaching the object.
    return QObject::eventFilter(watched, event);
}

QString shownDecimal(const QString& withPoint) {
    QString shown = withPoint;
    return shown.replace(QLatin1Char('.'), QLatin1Char(systemDecimalSeparator()));
}

QStringList writesFrom(const SimInstrument& sim, std::size_t mark) {
    QStringList writes;
    const auto lines = sim.traceLines();
    for (std::size_t i = mark; i < lines.size(); ++i)
        if (lines[i].rfind("req 01 10", 0) == 0 || lines[i].rfind("req 01 06", 0) == 0)
            writes << QString::fromStdString(lines[i].substr(4));
    return writes;
}

std::shared_ptr<QString> answerNextBox(QMessageBox::StandardButton button) {
    auto text = std::make_shared<QString>();
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Until a message box is the active modal widget the tick does nothing and the timer keeps
        // firing.
        if (!box) return;
        *text = box->text();
        // The timer stops and is deleted after this tick, so only the first box is answered; a box
        // without the requested button is rejected instead.
        poll->stop();
        poll->deleteLater();
        if (QAbstractButton* answer = box->button(button))
            answer->click();
        else
            box->reject();
    });
    poll->start(10);
    return text;
}

std::shared_ptr<QString> answerNextFileDialog(const QString& path, const QString& nameFilter) {
    auto folder = std::make_shared<QString>();
    auto* poll = new QTimer(qApp);
    auto dialog = std::make_shared<QPointer<QFileDialog>>();
    auto found = std::make_shared<bool>(false);
    // The path is typed into the dialog's file name field, as the operator would (selectFile leaves a
    // focused field as it is), and the dialog answered again on each tick until it has closed.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path, nameFilter, folder, dialog, found] {
        // The dialog is caught once and its starting folder recorded then; the QPointer becomes
        // null if the dialog is deleted.
        if (!*found) {
            *dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog->isNull()) return;
            *found = true;
            *folder = (*dialog)->directory().absolutePath();
        }
        QFileDialog* open = dialog->data();
        // A dialog that is gone or hidden ends the polling; until then each tick answers it again.
        if (!open || !open->isVisible()) {
            poll->stop();
            poll->deleteLater();
        } else if (path.isEmpty()) {
            open->reject();
        } else {
            if (!nameFilter.isEmpty()) open->selectNameFilter(nameFilter);
            if (auto* name = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
            static_cast<QDialog*>(open)->accept();  // QFileDialog takes the chosen file in its own accept()
        }
    });
    poll->start(10);
    return folder;
}

TrendWindow* shownTrendWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == kTrendWindowName && w->isVisible()) return static_cast<TrendWindow*>(w);
    return nullptr;
}

QList<QList<QPointF>> trendLines(QWidget* trendWindow) {
    QList<QList<QPointF>> lines;
    for (QAbstractSeries* s : trendWindow->findChild<QChartView*>(QStringLiteral("TrendChart"))->chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        // Only non-empty line series named TrendValues count, in the chart's series order.
        if (line && s->objectName() == QStringLiteral("TrendValues") && line->count() > 0) lines << line->points();
    }
    return lines;
}

QString labelText(QWidget* window, const char* name) {
    return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

}  // namespace k54::test
