// The trend window on the offscreen platform: opened beside the main window by «График», the values
// drawn with their unit and band, the span and its statistics, the recording through the file dialog,
// and what it says while measurement is off.
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QValueAxis>
#include <fstream>

#include "app/qt/TrendPlacement.h"
#include "app/qt/TrendWindow.h"
#include "tests/app/qt/WindowRig.h"
#include "tests/support/ScratchDir.h"

using namespace k54;
using namespace std::chrono_literals;

namespace {

using Time = std::chrono::system_clock::time_point;
// A fixed start instant keeps every poll time, and so every chart x value, reproducible; x is
// compared below as milliseconds since the epoch.
const Time kStart = Time{std::chrono::seconds{1796912965}};

// Builds an answered poll in milliamperes with one decimal and a 4 to 20 band; its text is the
// value at one decimal right-justified to 7 characters, so 12.5 becomes three spaces then 12.5.
MeasurementPoll shown(Time time, double value) {
    MeasurementPoll poll;
    poll.time = time;
    poll.answered = true;
    poll.text = QString::number(value, 'f', 1).rightJustified(7).toStdString();
    poll.value = value;
    poll.decimals = 1;
    poll.unit = "мА";
    poll.band = MeasurementBand{4.0, 20.0};
    return poll;
}

// Only the time is set; every other field keeps MeasurementPoll's default, which the cases below
// use as a failed poll.
MeasurementPoll unanswered(Time time) {
    MeasurementPoll poll;
    poll.time = time;
    return poll;
}

// Counts top-level widgets carrying the trend window's object name, so a second click can be shown
// to bring back the one window rather than add another.
int trendWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += w->objectName() == kTrendWindowName ? 1 : 0;
    return n;
}

// Precondition: the window holds a QChartView named TrendChart; the result is used without a null
// check.
QChart* chartOf(QWidget* window) {
    return window->findChild<QChartView*>(QStringLiteral("TrendChart"))->chart();
}

// Binary mode keeps bytes such as a byte order mark unchanged; getline drops each newline, and a
// file that cannot be opened gives an empty vector.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// Each private slot is one Qt Test case; dir_ is one scratch directory shared by all of them for
// settings, recordings and the window rigs.
class TrendWindowTest : public QObject {
    Q_OBJECT
    test::ScratchDir dir_{"k54-trend-window"};

private slots:
    // Qt Test runs this before every other case, so every QSettings below reads and writes under
    // the scratch directory's config folder.
    void initTestCase() {
        // The trend window's place is kept in the program's settings: the test's own.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir_.path() / "config").string()));
    }

    // Main windows centred, as the program opens them, on the screens the trend window covered them on.
    void opensBesideTheMainWindowWhereTheScreenHasRoom_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<bool>("bothFit");
        // Each row gives the screen's available rectangle, 40 pixels shorter than its row name,
        // and whether both windows fit side by side; only 800 x 560 is too narrow.
        QTest::newRow("1600 x 1000") << QRect(0, 0, 1600, 960) << true;
        QTest::newRow("1366 x 768") << QRect(0, 0, 1366, 728) << true;
        QTest::newRow("second screen") << QRect(1920, 0, 1366, 728) << true;
        QTest::newRow("800 x 600") << QRect(0, 0, 800, 560) << false;
    }

    void opensBesideTheMainWindowWhereTheScreenHasRoom() {
        QFETCH(QRect, screen);
        QFETCH(bool, bothFit);
        // Each size is a client size plus 2 by 25 pixels; the main window, for example, is 563 x
        // 534.
        const QSize mainSize(561 + 2, 509 + 25), preferred(720 + 2, 440 + 25), minimum(420 + 2, 300 + 25);
        // Centres the main window: on 1366 x 728 at the origin the centre (682, 363) less (281,
        // 267) puts it at (401, 96).
        const QRect main(screen.center() - QPoint(mainSize.width() / 2, mainSize.height() / 2), mainSize);
        const int kept = 1 + 341;  // «Измерение», the value and the clock
        const TrendPlacement place = placeTrendWindow(main, screen, preferred, minimum, kept);
        const QRect movedMain(place.mainWindow, mainSize);
        QVERIFY(screen.contains(place.trend));
        QVERIFY(screen.contains(movedMain));
        QVERIFY(place.trend.width() >= minimum.width() && place.trend.height() >= minimum.height());
        // The trend window may cover the main window only to the right of its first kept columns,
        // over the full height.
        QVERIFY(!place.trend.intersects(QRect(movedMain.topLeft(), QSize(kept, mainSize.height()))));
        // Overlap is expected exactly when the two do not fit: on 800 x 560 the trend window must
        // overlap the moved main window, on every other row it must not.
        QCOMPARE(place.trend.intersects(movedMain), !bothFit);
        // Placement may move the main window sideways only, never up or down.
        QCOMPARE(place.mainWindow.y(), main.y());
        // Where there is room beside it, the main window stays where it is.
        if (screen.right() - main.right() > minimum.width() + 8) QCOMPARE(place.mainWindow, main.topLeft());
    }

    // The operator's place for it holds the next time the program opens it.
    void opensWhereTheOperatorPutItLast() {
        // The stored trend group is cleared so the first opening below takes the default
        // placement, not a place left by an earlier run.
        QSettings(QSettings::UserScope, QStringLiteral("k54"), QStringLiteral("k54")).remove(QStringLiteral("trend"));
        {
            test::QtWindowRig rig(dir_.path());
            QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
            rig.widget<QPushButton>("Mgr_Trend")->click();
            TrendWindow* trend = test::shownTrendWindow();
            QVERIFY(trend);
            // The first time: beside the main window's measurement and clock, not over them.
            const QRect kept =
                rig.widget<QWidget>("MeasureL")->geometry().united(rig.widget<QWidget>("GroupBox2")->geometry());
            // kept is in the main window's client coordinates, so it is shifted by the main
            // window's origin before being compared with the trend window's frame on screen.
            QVERIFY(!trend->frameGeometry().intersects(kept.translated(rig.window.geometry().topLeft())));
            // The new place is set and the window closed before the first rig is destroyed; the
            // second rig must reopen it with exactly this geometry.
            trend->setGeometry(QRect(30, 40, 500, 350));
            trend->close();
        }
        test::QtWindowRig rig(dir_.path());
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        rig.widget<QPushButton>("Mgr_Trend")->click();
        QCOMPARE(test::shownTrendWindow()->geometry(), QRect(30, 40, 500, 350));
        test::shownTrendWindow()->close();
        // The stored place is removed again so later cases start without it.
        QSettings(QSettings::UserScope, QStringLiteral("k54"), QStringLiteral("k54")).remove(QStringLiteral("trend"));
    }

    // At its least size the statistics show their whole numbers, however long.
    void theStatisticsAreNeverCut() {
        Trend trend;
        TrendWindow window(trend);
        window.show();
        trend.measurementSwitched(true);
        // Three decimals in ohms, with a negative and a five-digit value among the three, gives
        // the labels their longest texts.
        MeasurementPoll poll = shown(kStart, 239.339);
        poll.decimals = 3;
        poll.unit = "Ом";
        for (const double value : {239.339, -1234.567, 99999.999}) {
            poll.value = value;
            poll.time += 500ms;
            trend.measurementPolled(poll);
        }
        // The resize may be applied through events, so QTRY_COMPARE waits until the window reaches
        // its minimum size before labels are measured.
        window.resize(window.minimumSize());
        QTRY_COMPARE(window.size(), window.minimumSize());
        QVERIFY(window.minimumSize().width() <= 480);
        QCOMPARE(test::labelText(&window, "TrendMaximum"),
                 test::shownDecimal(QStringLiteral("Максимум: 99999.999 Ом")));
        for (const char* name : {"TrendCurrent", "TrendMinimum", "TrendMaximum", "TrendMean"}) {
            auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
            // A label fits when its text's advance is no wider than its contents rectangle; the
            // failing label's name is the message.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(), name);
        }
    }

    // The described places are fixed pixel rectangles in the group's coordinates, meaningful only
    // while the group keeps the geometry checked below.
    void theButtonSitsInFreeSpaceOfTheMeasurementGroup() {
        test::QtWindowRig rig(dir_.path());
        auto* button = rig.widget<QPushButton>("Mgr_Trend");
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("График"));
        QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("MeasureL"));
        // The button's geometry is in its parent's coordinates, so it must lie inside a rectangle
        // of the parent's size at the origin.
        QVERIFY(QRect(QPoint(0, 0), button->parentWidget()->size()).contains(button->geometry()));
        // The described controls of the group keep their places, and the button covers none of them.
        const struct {
            const char* name;
            QRect place;
        } described[] = {{"Mgr_En", {8, 22, 16, 17}},
                         {"Mgr_Id", {28, 24, 13, 13}},
                         {"sMgr", {46, 15, 104, 30}},
                         {"sUnt", {154, 15, 38, 30}}};
        for (const auto& d : described) {
            QCOMPARE(rig.widget<QWidget>(d.name)->geometry(), d.place);
            QVERIFY2(!button->geometry().intersects(d.place), d.name);
        }
        // The group itself must stay at (140, 28) with 197 x 53, so the places above keep their
        // meaning.
        QCOMPARE(rig.widget<QWidget>("MeasureL")->geometry(), QRect(140, 28, 197, 53));
        // Nor does it cover the group's title.
        auto* group = rig.widget<QGroupBox>("MeasureL");
        // The title is taken to end 12 pixels past its text's advance; the button must start
        // beyond that.
        const int titleEnd = group->fontMetrics().horizontalAdvance(group->title()) + 12;
        QVERIFY(button->x() > titleEnd);
    }

    void opensOneWindowBesideTheMainOneWhichKeepsWorking() {
        test::QtWindowRig rig(dir_.path());
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        rig.widget<QPushButton>("Mgr_Trend")->click();  // the group shows only when connected
        TrendWindow* trend = test::shownTrendWindow();
        QVERIFY(trend);
        QVERIFY(trend->isWindow());
        QVERIFY(!trend->isModal());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        // Differing minimum and maximum sizes are taken as resizable, and the resize to 900 x 600
        // that follows confirms it.
        QVERIFY(trend->minimumSize() != trend->maximumSize());  // resizable
        trend->resize(900, 600);
        QCOMPARE(trend->size(), QSize(900, 600));
        QCOMPARE(test::labelText(trend, "TrendState"), QStringLiteral("Измерение выключено"));
        // The main window still takes the operator's clicks.
        rig.widget<QPushButton>("ClearMemo")->click();
        // An empty log after ClearMemo shows the main window still handled the click while the
        // trend window was open.
        QVERIFY(rig.logLines().isEmpty());
        QVERIFY(rig.window.QWidget::isEnabled());
        // A second click brings the same window back.
        trend->close();
        rig.widget<QPushButton>("Mgr_Trend")->click();
        // The same object is expected back after close, and exactly one trend window among the
        // top-level widgets.
        QCOMPARE(test::shownTrendWindow(), trend);
        QCOMPARE(trendWindows(), 1);
    }

    void drawsEveryValueWithItsUnitBandAndStatistics() {
        Trend trend;
        TrendWindow window(trend);
        window.show();
        QCOMPARE(test::labelText(&window, "TrendState"), QStringLiteral("Измерение выключено"));
        QCOMPARE(test::labelText(&window, "TrendCurrent"), QStringLiteral("Текущее: —"));

        trend.measurementSwitched(true);
        // Polls half a second apart: current is the last, 12.0; minimum 11.5, maximum 19.0 and
        // mean 68.0 / 5 = 13.6.
        const double values[] = {12.5, 13.0, 11.5, 19.0, 12.0};
        for (int i = 0; i < 5; ++i) trend.measurementPolled(shown(kStart + i * 500ms, values[i]));
        QCOMPARE(test::labelText(&window, "TrendState"), QString());
        const auto lines = test::trendLines(&window);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(lines[0][i].y(), values[i]);
            // x is the poll's time in milliseconds since the epoch, compared after truncating the
            // qreal to qint64.
            QCOMPARE(
                qint64(lines[0][i].x()),
                std::chrono::duration_cast<std::chrono::milliseconds>((kStart + i * 500ms).time_since_epoch()).count());
        }
        // The first vertical axis is cast to QValueAxis unchecked; the case relies on the window
        // using one.
        auto* valueAxis = static_cast<QValueAxis*>(chartOf(&window)->axes(Qt::Vertical).constFirst());
        QCOMPARE(valueAxis->titleText(), QStringLiteral("мА"));
        QVERIFY(valueAxis->min() <= 11.5 && valueAxis->max() >= 19.0);  // every value in sight
        // The band alone spans 16 (4 to 20), so a narrower axis shows it is fitted to 11.5 to
        // 19.0.
        QVERIFY(valueAxis->max() - valueAxis->min() < 16.0);            // scaled to the values, not the band
        auto* band = chartOf(&window)->findChild<QAreaSeries*>(QStringLiteral("TrendBand"));
        QVERIFY(band && band->isVisible());
        QCOMPARE(band->lowerSeries()->at(0).y(), 4.0);
        QCOMPARE(band->upperSeries()->at(0).y(), 20.0);

        QCOMPARE(test::labelText(&window, "TrendCurrent"), test::shownDecimal(QStringLiteral("Текущее: 12.0 мА")));
        QCOMPARE(test::labelText(&window, "TrendMinimum"), test::shownDecimal(QStringLiteral("Минимум: 11.5 мА")));
        QCOMPARE(test::labelText(&window, "TrendMaximum"), test::shownDecimal(QStringLiteral("Максимум: 19.0 мА")));
        QCOMPARE(test::labelText(&window, "TrendMean"), test::shownDecimal(QStringLiteral("Среднее: 13.6 мА")));
        // The axis writes its numbers as the statistics do, with the system's separator and no grouping.
        QVERIFY(chartOf(&window)->localizeNumbers());
        QCOMPARE(chartOf(&window)->locale().toString(1250.5, 'f', 1), test::shownDecimal(QStringLiteral("1250.5")));

        // A failed poll ends the line; the next values draw a new one.
        trend.measurementPolled(unanswered(kStart + 3s));
        trend.measurementSwitched(false);
        QCOMPARE(test::labelText(&window, "TrendState"), QStringLiteral("Измерение выключено"));
        trend.measurementSwitched(true);
        trend.measurementPolled(shown(kStart + 10s, 14.0));
        trend.measurementPolled(shown(kStart + 10500ms, 14.5));
        QCOMPARE(test::trendLines(&window).size(), 2);
        QCOMPARE(test::trendLines(&window).last().size(), 2);
    }

    // After a change of input type the old values are not drawn under the new unit, nor counted.
    void aNewUnitOrScaleStartsTheChartAndItsStatisticsAnew() {
        Trend trend;
        TrendWindow window(trend);
        window.show();
        trend.measurementSwitched(true);
        // 12, 13 and 14 mA at 0, 0.5 and 1 s, then two ohm polls at 2 and 2.5 s with a 0 to 320
        // band.
        for (int i = 0; i < 3; ++i) trend.measurementPolled(shown(kStart + i * 500ms, 12.0 + i));
        MeasurementPoll resistance = shown(kStart + 2s, 239.3);
        resistance.unit = "Ом";
        resistance.band = MeasurementBand{0.0, 320.0};
        trend.measurementPolled(resistance);
        resistance.time += 500ms;
        resistance.value = 240.1;
        trend.measurementPolled(resistance);

        // Span indexes 0 and 3 must give the same result: only the two ohm points are drawn and
        // counted, mean (239.3 + 240.1) / 2 = 239.7, so the unit change drops earlier values
        // whatever the span.
        for (const int span : {0, 3}) {
            auto* list = window.findChild<QComboBox*>(QStringLiteral("TrendSpan"));
            list->setCurrentIndex(span);
            // setCurrentIndex does not emit activated, which Qt sends for user choices only, so it
            // is emitted by hand for the window to react.
            emit list->activated(span);
            const auto lines = test::trendLines(&window);
            qsizetype drawn = 0;
            for (const auto& line : lines) drawn += line.size();
            // Points are summed over every line, since the values may be split across several.
            QCOMPARE(drawn, 2);
            auto* valueAxis = static_cast<QValueAxis*>(chartOf(&window)->axes(Qt::Vertical).constFirst());
            QCOMPARE(valueAxis->titleText(), QStringLiteral("Ом"));
            QVERIFY(valueAxis->min() > 100.0);  // not stretched down to the milliamperes
            QCOMPARE(test::labelText(&window, "TrendMinimum"), test::shownDecimal(QStringLiteral("Минимум: 239.3 Ом")));
            QCOMPARE(test::labelText(&window, "TrendMean"), test::shownDecimal(QStringLiteral("Среднее: 239.7 Ом")));
            auto* band = chartOf(&window)->findChild<QAreaSeries*>(QStringLiteral("TrendBand"));
            QCOMPARE(band->upperSeries()->at(0).y(), 320.0);
        }
    }

    void theSpanChoosesWhatIsDrawnAndCounted() {
        Trend trend;
        TrendWindow window(trend);
        window.show();
        trend.measurementSwitched(true);
        // 100.0 at the start, then 10, 11, 12 and 13 two hours later at 0, 20, 40 and 60 seconds.
        trend.measurementPolled(shown(kStart, 100.0));  // two hours before the rest
        for (int i = 0; i < 4; ++i) trend.measurementPolled(shown(kStart + 2h + i * 20s, 10.0 + i));
        auto* span = window.findChild<QComboBox*>(QStringLiteral("TrendSpan"));
        QCOMPARE(span->count(), 4);
        QCOMPARE(span->currentText(), QStringLiteral("1 мин"));
        // With the 1 min span only the four later points are in range: maximum 13.0 and mean 46 /
        // 4 = 11.5.
        QCOMPARE(test::trendLines(&window).constFirst().size(), 4);
        QCOMPARE(test::labelText(&window, "TrendMaximum"), test::shownDecimal(QStringLiteral("Максимум: 13.0 мА")));
        QCOMPARE(test::labelText(&window, "TrendMean"), test::shownDecimal(QStringLiteral("Среднее: 11.5 мА")));
        span->setCurrentIndex(3);
        emit span->activated(3);
        QCOMPARE(span->currentText(), QStringLiteral("Всё"));
        QCOMPARE(test::trendLines(&window).constFirst().size(), 5);
        QCOMPARE(test::labelText(&window, "TrendMaximum"), test::shownDecimal(QStringLiteral("Максимум: 100.0 мА")));
        // With every point: maximum 100.0 and mean 146 / 5 = 29.2.
        QCOMPARE(test::labelText(&window, "TrendMean"), test::shownDecimal(QStringLiteral("Среднее: 29.2 мА")));
    }

    void recordsThroughTheFileDialogUntilStop() {
        Trend trend;
        TrendWindow window(trend);
        window.show();
        trend.measurementSwitched(true);
        trend.measurementPolled(shown(kStart, 1.0));  // before the recording
        auto* record = window.findChild<QPushButton*>(QStringLiteral("TrendRecord"));
        QCOMPARE(record->text(), QStringLiteral("Запись…"));

        const std::filesystem::path file = dir_.path() / "recorded.csv";
        // Queues the next file dialog's answer: this path and the standard CSV filter, whose file
        // uses commas.
        test::answerNextFileDialog(QString::fromStdString(file.string()), QString::fromUtf8(kCsvStandardFilter));
        record->click();
        QCOMPARE(record->text(), QStringLiteral("Стоп"));
        QVERIFY(trend.recording());
        // Three answered polls and one unanswered make the four rows the state label counts; the
        // header is not counted.
        for (int i = 1; i <= 3; ++i) trend.measurementPolled(shown(kStart + i * 500ms, 2.0));
        trend.measurementPolled(unanswered(kStart + 2s));
        QCOMPARE(test::labelText(&window, "TrendRecordState"), QStringLiteral("Запись: строк 4"));
        record->click();
        QCOMPARE(record->text(), QStringLiteral("Запись…"));
        trend.measurementPolled(shown(kStart + 5s, 3.0));  // after it

        const auto lines = linesOf(file);
        // Header plus four rows; the poll before the start and the one after the stop are absent.
        QCOMPARE(lines.size(), std::size_t{5});
        QCOMPARE(QString::fromStdString(lines.at(0)), QStringLiteral("Время,Значение,Единица"));
        QVERIFY(QString::fromStdString(lines.at(1)).endsWith(",2.0,мА"));
        // An unanswered poll is written with a message in the value column and an empty unit.
        QVERIFY(QString::fromStdString(lines.at(4)).endsWith(",Прибор не отвечает,"));

        // A cancelled dialog starts nothing; a file that cannot be made is said beside the button.
        test::answerNextFileDialog(QString());
        record->click();
        QVERIFY(!trend.recording());
        QCOMPARE(record->text(), QStringLiteral("Запись…"));
        // Starting on /dev/full fails without any dialog, and the state label gives the
        // cannot-start text followed by the path.
        QVERIFY(!trend.startRecording("/dev/full"));  // a file that takes no row (the dialog offers none)
        QVERIFY(test::labelText(&window, "TrendRecordState")
                    .startsWith(QString::fromUtf8(kRecordingCannotStart.data(), kRecordingCannotStart.size()) +
                                QStringLiteral(": /dev/full (")));
        QCOMPARE(record->text(), QStringLiteral("Запись…"));
        QVERIFY(!trend.recording());
        // A long error (a long path) wraps: the window keeps its size, and asks for no more room.
        const QSize size = window.size();
        // The width hint is taken before the long error so it can be checked unchanged afterwards.
        const int narrowest = window.minimumSizeHint().width();
        // A directory that does not exist, named with 300 x's, makes the start fail and the error
        // hold a very long path.
        const std::string deep = (dir_.path() / std::string(300, 'x') / "values.csv").string();
        QVERIFY(!trend.startRecording(deep));
        QVERIFY(test::labelText(&window, "TrendRecordState").contains(QString::fromStdString(deep)));
        // Pending events are processed so any resize the long text would cause has happened before
        // sizes are compared.
        QApplication::processEvents();
        QCOMPARE(window.size(), size);
        QCOMPARE(window.minimumSizeHint().width(), narrowest);

        // The file type for a spreadsheet with a decimal comma: semicolons, and UTF-8 said by a byte order mark.
        const std::filesystem::path excel = dir_.path() / "excel.csv";
        test::answerNextFileDialog(QString::fromStdString(excel.string()), QString::fromUtf8(kCsvExcelFilter));
        record->click();
        trend.measurementPolled(shown(kStart + 6s, 2.5));
        record->click();
        const auto excelLines = linesOf(excel);
        // The header and the single poll at 6 s; the semicolon filter writes the byte order mark's
        // three bytes before the header, which binary reading keeps.
        QCOMPARE(excelLines.size(), std::size_t{2});
        QVERIFY2(excelLines.at(0) == "\xEF\xBB\xBFВремя;Значение;Единица", excelLines.at(0).c_str());
        const QString excelRow = QString::fromStdString(excelLines.at(1));
        QVERIFY2(excelRow.endsWith(QStringLiteral(";2.5;мА")), qPrintable(excelRow));

        // Closing the window ends a recording: none goes on out of sight.
        test::answerNextFileDialog(QString::fromStdString((dir_.path() / "closed.csv").string()));
        record->click();
        QVERIFY(trend.recording());
        // Closing the window must stop the recording started just before.
        window.close();
        QVERIFY(!trend.recording());
    }
};

QTEST_MAIN(TrendWindowTest)
#include "TrendWindowTest.moc"
