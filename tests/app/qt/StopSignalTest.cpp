// A stop signal (SIGTERM, SIGINT, SIGHUP) while the real window is connected to the simulated instrument
// ends the event loop with the signal's exit status, so that the window and the configurator's objects are
// destroyed as at the end of main; afterwards the port is free: its exclusive flag is cleared and it opens.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/qt/StopSignals.h"
#include "serial/PlatformSerial.h"
#include "serial/posix/UniqueFd.h"
#include "tests/app/qt/WindowRig.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SimInstrument.h"

using namespace k54;

namespace {

// "At once", as a test on a loaded machine can tell it: well before a silent line's wait ends by itself
// (5 s and more). The figure (0.5 s) is printed by the real-input check (tests/app/qt/real-input).
constexpr int kAtOnceMs = 2000;

constexpr int kPort = 6;
constexpr uint8_t k115200 = 6;
constexpr int kLoopDeadlineMs = 10000;
constexpr int kLoopMissedDeadline = -1;

// The pseudo-terminal's exclusive flag, read on a descriptor of our own (which the flag does not stop
// for a privileged user, so that the test reads it whoever runs it); -1 when it cannot be read.
int exclusiveFlag(const std::string& device) {
    const UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    int exclusive = -1;
    if (!fd.valid() || ::ioctl(fd.get(), TIOCGEXCL, &exclusive) != 0) return -1;
    return exclusive;
}

// A later start of the program: a new channel opens the same virtual port.
bool portOpensAgain(const test::SimInstrument& sim) {
    cPort port(makePlatformSerialBackend(sim.portsDir()));
    const bool opened = port.setup(static_cast<uint8_t>(sim.portNumber()), k115200);
    port.close();
    return opened;
}

// Runs the application's event loop as main does, raising the signal from inside it; exec()'s status,
// or kLoopMissedDeadline when the loop did not end in time.
int execRaising(int signalNumber) {
    QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(kLoopMissedDeadline); });
    deadline.start(kLoopDeadlineMs);
    return QApplication::exec();
}

}  // namespace

class StopSignalTest : public QObject {
    Q_OBJECT

private slots:
    void endsTheLoopAndFreesThePort_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void endsTheLoopAndFreesThePort() {
        QFETCH(int, signalNumber);
        test::SimInstrument sim({"--baud", "115200"}, kPort);
        {
            test::QtWindowRig rig(sim.portsDir());
            rig.choose("Com_B", QStringLiteral("COM%1").arg(kPort));
            rig.choose("Spd_B", QStringLiteral("115200"));
            QTest::mouseClick(rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
            rig.settle();
            QCOMPARE(rig.widget<QPushButton>("ConnectCom")->text(), QStringLiteral("Отключить"));
            QCOMPARE(exclusiveFlag(sim.devicePath()), 1);

            const StopSignals stopSignals;
            QCOMPARE(execRaising(signalNumber), StopSignals::exitStatusFor(signalNumber));
        }
        QCOMPARE(exclusiveFlag(sim.devicePath()), 0);
        QVERIFY(portOpensAgain(sim));
    }

    // A signal while the window waits on a silent instrument (the described 5 s) ends the program at
    // once: the wait is given up, the window painted during it, and the port is free afterwards.
    void aSignalDuringAWaitEndsTheProgramAtOnce() {
        test::SimInstrument sim({"--fault", "silent"}, kPort);
        {
            test::QtWindowRig rig(sim.portsDir());
            rig.choose("Com_B", QStringLiteral("COM%1").arg(kPort));
            const StopSignals stopSignals([&rig](int exitStatus) { rig.window.endProgram(exitStatus); });
            int paints = 0;
            test::EventCounter painted(rig.window, QEvent::Paint, paints);
            QElapsedTimer sinceSignal;
            int paintsBeforeSignal = 0;
            QTimer::singleShot(0, [&rig] { QTest::mouseClick(rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton); });
            QTimer::singleShot(300, [&rig, &paints] {
                paints = 0;
                rig.window.update();
            });
            QTimer::singleShot(800, [&] {
                paintsBeforeSignal = paints;
                sinceSignal.start();
                std::raise(SIGTERM);
            });
            QTimer deadline;
            deadline.setSingleShot(true);
            QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(kLoopMissedDeadline); });
            deadline.start(kLoopDeadlineMs);
            QCOMPARE(QApplication::exec(), StopSignals::exitStatusFor(SIGTERM));
            QVERIFY2(sinceSignal.elapsed() < kAtOnceMs, qPrintable(QString::number(sinceSignal.elapsed())));
            QVERIFY(paintsBeforeSignal > 0);  // painted during the wait
        }
        QCOMPARE(exclusiveFlag(sim.devicePath()), 0);
        QVERIFY(portOpensAgain(sim));
    }

    // SIGTERM during a file's load asks nothing: the write is given up before its next request, the program
    // ends at once, and what was written and what was not is printed on standard error.
    void aSignalDuringALoadReportsOnStandardError() {
        test::ScratchDir files("k54-signal-load");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(files.path().string()));
        const QString file = QString::fromStdString((files.path() / "saved.json").string());
        // Each reply 300 ms late: the load's five writes take well over a second.
        test::SimInstrument sim({"--fault", "late=300"}, kPort);
        const std::filesystem::path said = files.path() / "stderr.txt";
        int status = kLoopMissedDeadline;
        qint64 tookMs = -1;
        {
            test::QtWindowRig rig(sim.portsDir());
            rig.choose("Com_B", QStringLiteral("COM%1").arg(kPort));
            QTest::mouseClick(rig.widget<QPushButton>("ConnectCom"), Qt::LeftButton);
            QVERIFY(rig.settle());
            test::answerNextFileDialog(file);
            QTest::mouseClick(rig.widget<QPushButton>("Cfg_Save"), Qt::LeftButton);
            QVERIFY(rig.settle());
            QVERIFY(rig.logLines().join('\n').contains(QStringLiteral("Конфигурация сохранена")));
            // Five parameters the file holds otherwise: the load writes them back.
            for (const char* command : {"set 31 0", "set 32 100", "set 33 5", "set 35 7", "set 37 9"})
                sim.control(command);

            const StopSignals stopSignals([&rig](int exitStatus) { rig.window.endProgram(exitStatus); });
            test::answerNextFileDialog(file);
            test::answerNextBox(QMessageBox::Yes);  // «Будет изменено параметров: 5. …»
            QTest::mouseClick(rig.widget<QPushButton>("Cfg_Load"), Qt::LeftButton);
            // The signal once the first write is on the line.
            QElapsedTimer sinceSignal;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                for (const std::string& request : sim.requestsFrom(0))
                    if (request.starts_with("01 06") || request.starts_with("01 10")) {
                        watch.stop();
                        sinceSignal.start();
                        std::raise(SIGTERM);
                        return;
                    }
            });
            watch.start(5);
            QTimer deadline;
            deadline.setSingleShot(true);
            QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(kLoopMissedDeadline); });
            deadline.start(kLoopDeadlineMs);
            std::fflush(stderr);
            const int savedError = ::dup(STDERR_FILENO);
            {
                const UniqueFd out(::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
                ::dup2(out.get(), STDERR_FILENO);
            }
            status = QApplication::exec();
            tookMs = sinceSignal.isValid() ? sinceSignal.elapsed() : -1;
            std::fflush(stderr);
            ::dup2(savedError, STDERR_FILENO);
            ::close(savedError);
            QVERIFY(!QApplication::activeModalWidget());  // no box asked
        }
        QFile saidFile(QString::fromStdString(said.string()));
        QVERIFY(saidFile.open(QIODevice::ReadOnly));
        const QString error = QString::fromUtf8(saidFile.readAll());
        QCOMPARE(status, StopSignals::exitStatusFor(SIGTERM));
        QVERIFY2(tookMs >= 0 && tookMs < kAtOnceMs, qPrintable(QString::number(tookMs)));
        QVERIFY2(error.contains(QStringLiteral("k54: Запись прервана\n")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("k54: Резервная копия: ")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("k54: Не записаны: ")), qPrintable(error));
        // Fewer than the five written: the load stopped before its next request.
        int writes = 0;
        for (const std::string& request : sim.requestsFrom(0))
            if (request.starts_with("01 06") || request.starts_with("01 10")) ++writes;
        QVERIFY2(writes < 5, qPrintable(QString::number(writes)));
        QCOMPARE(exclusiveFlag(sim.devicePath()), 0);
    }

    // Only one set of handlers can own the signals.
    void aSecondInstanceIsRefused() {
        const StopSignals first;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, StopSignals{});
    }
};

QTEST_MAIN(StopSignalTest)
#include "StopSignalTest.moc"
