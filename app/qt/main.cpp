// The configurator k54: the three long-lived objects first, then the one window. The program ends when
// the window is closed or a stop signal arrives; either way main returns and everything is destroyed.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "app/qt/ProgramOptions.h"
#include "app/qt/RunningMark.h"
#include "app/qt/StopSignals.h"
#include "app/qt/SystemLocale.h"
#include "app/qt/Tk54.h"
#include "app/qt/Translation.h"
#include "base/LocalTime.h"
#include "base/PathText.h"
#include "base/ProcessText.h"
#include "base/StandardDescriptors.h"
#include "config/operations/K54cfg.h"
#include "modbus/K54mdb.h"
#include "modbus/TrafficLog.h"
#include "serial/K54com.h"
#include "serial/PlatformSerial.h"
#include "serial/net/PortsBackend.h"

namespace {

bool hasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before any port, log or display connection opens: none of them may take a closed standard
    // descriptor's number and receive what is printed.
    k54::openClosedStandardDescriptors();
    if (const auto answered = k54::answerInformationOptions(argc, argv)) return *answered;
    const k54::LanguageOption languageOption = k54::takeLanguageOption(argc, argv);
    if (languageOption.refused) return *languageOption.refused;
#ifdef __linux__
    if (!hasDisplay()) {
        // A wrong argument is a usage error, display or not.
        if (const auto refused = k54::refuseLeftoverArguments(argc, argv)) return *refused;
        std::fputs(
            "k54: no display found (DISPLAY is not set); run it under a desktop, or headless with "
            "`xvfb-run -a k54`\n",
            stderr);
        return 1;
    }
#endif
    // Before anything that can be seen from outside (the traffic log's file), so that once that is there
    // the installer finds the program running.
    const k54::RunningMark running;
    // K54_TRAFFIC_LOG=<file>: every request and reply on the line is appended to the file.
    std::optional<k54::TrafficLog> trafficLog;
    if (const auto file = k54::utf8Environment("K54_TRAFFIC_LOG")) {
        trafficLog.emplace(k54::pathFromUtf8(*file));
        if (!trafficLog->isOpen()) {
            std::fprintf(stderr, "k54: cannot write the traffic log %s\n", file->c_str());
            trafficLog.reset();
        }
    }
    // The network ports of the ports file are numbered ports beside the serial ones (docs/ports.md); the
    // file's problems go to standard error.
    auto ports = k54::withNetworkPorts(k54::makePlatformSerialBackend(), k54::defaultPortsFile());
    for (const std::string& problem : ports.problems) std::fprintf(stderr, "k54: %s\n", problem.c_str());
    k54::cPort port(std::move(ports.backend));
    k54::mBus bus(port);
    if (trafficLog) bus.setObserver(&*trafficLog);
    k54::k54L state;
    QApplication app(argc, argv);
    if (const auto refused = k54::refuseLeftoverArguments(argc, argv)) return *refused;
    // The window's texts and the toolkit's own (Yes and No of the question boxes) in the chosen language.
    const k54::Language language = k54::chosenLanguage(languageOption.language);
    const auto catalogs = k54::installCatalogs(language);
    const k54::SystemSettings system{k54::systemDecimalSeparator(), k54::localCalendarTimeNow};
    k54::Tk54 window(port, bus, state, system);
    k54::offerLanguageChoice(window, language);
    window.show();
    // A file given to the program (Open with, a file dropped on its icon) is not loaded by itself: loading
    // writes it into an instrument, which the operator connects to first. The window says so.
    if (const auto file = k54::givenFile(argc, argv)) {
        const QString text = QStringLiteral(
                                 "Файл %1 не загружен: конфигурацию из файла записывает в прибор кнопка "
                                 "«Загрузить…» после подключения к прибору.")
                                 .arg(QDir::toNativeSeparators(QString::fromStdString(*file)));
        QTimer::singleShot(0, &window,
                           [&window, text] { QMessageBox::information(&window, window.windowTitle(), text); });
    }
    const k54::StopSignals stopSignals([&window](int exitStatus) { window.endProgram(exitStatus); });
    return QApplication::exec();
}
