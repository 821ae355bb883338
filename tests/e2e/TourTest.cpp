// The operator's whole tour through the real window against the simulated instrument on a paced line:
// what the operator sees and what the instrument holds and received.
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "base/TextFormat.h"
#include "tests/app/qt/WindowRig.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SimInstrument.h"

using namespace k54;

namespace {

// The simulated instrument's port: connect() picks "COM5", and the log lines expect "Com5".
constexpr int kPort = 5;

// The instrument on its paced line at 115200 baud, and the configurator's window beside it.
struct Stage {
    // The caller's extra simulator arguments follow the line settings. The window's rig looks for
    // ports where the simulator put them.
    explicit Stage(std::vector<std::string> simArgs = {})
        : sim(withLine(std::move(simArgs)), kPort), rig(sim.portsDir()) {}

    static std::vector<std::string> withLine(std::vector<std::string> args) {
        // Inserting at the front keeps the caller's own arguments after the baud setting.
        args.insert(args.begin(), {"--baud", "115200"});
        return args;
    }

    // Picks the port and the speed, clicks "Подключить".
    void connect() {
        rig.choose("Com_B", QStringLiteral("COM%1").arg(kPort));
        // The speed chosen must match the 115200 the simulator's line runs at.
        rig.choose("Spd_B", QStringLiteral("115200"));
        QTest::mouseClick(rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
        rig.settle();
    }
    bool looksConnected() const {
        // Connection is judged on five signs together: the button text, its checked state, the
        // Config and MeasureL panels shown, and the port list locked.
        return rig.widget<QPushButton>("ConnectCom")->text() == "Отключить" &&
               rig.widget<QPushButton>("ConnectCom")->isChecked() && !rig.widget<QWidget>("Config")->isHidden() &&
               !rig.widget<QWidget>("MeasureL")->isHidden() && !rig.widget<QWidget>("Com_B")->isEnabled();
    }
    bool looksDisconnected() const {
        // Each sign is the opposite of looksConnected, so a half-connected window passes neither
        // check.
        return rig.widget<QPushButton>("ConnectCom")->text() == "Подключить" &&
               !rig.widget<QPushButton>("ConnectCom")->isChecked() && rig.widget<QWidget>("Config")->isHidden() &&
               rig.widget<QWidget>("MeasureL")->isHidden() && rig.widget<QWidget>("Com_B")->isEnabled();
    }
    QString text(const char* name) const {
        // rig.widget<T> gives null when the name is not of that type, so this tries a line edit,
        // then a list, then a label. A name that is none of these ends at a null label.
        if (auto* edit = rig.widget<QLineEdit>(name)) return edit->text();
        if (auto* list = rig.widget<QComboBox>(name)) return list->currentText();
        return rig.widget<QLabel>(name)->text();
    }
    // The trace's current length serves as a mark, so later checks see only requests sent after
    // it.
    std::size_t traceMark() const { return sim.traceLines().size(); }
    // Request lines of the trace from a mark on.
    QStringList requestsFrom(std::size_t mark) const {
        // Only trace lines starting with "req " count, and that prefix is stripped. rfind at
        // position 0 is a starts-with test.
        QStringList requests;
        const auto lines = sim.traceLines();
        for (std::size_t i = mark; i < lines.size(); ++i)
            if (lines[i].rfind("req ", 0) == 0) requests << QString::fromStdString(lines[i].substr(4));
        return requests;
    }
    int countRequests(std::size_t mark, const QString& prefix) const {
        int n = 0;
        for (const QString& r : requestsFrom(mark)) n += r.startsWith(prefix) ? 1 : 0;
        return n;
    }
    void commitWithEnter(const char* field, const QString& typed) {
        // The field's page is shown first, since a widget on a hidden tab cannot take focus.
        auto* edit = rig.widget<QLineEdit>(field);
        showPageOf(edit);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        rig.settle();  // leaving the field before commits it; keys typed meanwhile would be dropped
        // Selecting all makes the typed text replace the current value instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        rig.settle();
        QTest::keyClick(edit, Qt::Key_Return);
        rig.settle();
    }
    void showPageOf(QWidget* w) {
        // When no page holds the widget, the current page stays as it is.
        auto* pages = rig.widget<QTabWidget>("PageControl_Ker5400_2");
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(w)) pages->setCurrentIndex(i);
    }
    void screenshot(const QString& name, int page) {
        // Without K54_SCREENSHOT_DIR nothing is written, so ordinary runs leave no files. A failed
        // save fails the calling test through QVERIFY.
        const QString dir = qEnvironmentVariable("K54_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        rig.widget<QTabWidget>("PageControl_Ker5400_2")->setCurrentIndex(page);
        QDir().mkpath(dir);
        QVERIFY(rig.window.grab().save(dir + "/" + name + ".png"));
    }

    // sim is declared before rig, so it is built first. This matters because rig's initializer
    // reads sim.portsDir(), and reordering these members would hand rig a simulator not yet
    // constructed.
    test::SimInstrument sim;
    test::QtWindowRig rig;
};

}  // namespace

// Each slot builds its own Stage, so every test gets a fresh simulator and window. QTEST_MAIN runs
// the slots in the order they are declared.
class Tour : public QObject {
    Q_OBJECT
    // The backups before a factory write go to the tour's own data folder.
    test::ScratchDir data_{"k54-tour-data-"};

private slots:
    // initTestCase runs before every test slot, so every backup the window makes lands in the
    // scratch folder.
    void initTestCase() { qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_.path().string())); }

    void connectReadDisconnectAndReconnect() {
        Stage s;
        s.connect();
        QVERIFY(s.looksConnected());
        // The instrument's firmware version appears in the window's first panel.
        QCOMPARE(s.rig.window.form().panelText(0), std::string("v.1.90.0013"));
        QCOMPARE(s.rig.logLines().mid(0, 2), (QStringList{"Поиск на Com5. Ждите!", "Прибор подключен Com5."}));
        // The factory configuration the instrument holds, on every page.
        QCOMPARE(s.text("Mod_B"), QStringLiteral("Сопротивление 0...320 Ом (R)"));
        QCOMPARE(s.text("Sch_B"), QStringLiteral("4-проводная"));
        QCOMPARE(s.text("Us1_E"), QStringLiteral("64.0"));
        QCOMPARE(s.text("Dph_E"), QStringLiteral("320.0"));
        QCOMPARE(s.text("La__B"), QStringLiteral("16"));
        QCOMPARE(s.text("Out_B"), QStringLiteral("4 .. 20 мА"));
        QCOMPARE(s.text("Adr_E"), QStringLiteral("1"));
        QCOMPARE(s.text("NameModeAll"), QStringLiteral("   0   320 Ом"));
        QVERIFY(!s.rig.widget<QWidget>("Panel_Tsp")->isHidden());
        s.screenshot("connected-mode", 0);
        s.screenshot("connected-display", 2);

        // The same button disconnects and then reconnects. The log confirms the port was freed in
        // between.
        QTest::mouseClick(s.rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
        s.rig.settle();
        QVERIFY(s.looksDisconnected());
        QCOMPARE(s.rig.logLines().last(), QStringLiteral("Прибор отключен Com5 свободен."));
        QTest::mouseClick(s.rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
        s.rig.settle();
        QVERIFY(s.looksConnected());
    }

    void changesGoToTheInstrumentAtOnce() {
        Stage s;
        s.connect();
        QVERIFY(s.looksConnected());
        std::size_t mark = s.traceMark();
        // Only the first 17 characters are compared: six two-digit bytes and their five spaces.
        s.rig.choose("Lt__B", QStringLiteral("Н2"));
        QCOMPARE(s.requestsFrom(mark).value(0).left(17), QStringLiteral("01 06 00 19 00 07"));

        // A new input type is written, then the configuration read back.
        mark = s.traceMark();
        // A new input type sends two requests, the write and then a read of the configuration, in
        // that order.
        s.rig.choose("Mod_B", QStringLiteral("Термопара ТПР (B) (Pr)"));
        QCOMPARE(s.requestsFrom(mark).value(0).left(17), QStringLiteral("01 06 00 00 00 0D"));
        QCOMPARE(s.requestsFrom(mark).value(1).left(17), QStringLiteral("01 03 00 00 00 27"));
        QVERIFY(!s.rig.widget<QWidget>("Panel_Tmp")->isHidden());

        // Range modes reset the ranges and setpoints.
        s.rig.choose("Rng_B", QStringLiteral("Входной полный"));
        // Choosing «Входной полный» resets the display range and setpoints to the new input type's
        // values.
        QCOMPARE(s.text("Dph_E"), QStringLiteral("1800.0"));
        QCOMPARE(s.text("Dpl_E"), QStringLiteral("300.0"));
        QCOMPARE(s.text("Us1_E"), QStringLiteral("600.0"));
        mark = s.traceMark();
        s.rig.choose("Rng_B", QStringLiteral("Условный заданный"));
        // Switching to «Условный заданный» sends exactly three requests.
        QCOMPARE(s.requestsFrom(mark).size(), 3);
        QCOMPARE(s.text("Us2_E"), QStringLiteral("80.0"));

        // A value committed with Enter, another by leaving its field.
        mark = s.traceMark();
        s.commitWithEnter("Ioh_E", "250");
        // The committed value is shown again with one decimal.
        QCOMPARE(s.text("Ioh_E"), QStringLiteral("250.0"));
        QCOMPARE(s.requestsFrom(mark).value(0).left(32), QStringLiteral("01 10 00 0C 00 02 04 00 00 09 C4"));
        mark = s.traceMark();
        auto* hysteresis = s.rig.widget<QLineEdit>("Gs1_E");
        s.showPageOf(hysteresis);
        hysteresis->setFocus();
        QTRY_VERIFY(hysteresis->hasFocus());
        s.rig.settle();
        hysteresis->selectAll();
        QTest::keyClicks(hysteresis, "1,5");
        s.rig.settle();
        // Moving focus to Gs2 leaves Gs1, which commits it. Exactly one matching request must
        // follow, not one per keystroke. The comma typed in "1,5" is accepted and shown back with
        // a point.
        s.rig.widget<QLineEdit>("Gs2_E")->setFocus();
        QTRY_COMPARE(s.countRequests(mark, "01 10 00 21 00 02 04 00 00 00 0F"), 1);
        QCOMPARE(hysteresis->text(), QStringLiteral("1.5"));
    }

    void factoryWriteWithNoAndWithYes() {
        Stage s;
        // Set before connecting, so La__B shows 4 instead of 16, and the factory write's effect
        // becomes visible.
        s.sim.control("set 27 4");
        s.connect();
        QVERIFY(s.looksConnected());
        QCOMPARE(s.text("La__B"), QStringLiteral("4"));
        std::size_t mark = s.traceMark();
        // The returned handle holds the question's text once the box has been answered.
        const auto no = test::answerNextBox(QMessageBox::No);
        QTest::mouseClick(s.rig.widget<QPushButton>("Source"), Qt::LeftButton);
        s.rig.settle();
        QCOMPARE(*no, QStringLiteral("Запись заводской кофигурации"));
        // Answering No sends nothing at all, not even the backup read.
        QVERIFY(s.requestsFrom(mark).isEmpty());

        mark = s.traceMark();
        test::answerNextBox(QMessageBox::Yes);
        QTest::mouseClick(s.rig.widget<QPushButton>("Source"), Qt::LeftButton);
        s.rig.settle();
        QCOMPARE(s.requestsFrom(mark).size(), 34);  // the backup's two reads, 31 writes, the read back
        // The progress bar ends full after a completed write.
        QCOMPARE(s.rig.widget<QProgressBar>("Bar_S")->value(), 100);
        QVERIFY(s.rig.logLines().contains("Запись завершена!"));
        QCOMPARE(s.text("La__B"), QStringLiteral("16"));
    }

    void liveMeasurementOnAndOff() {
        Stage s;
        s.connect();
        QVERIFY(s.looksConnected());
        const std::size_t mark = s.traceMark();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(s.rig.widget<QCheckBox>("Mgr_En"), Qt::LeftButton);
        s.rig.settle();
        // Up to 3 s is allowed for three polls.
        QTRY_VERIFY_WITH_TIMEOUT(s.countRequests(mark, "01 03 00 3C 00 02") >= 3, 3000);
        QVERIFY(clock.elapsed() >= 1000);  // three polls half a second apart
        QVERIFY(s.text("sMgr").trimmed().toDouble() >= 0.0);
        QCOMPARE(s.text("sUnt"), QStringLiteral("Ом"));
        // The lamp turns green on a poll and then back to the button face, so it blinks with each
        // poll.
        QTRY_VERIFY_WITH_TIMEOUT(s.rig.window.form().colour("Mgr_Id") == kLampGreen, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(s.rig.window.form().colour("Mgr_Id") == kButtonFace, 2000);
        s.screenshot("measuring", 1);

        QTest::mouseClick(s.rig.widget<QCheckBox>("Mgr_En"), Qt::LeftButton);
        s.rig.settle();
        // Unticking clears the value to a single space.
        QCOMPARE(s.text("sMgr"), QStringLiteral(" "));
        const int polls = s.countRequests(mark, "01 03 00 3C 00 02");
        // 1.2 s covers more than two poll intervals. No new poll in that time shows polling has
        // stopped.
        QTest::qWait(1200);
        QCOMPARE(s.countRequests(mark, "01 03 00 3C 00 02"), polls);
    }

    // «График» shows the moving value exactly as the window shows it, with its unit; a recording has a row
    // for every poll it saw, the failed one included.
    void theTrendOfTheLiveValueAndItsRecording() {
        Stage s;
        s.connect();
        QVERIFY(s.looksConnected());
        QStringList shown;  // the value after each poll, in order: told once each poll has ended
        // The connection ends when the window, its sender, is destroyed with the Stage.
        connect(&s.rig.window, &Tk54::operationEnded, this, [&] { shown << s.text("sMgr"); });
        QTest::mouseClick(s.rig.widget<QCheckBox>("Mgr_En"), Qt::LeftButton);
        s.rig.settle();
        QTest::mouseClick(s.rig.widget<QPushButton>("Mgr_Trend"), Qt::LeftButton);
        s.rig.settle();
        TrendWindow* trend = test::shownTrendWindow();
        QVERIFY(trend);
        QVERIFY(s.rig.widget<QCheckBox>("Mgr_En")->isChecked());  // the main window polls on
        // A screenshot shows a whole wave of the simulated value (20 s); the check itself needs a few polls.
        const bool screenshot = !qEnvironmentVariable("K54_SCREENSHOT_DIR").isEmpty();
        // At one poll every half second, 44 polls cover the 20 s wave with some to spare. The
        // timeout scales the same way: 6 polls allow 8000 ms.
        const int polls = screenshot ? 44 : 6;
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= polls, polls * 500 + 5000);

        const auto lines = test::trendLines(trend);
        // A single series whose points match the shown texts one for one shows the trend plots
        // exactly the number the window shows.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].size(), shown.size());
        for (int i = 0; i < shown.size(); ++i) QCOMPARE(lines[0][i].y(), shown[i].trimmed().toDouble());
        QVERIFY(shown.first() != shown.last());  // it moves
        auto* chart = trend->findChild<QChartView*>(QStringLiteral("TrendChart"))->chart();
        // The vertical axis is titled with the measurement's unit.
        QCOMPARE(chart->axes(Qt::Vertical).constFirst()->titleText(), QStringLiteral("Ом"));
        QCOMPARE(test::labelText(trend, "TrendCurrent"), QStringLiteral("Текущее: %1 Ом").arg(shown.last().trimmed()));
        if (screenshot) {
            trend->resize(720, 440);
            QVERIFY(trend->grab().save(qEnvironmentVariable("K54_SCREENSHOT_DIR") + "/trend.png"));
        }

        // The CSV goes beside the simulator's ports folder, inside the space the test already
        // uses.
        const QString file = QDir(QString::fromStdString(s.sim.portsDir().parent_path().string()))
                                 .filePath(QStringLiteral("ten-polls.csv"));
        auto* record = trend->findChild<QPushButton*>(QStringLiteral("TrendRecord"));
        // The file dialog's answer is set up before the click that opens it.
        test::answerNextFileDialog(file);
        QTest::mouseClick(record, Qt::LeftButton);
        s.rig.settle();
        QCOMPARE(record->text(), QStringLiteral("Стоп"));
        // Ten more polls are awaited from the count when recording started.
        const int from = shown.size();
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= from + 10, 10000);
        // The injected exception makes the next poll fail. The window then unticks «Измерение» by
        // itself, and the trend reports measurement off.
        s.sim.control("fault exception=2");
        QTRY_VERIFY_WITH_TIMEOUT(!s.rig.widget<QCheckBox>("Mgr_En")->isChecked(), 3000);
        QCOMPARE(test::labelText(trend, "TrendState"), QStringLiteral("Измерение выключено"));
        // A second click stops the recording, and the button returns to its idle text.
        QTest::mouseClick(record, Qt::LeftButton);
        s.rig.settle();
        QCOMPARE(record->text(), QStringLiteral("Запись…"));

        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList rows = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 1 + shown.size() - from);  // the header, then a row for every poll seen
        QCOMPARE(rows.first(), QStringLiteral("Время,Значение,Единица"));
        // The loop stops before the last poll, the failed one, which has no value or unit and is
        // checked separately.
        for (int i = from; i < shown.size() - 1; ++i)
            QVERIFY2(rows[1 + i - from].endsWith("," + shown[i].trimmed() + ",Ом"), qPrintable(rows[1 + i - from]));
        QVERIFY(rows.last().endsWith(QStringLiteral(",Прибор не отвечает,")));
    }

    void passwordWriteAndReset() {
        Stage s;
        s.connect();
        QVERIFY(s.looksConnected());
        auto* field = s.rig.widget<QLineEdit>("Psw_E");
        s.showPageOf(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        // Enter on the password field asks a question first. The answer Yes writes it, the log
        // shows it padded to four digits, and the field returns to "0000".
        QTest::keyClicks(field, "42");
        s.rig.settle();
        std::size_t mark = s.traceMark();
        const auto question = test::answerNextBox(QMessageBox::Yes);
        QTest::keyClick(field, Qt::Key_Return);
        s.rig.settle();
        QCOMPARE(*question, QStringLiteral("Записать пароль?"));
        QCOMPARE(s.requestsFrom(mark).value(0).left(17), QStringLiteral("01 06 00 17 00 2A"));
        QCOMPARE(s.rig.logLines().last(), QStringLiteral("Установлен сервисный пароль0042"));
        QCOMPARE(field->text(), QStringLiteral("0000"));

        mark = s.traceMark();
        test::answerNextBox(QMessageBox::Yes);
        // Resetting also asks first, then writes zero.
        QTest::mouseClick(s.rig.widget<QPushButton>("Psw_Reset"), Qt::LeftButton);
        s.rig.settle();
        QCOMPARE(s.requestsFrom(mark).value(0).left(17), QStringLiteral("01 06 00 17 00 00"));
        QCOMPARE(s.rig.logLines().last(), QStringLiteral("Пароль обнулен"));
    }

    void anOldFirmwareIsRefused() {
        // Firmware 1.90.0012 is older than the 1.90.0013 the first test connects with. It is
        // refused, and the window stays disconnected.
        Stage s({"--firmware", "1.90.0012"});
        s.connect();
        QVERIFY(s.looksDisconnected());
        QCOMPARE(s.rig.logLines().mid(s.rig.logLines().size() - 2),
                 (QStringList{"Версия прибора 1.90.0012 устарела", "Прибор не подключен"}));
    }

    void anExceptionToTheConfigurationReadChangesNothing() {
        Stage s;
        s.connect();
        QVERIFY(s.looksConnected());
        // The value set here would change the instrument, but since nothing is read back, Ld__B
        // keeps showing 16.
        s.sim.control("set 28 3");
        s.sim.control("fault exception=4");
        test::answerNextBox(QMessageBox::Yes);
        QTest::mouseClick(s.rig.widget<QPushButton>("Source"), Qt::LeftButton);
        s.rig.settle();
        // The backup's read is refused: nothing is written.
        QCOMPARE(s.rig.logLines().mid(s.rig.logLines().size() - 2),
                 (QStringList{"Ошибка чтения конфигурации", "Запись не выполнена: нет резервной копии"}));
        QCOMPARE(s.text("Ld__B"), QStringLiteral("16"));
    }

    void noInstrumentAndAnInstrumentGoneSilent() {
        // A silent instrument leaves the window disconnected after its search.
        Stage s({"--fault", "silent"});
        s.connect();
        QVERIFY(s.looksDisconnected());
        // The described line, then the hint at what to check.
        const QStringList log = s.rig.logLines();
        QVERIFY(log.size() >= 2);
        QCOMPARE(log.at(log.size() - 2), QStringLiteral("Прибор не подключен"));

        // Once the fault is cleared, the same button connects without restarting the window.
        s.sim.control("clear");
        QTest::mouseClick(s.rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
        s.rig.settle();
        QVERIFY(s.looksConnected());
        QTest::mouseClick(s.rig.widget<QCheckBox>("Mgr_En"), Qt::LeftButton);
        s.rig.settle();
        const std::size_t mark = s.traceMark();
        QTRY_VERIFY_WITH_TIMEOUT(s.countRequests(mark, "01 03 00 3C 00 02") >= 1, 2000);
        // With the simulator stopped, polls go unanswered. Within 10 s the window unticks
        // «Измерение» and clears the value.
        s.sim.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!s.rig.widget<QCheckBox>("Mgr_En")->isChecked(), 10000);
        QCOMPARE(s.text("sMgr"), QStringLiteral(" "));
        // The failed poll's operation ends just after it unticks «Измерение»: until then a click is refused.
        QVERIFY(s.rig.settle());
        QTest::mouseClick(s.rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
        s.rig.settle();
        QVERIFY(s.looksDisconnected());
    }
};

// Including the moc output is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(Tour)
#include "TourTest.moc"
