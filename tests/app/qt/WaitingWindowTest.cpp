// The real window while an operation waits on a silent instrument (the described 5 s after «Подключить»):
// the window's thread is free, so it paints and takes input at once; input that would start an exchange
// or change a parameter does nothing, then or later; the status bar says what runs and how to stop it;
// Esc gives the wait up and the window says so; the close box or «Выход» ends the wait and closes the
// window at once, with the port closed and free for the next start.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "config/operations/ConfigReadWrite.h"
#include "serial/PlatformSerial.h"
#include "tests/app/WhileBusyRules.h"
#include "tests/app/qt/WindowRig.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SimInstrument.h"

using namespace k54;

namespace {

// "At once", as a test on a loaded machine can tell it: well before a silent line's wait ends by itself
// (5 s and more). The figures (0.2 s, 0.5 s) are printed by the real-input check (tests/app/qt/real-input).
constexpr int kAtOnceMs = 2000;

// Clicks «Подключить» and waits until the firmware read is on the line.
void startConnecting(test::QtWindowRig& rig, const test::SimInstrument& sim) {
    rig.choose("Com_B", QStringLiteral("COM5"));
    QTest::mouseClick(rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
    QVERIFY(rig.window.busy());
    QVERIFY(QTest::qWaitFor([&sim] { return !sim.requestsFrom(0).empty(); }, 2000));
}

// The Qt window's operator for the rules both windows keep: Qt Test's input to the widgets.
class QtBusyOperator final : public test::BusyOperator {
public:
    explicit QtBusyOperator(const test::SimInstrument& sim) : sim_(sim), rig_(sim.portsDir()) {
        QTest::qWaitForWindowExposed(&rig_.window);
        rig_.choose("Com_B", QStringLiteral("COM%1").arg(sim.portNumber()));
    }
    const Form& form() const override { return rig_.window.form(); }
    cPort& port() override { return rig_.port; }
    void clickAndDuring(const char* control, const std::function<void()>& during) override {
        const std::size_t mark = sim_.traceLines().size();
        click(control);
        QTest::qWaitFor([&] { return !sim_.requestsFrom(mark).empty(); }, 2000);
        during();
        QTest::qWaitFor([&] { return !busy() || closed(); }, 10000);
    }
    void click(const char* control) override { QTest::mouseClick(widget(control), Qt::LeftButton); }
    void openList(const char* list) override {
        click(list);
        QTest::keyClick(widget(list), Qt::Key_Down);
    }
    void typeInto(const char* field, const char* keys) override { QTest::keyClicks(widget(field), keys); }
    void pressEnter(const char* field) override { QTest::keyClick(widget(field), Qt::Key_Return); }
    void pressEscape() override { QTest::keyClick(&rig_.window, Qt::Key_Escape); }
    void closeBox() override { rig_.window.close(); }
    bool closed() const override { return !rig_.window.isVisible(); }
    bool busy() const override { return rig_.window.busy(); }

private:
    QWidget* widget(const char* name) const { return rig_.widget<QWidget>(name); }

    const test::SimInstrument& sim_;
    test::QtWindowRig rig_;
};

// The write requests (functions 6 and 16) in the instrument's trace.
int writeCount(const test::SimInstrument& sim) {
    int writes = 0;
    for (const std::string& request : sim.requestsFrom(0))
        if (request.starts_with("01 06") || request.starts_with("01 10")) ++writes;
    return writes;
}

// N of the progress panel's «N из M», or -1 when it says something else.
int writtenSoFar(const QString& progress) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d+) из (\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(progress);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace

class WaitingWindow : public QObject {
    Q_OBJECT

private slots:
    // The rules both windows keep while an operation runs (the in-memory window runs the same suite).
    void busyRules_data() {
        QTest::addColumn<int>("rule");
        const auto& rules = test::busyRules();
        for (int i = 0; i < static_cast<int>(rules.size()); ++i)
            QTest::newRow(rules[static_cast<std::size_t>(i)].name) << i;
    }
    void busyRules() {
        QFETCH(int, rule);
        test::SimInstrument sim(test::kBusyRuleSim, test::kBusyRulePort);
        QtBusyOperator op(sim);
        test::Problems problems;
        test::busyRules().at(static_cast<std::size_t>(rule)).check(op, sim, problems);
        QString said;
        for (const std::string& problem : problems) said += QString::fromStdString(problem) + "\n";
        QVERIFY2(problems.empty(), qPrintable(said));
    }

    // Clicks on «Подключить» delivered in one go, before the event loop runs again (as the window system
    // hands over a fast double or triple click it queued at once): the first connects, the others are
    // refused, now and after the connect; none is taken as part of the first and disconnects after it.
    void clicksInOneBatchAfterTheStartAreRefused_data() {
        QTest::addColumn<int>("clicks");
        QTest::newRow("double click") << 2;
        QTest::newRow("triple click") << 3;
    }
    void clicksInOneBatchAfterTheStartAreRefused() {
        QFETCH(int, clicks);
        test::SimInstrument sim({}, 5);
        test::QtWindowRig rig(sim.portsDir());
        rig.choose("Com_B", QStringLiteral("COM5"));
        auto* connectButton = rig.widget<QPushButton>("ConnectCom");
        for (int i = 0; i < clicks; ++i) QTest::mouseClick(connectButton, Qt::LeftButton);
        QVERIFY(rig.window.busy());
        QVERIFY(rig.settle());
        QVERIFY(!rig.window.busy());
        QVERIFY(rig.port.isOpen());
        QCOMPARE(connectButton->text(), QStringLiteral("Отключить"));
        QVERIFY(rig.widget<QWidget>("Config")->isVisible());
    }

    void paintsRefusesInputAndClosesAtOnce_data() {
        QTest::addColumn<bool>("exitButton");
        QTest::newRow("close box") << false;
        QTest::newRow("«Выход»") << true;
    }

    void paintsRefusesInputAndClosesAtOnce() {
        QFETCH(bool, exitButton);
        test::SimInstrument sim({"--fault", "silent"}, 5);
        test::QtWindowRig rig(sim.portsDir());
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        auto* setpoint = rig.widget<QLineEdit>("Us1_E");
        const QString setpointBefore = setpoint->text();
        QTabBar* pages = rig.widget<QTabWidget>("PageControl_Ker5400_2")->tabBar();
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());  // «Уставки», shown
        QVERIFY(rig.widget<QLineEdit>("Us2_E")->isVisible());
        startConnecting(rig, sim);
        if (QTest::currentTestFailed()) return;

        int paints = 0;
        test::EventCounter painted(rig.window, QEvent::Paint, paints);
        rig.window.update();
        QVERIFY(QTest::qWaitFor([&paints] { return paints > 0; }, 1000));
        // A click on another control does nothing: the factory question does not open, now or later, and
        // a click on a field does not take the focus.
        QWidget* const focused = QApplication::focusWidget();
        QTest::mouseClick(rig.widget<QPushButton>("Source"), Qt::LeftButton);
        QTest::mouseClick(rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);  // a double click's second
        QTest::mouseClick(rig.widget<QLineEdit>("Us2_E"), Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(QApplication::focusWidget(), focused);
        // Keys to a field that is not being edited do nothing.
        QTest::keyClick(setpoint, Qt::Key_9);
        QTest::keyClick(setpoint, Qt::Key_Return);
        QCOMPARE(setpoint->text(), setpointBefore);
        // The status bar says what runs and how to stop it.
        auto* note = rig.window.findChild<QLabel*>(QStringLiteral("BusyNote"));
        QVERIFY(note);
        QTRY_VERIFY(note->isVisible());
        QVERIFY(note->text().startsWith(QStringLiteral("Подключение")));
        QVERIFY(note->text().endsWith(QStringLiteral("Esc — прервать")));

        QElapsedTimer sinceClose;
        sinceClose.start();
        if (exitButton)
            QTest::mouseClick(rig.widget<QPushButton>("DemoExit"), Qt::LeftButton);
        else
            rig.window.close();
        QVERIFY(QTest::qWaitFor([&rig] { return !rig.window.isVisible(); }, kAtOnceMs));
        QVERIFY2(sinceClose.elapsed() < kAtOnceMs, qPrintable(QString::number(sinceClose.elapsed())));
        QVERIFY(!rig.window.busy());
        QVERIFY(!rig.port.isOpen());
        cPort next(makePlatformSerialBackend(sim.portsDir()));
        QVERIFY(next.setup(5, 3));
        QCOMPARE(sim.requestsFrom(0).size(), std::size_t{1});  // the firmware read alone
        QCOMPARE(setpoint->text(), setpointBefore);
    }

    // Esc gives the wait up soon after (well within 0.2 s of the grace the request in flight gets), the
    // window says the search was stopped, and it is idle again: the next «Подключить» tries anew.
    void escapeStopsTheWait() {
        test::SimInstrument sim({"--fault", "silent"}, 5);
        test::QtWindowRig rig(sim.portsDir());
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        startConnecting(rig, sim);
        if (QTest::currentTestFailed()) return;
        QElapsedTimer sinceEscape;
        sinceEscape.start();
        QTest::keyClick(&rig.window, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&rig] { return !rig.window.busy(); }, kAtOnceMs));
        QVERIFY2(sinceEscape.elapsed() < kAtOnceMs, qPrintable(QString::number(sinceEscape.elapsed())));
        QCOMPARE(rig.logLines().last(), QStringLiteral("Подключение прервано"));
        QVERIFY(rig.window.isVisible());
        QVERIFY(!rig.window.findChild<QLabel*>(QStringLiteral("BusyNote"))->isVisible());

        QTest::mouseClick(rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&sim] { return sim.requestsFrom(0).size() == 2; }, 2000));
        QTest::keyClick(&rig.window, Qt::Key_Escape);
        QVERIFY(rig.settle(2000));
    }

    // The close box during the factory write first asks whether to stop the write and leave, saying how
    // much is written. No: the write goes on to its end and the window stays. Yes: the write stops before
    // its next request and the window closes at once.
    void closingDuringTheFactoryWriteAsksFirst_data() {
        QTest::addColumn<bool>("leave");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void closingDuringTheFactoryWriteAsksFirst() {
        QFETCH(bool, leave);
        test::ScratchDir backups("k54-leave-backups");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(backups.path().string()));
        // Each reply 100 ms late: the write of the 31 rows takes seconds.
        test::SimInstrument sim({"--fault", "late=100"}, 5);
        test::QtWindowRig rig(sim.portsDir());
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        rig.choose("Com_B", QStringLiteral("COM5"));
        QTest::mouseClick(rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget<QPushButton>("ConnectCom")->text(), QStringLiteral("Отключить"));

        test::answerNextBox(QMessageBox::Yes);  // «Запись заводской кофигурации»
        QTest::mouseClick(rig.widget<QPushButton>("Source"), Qt::LeftButton);
        const Form& form = rig.window.form();
        QVERIFY(QTest::qWaitFor(
            [&form] { return writtenSoFar(QString::fromStdString(form.panelText(kProgressPanel))) >= 2; }, 10000));
        const auto question = test::answerNextBox(leave ? QMessageBox::Yes : QMessageBox::No);
        QElapsedTimer sinceClose;
        sinceClose.start();
        rig.window.close();
        QVERIFY(QTest::qWaitFor([&question] { return !question->isEmpty(); }, 2000));
        const int writesAsked = writeCount(sim);
        // The question names the rows written so far: at most the writes the instrument has had.
        static const QRegularExpression asked(
            QStringLiteral("^Запись конфигурации в прибор не закончена \\((\\d+ из \\d+)\\)\\. "
                           "Прервать запись и выйти\\?$"));
        const QRegularExpressionMatch match = asked.match(*question);
        QVERIFY2(match.hasMatch(), qPrintable(*question));
        const int written = writtenSoFar(match.captured(1));
        QVERIFY2(written >= 2 && written <= writesAsked, qPrintable(*question + " " + QString::number(writesAsked)));

        if (!leave) {
            QVERIFY(rig.window.isVisible());
            QVERIFY(rig.settle());
            QVERIFY(rig.window.isVisible());
            QVERIFY(rig.logLines().contains(QStringLiteral("Запись завершена!")));
            QVERIFY2(writeCount(sim) > writesAsked, "the write did not go on");
            return;
        }
        QVERIFY(QTest::qWaitFor([&rig] { return !rig.window.isVisible(); }, kAtOnceMs));
        QVERIFY2(sinceClose.elapsed() < kAtOnceMs, qPrintable(QString::number(sinceClose.elapsed())));
        QVERIFY(!rig.window.busy());
        // Stopped before its next request: at most the one in flight when the answer came.
        QVERIFY2(writeCount(sim) <= writesAsked + 1, qPrintable(QString::number(writeCount(sim))));
    }
};

QTEST_MAIN(WaitingWindow)
#include "WaitingWindowTest.moc"
