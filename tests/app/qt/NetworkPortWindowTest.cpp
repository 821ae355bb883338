// The window on a network port of the ports file: COM201 in «Порт» (its address in the tooltip) reaches the
// simulated instrument served raw over TCP on loopback; it reads, writes a changed parameter and shows the
// live value as on a serial port; a connection dropped during «Загрузить…» ends with what was written and
// what was not, and the backup's path, and the window connects again afterwards.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "base/Catalog.h"
#include "config/operations/ConfigReadWrite.h"
#include "config/operations/FactoryConfiguration.h"
#include "serial/net/PortsFile.h"
#include "tests/app/qt/WindowRig.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SimInstrument.h"

using namespace k54;

namespace {

const QString kNetworkPort = QStringLiteral("COM201");
// The load's second write: rL1 (register 29).
constexpr std::string_view kSecondWrite = "req 01 06 00 1D";

// The instrument behind a raw device server, on loopback; the ports file names it COM201.
struct Stage {
    Stage() : sim({"--no-pacing", "--listen", "127.0.0.1:0"}, 6), rig(sim.portsDir(), writtenPortsFile()) {}

    std::optional<std::filesystem::path> writtenPortsFile() const {
        const auto file = defaultPortsFile();  // in the test's configuration folder
        if (!file) return std::nullopt;
        std::filesystem::create_directories(file->parent_path());
        std::ofstream(*file) << "# the test's device server\nCOM201 = " << sim.listeningAt() << "\n"
                             << "COM202 = socket://127.0.0.1:" << test::closedLoopbackPort() << "  # nobody there\n";
        return file;
    }
    bool connect() {
        rig.choose("Com_B", kNetworkPort);
        QTest::mouseClick(rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
        rig.settle();
        return rig.state.hasLinkFlags(kLinkConnected) && !rig.widget<QWidget>("Config")->isHidden();
    }
    void click(const char* button) {
        QTest::mouseClick(rig.widget<QPushButton>(button), Qt::LeftButton);
        rig.settle();
    }
    QString listText(const char* list) const { return rig.widget<QComboBox>(list)->currentText(); }
    // The live value's polls (registers 60 and 61) in the trace from its line `mark` on.
    int pollsFrom(std::size_t mark) const {
        const auto lines = sim.traceLines();
        return static_cast<int>(
            std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(std::min(mark, lines.size())), lines.end(),
                          [](const std::string& line) { return line.starts_with("req 01 03 00 3C 00 02"); }));
    }
    test::SimInstrument sim;
    test::QtWindowRig rig;
};

}  // namespace

class NetworkPortWindow : public QObject {
    Q_OBJECT
    test::ScratchDir scratch_{"k54-qt-network-"};

    QString path(const QString& name) const {
        return QDir(QString::fromStdString(scratch_.path().string())).filePath(name);
    }

private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        qputenv("APPDATA", path("data").toUtf8());
    }

    void readsWritesAndShowsTheLiveValueOverTheNetwork() {
        Stage s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.rig.window));
        auto* ports = s.rig.widget<QComboBox>("Com_B");
        const int item = ports->findText(kNetworkPort);
        QVERIFY(item >= 0);
        QCOMPARE(ports->itemData(item, Qt::ToolTipRole).toString(), QString::fromStdString(s.sim.listeningAt()));
        QVERIFY(ports->findText(QStringLiteral("COM6")) >= 0);  // the serial ports stay listed beside it

        // A network port nobody listens at: the refused connection is said as such.
        const QString refused = ports->itemData(ports->findText(QStringLiteral("COM202")), Qt::ToolTipRole).toString();
        QVERIFY(refused.startsWith(QStringLiteral("socket://127.0.0.1:")));
        s.rig.choose("Com_B", QStringLiteral("COM202"));
        QTest::mouseClick(s.rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
        s.rig.settle();
        QVERIFY(!s.rig.state.hasLinkFlags(kLinkConnected));
        const QString said = QStringLiteral("Сетевой порт %1: соединение отклонено (").arg(refused);  // system's words
        QVERIFY2(std::ranges::any_of(s.rig.logLines(), [&said](const QString& line) { return line.startsWith(said); }),
                 qPrintable(s.rig.logLines().join('\n')));

        s.sim.control("set 27 4");
        QVERIFY(s.connect());
        QCOMPARE(s.listText("La__B"), QStringLiteral("4"));  // read over the network
        const auto trace = s.sim.traceLines();
        QVERIFY(std::ranges::find(trace, std::string("net connected")) != trace.end());

        // A changed parameter is written to its register.
        auto* precision = s.rig.widget<QComboBox>("Ufp_B");
        const int other = precision->currentIndex() == 0 ? 1 : 0;
        std::size_t mark = s.sim.traceLines().size();
        s.rig.choose("Ufp_B", precision->itemText(other));
        const QStringList writes = test::writesFrom(s.sim, mark);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].left(17), QStringLiteral("01 06 00 04 00 0%1").arg(other));  // register 4: UF

        // The live value, polled over the network.
        mark = s.sim.traceLines().size();
        QTest::mouseClick(s.rig.widget<QCheckBox>("Mgr_En"), Qt::LeftButton);
        s.rig.settle();
        QTRY_VERIFY_WITH_TIMEOUT(s.pollsFrom(mark) >= 2 && !s.rig.widget<QLabel>("sMgr")->text().trimmed().isEmpty(),
                                 5000);
        bool number = false;
        s.rig.widget<QLabel>("sMgr")->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&number);
        QVERIFY2(number, qPrintable(s.rig.widget<QLabel>("sMgr")->text()));
        QCOMPARE(s.rig.widget<QLabel>("sUnt")->text(), QStringLiteral("Ом"));
        QTest::mouseClick(s.rig.widget<QCheckBox>("Mgr_En"), Qt::LeftButton);
        s.rig.settle();
    }

    // The line keeps the device server's speed: «Исходная» asks a second time, No by default, and No
    // writes nothing.
    void theFactoryWriteAsksAboutTheSpeed() {
        Stage s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.rig.window));
        QVERIFY(s.connect());
        const std::size_t mark = s.sim.traceLines().size();
        const auto first = test::answerNextBox(QMessageBox::Yes);
        auto second = std::make_shared<QString>();
        auto defaultIsNo = std::make_shared<bool>(false);
        // The second box: its text and its default button, then No.
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, poll, [poll, first, second, defaultIsNo] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || first->isEmpty() || box->text() == *first) return;
            *second = box->text();
            *defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
            poll->stop();
            poll->deleteLater();
            box->button(QMessageBox::No)->click();
        });
        poll->start(10);
        s.click("Source");
        QTRY_VERIFY(!second->isEmpty());
        QCOMPARE(*first, QStringLiteral("Запись заводской кофигурации"));
        QCOMPARE(*second, QString::fromUtf8(kFactorySpeedOverNetwork));
        QVERIFY(*defaultIsNo);
        QVERIFY(test::writesFrom(s.sim, mark).isEmpty());
        QVERIFY(hasTranslation(Language::English, kFactorySpeedOverNetwork));  // i18n/k54_en.ts
    }

    void aConnectionDroppedDuringALoadIsReportedAndTheWindowConnectsAgain() {
        Stage s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.rig.window));
        QVERIFY(s.connect());
        const QString file = path("site.json");
        test::answerNextFileDialog(file);
        s.click("Cfg_Save");
        QCOMPARE(s.rig.logLines().last(), "Конфигурация сохранена: " + file);

        // Three parameters differ. The second write gets no reply (the fourth request after the question:
        // the backup's two reads, the first write, then it), and while it waits the device server goes
        // away: the connection is dropped and cannot be made again.
        s.sim.control("set 27 4");
        s.sim.control("set 29 2");
        s.sim.control("set 30 1");
        test::answerNextFileDialog(file);
        auto question = std::make_shared<QString>();
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, poll, [poll, question, &s] {
            if (question->isEmpty()) {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                *question = box->text();
                s.sim.control("fault drop-every=4");
                box->button(QMessageBox::Yes)->click();
                return;
            }
            const auto trace = s.sim.traceLines();
            if (std::ranges::none_of(trace, [](const std::string& line) { return line.starts_with(kSecondWrite); }))
                return;
            poll->stop();
            poll->deleteLater();
            s.sim.stop();
        });
        poll->start(5);
        s.click("Cfg_Load");
        QVERIFY(s.rig.settle());
        QCOMPARE(*question, QStringLiteral("Будет изменено параметров: 3. Записать конфигурацию из файла в прибор?"));
        const QStringList log = s.rig.logLines();
        const QString all = log.join(QLatin1Char('\n'));
        const QStringList backups = QDir(path("data/k54/backups")).entryList(QDir::Files);
        QCOMPARE(backups.size(), 1);
        QVERIFY2(log.contains("Резервная копия: " + QDir(path("data/k54/backups")).filePath(backups.front())),
                 qPrintable(all));
        // Written in the register order: LA (27), then rL1 (29) got no reply.
        QVERIFY2(log.contains(QStringLiteral("Записано параметров: 1 (LA)")), qPrintable(all));
        QVERIFY2(log.contains(QStringLiteral("Ошибка записи параметра rL1")), qPrintable(all));
        QVERIFY2(log.contains(QStringLiteral("Не записаны: rL1, rL2")), qPrintable(all));
        QVERIFY(!all.contains(QStringLiteral("Конфигурация загружена")));
        // The write ended for the dropped connection, not for a reply's time limit.
        const std::string trouble = s.rig.port.lineTrouble();
        const std::string endpoint = s.sim.listeningAt().substr(s.sim.listeningAt().find("://") + 3);
        QVERIFY2(trouble.starts_with("the connection to " + endpoint + " was closed while a reply was awaited"),
                 trouble.c_str());
        QVERIFY(s.sim.stop().has_value());

        // The window stays usable: the device server back at its address, the window disconnected and
        // connected again reads the instrument.
        test::SimInstrument again({"--no-pacing", "--listen", endpoint}, 6);
        QCOMPARE(again.listeningAt(), s.sim.listeningAt());
        if (s.rig.state.hasLinkFlags(kLinkConnected)) s.click("ConnectCom");  // «Отключить»
        QVERIFY(!s.rig.state.hasLinkFlags(kLinkConnected));
        again.control("set 27 8");
        QVERIFY(s.connect());
        QCOMPARE(s.listText("La__B"), QStringLiteral("8"));
    }
};

QTEST_MAIN(NetworkPortWindow)
#include "NetworkPortWindowTest.moc"
