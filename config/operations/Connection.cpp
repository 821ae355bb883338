/*
 * Manages the serial port for the window. It lists the ports, keeps the list's choice in step with
 * s.k.portNumber, and opens the port. It checks the instrument's firmware before the window counts
 * as connected, and switches the controls between the connected and disconnected states.
 * s.k.openPort is nonzero only while a port is held after a passed check. toggleConnection
 * disconnects when that held port is the chosen one; otherwise it closes any held port and opens
 * the chosen one.
 */
#include "config/operations/Connection.h"

#include <charconv>

#include "base/TextFormat.h"
#include "config/operations/Measurement.h"
#include "config/operations/PortHolderText.h"
#include "config/operations/RowBinding.h"
#include "form/ControlNames.h"
#include "form/Status.h"
#include "serial/PortNumbers.h"

namespace k54 {
namespace {

// A failed open beeps and reports through the window.
class WindowStatusSink final : public StatusSink {
public:
    // The sink that the port's open reports through.
    explicit WindowStatusSink(Form& form) : form_(form) {}
    void beep() override { form_.beep(); }
    void reportStatus(std::string_view text) override { k54::reportStatus(form_, text); }

private:
    Form& form_;
};

void reportWithPort(WindowSession& s, const char* format) {
    // The format receives portNumber, and the text is also kept in statusText.
    s.k.statusText = formatText(format, s.k.portNumber);
    reportStatus(s.form, s.k.statusText);
}

void closeHeldPort(WindowSession& s) {
    // The port is closed only when one is held, but openPort is reset either way.
    if (s.k.openPort != 0) s.port.close();
    s.k.openPort = 0;
}

void setLinkControlsEnabled(WindowSession& s, bool enabled) {
    // The address, speed and port controls are disabled while connected and enabled again on
    // disconnect.
    for (const ControlName name : {control::Adr_E, control::Spd_B, control::Com_B}) s.form.setEnabled(name, enabled);
}

}  // namespace

void listSerialPorts(WindowSession& s) {
    const std::vector<int> ports = portNumbersFromDeviceNames(s.port.deviceNames());
    s.form.clearItems(control::Com_B);
    for (const int port : ports)
        s.form.addItem(control::Com_B, portName(port), s.port.describe(static_cast<uint8_t>(port)));
    // No item is chosen by listing, also where the toolkit chooses the first item it is given.
    s.form.setItemIndex(control::Com_B, -1);
}

// The list shows the port «Подключить» will use: the item naming it, or none where it is not listed
// (its device gone), never another port.
void showChosenPort(WindowSession& s) {
    // chosen ends on the last item whose text matches; with no match it stays -1, which clears the
    // choice.
    int chosen = -1;
    const std::string wanted = portName(s.k.portNumber);
    for (int i = 0; i < s.form.itemCount(control::Com_B); ++i)
        if (s.form.itemText(control::Com_B, i) == wanted) chosen = i;
    s.form.setItemIndex(control::Com_B, chosen);
}

void refreshSerialPorts(WindowSession& s) {
    // While a port is held the list is not rebuilt, so the held port stays shown as chosen.
    if (s.k.openPort != 0) return;
    listSerialPorts(s);
    showChosenPort(s);
}

void initialiseWindow(WindowSession& s) {
    bindRows(s);
    s.form.setText(control::VerPC, kConfiguratorVersion);
    s.form.setText(control::Adr_E, std::to_string(s.k.slaveAddress));
    s.form.setItemIndex(control::Spd_B, s.k.speedIndex);
    showChosenPort(s);
}

void selectSpeed(WindowSession& s) {
    const int index = s.form.itemIndex(control::Spd_B);
    // An index outside the rate table, such as -1 when nothing is chosen, leaves speedIndex as it
    // was.
    if (index >= 0 && index < static_cast<int>(kBaudRates.size())) s.k.speedIndex = static_cast<uint8_t>(index);
}

void selectPort(WindowSession& s) {
    const std::string item = s.form.text(control::Com_B);
    // The item must be longer than the prefix, and the rest must be a whole number: the prefix
    // followed by "12" gives 12, while a trailing character or a value outside 1 - 255 leaves
    // portNumber unchanged.
    if (item.size() <= kPortPrefix.size()) return;
    int number = 0;
    const char* first = item.data() + kPortPrefix.size();
    const auto [end, error] = std::from_chars(first, item.data() + item.size(), number);
    if (error == std::errc{} && end == item.data() + item.size() && number >= 1 && number <= 255)
        s.k.portNumber = static_cast<uint8_t>(number);
}

bool toggleConnection(WindowSession& s) {
    // A press while connected to the chosen port disconnects; with another port chosen, the held
    // one is closed and the chosen one is opened.
    if (s.k.openPort != 0 && s.k.openPort == s.k.portNumber) {
        showDisconnected(s);
        reportStatus(s.form, formatText("Прибор отключен Com%1d свободен.", s.k.portNumber));
        return false;
    }
    closeHeldPort(s);
    reportWithPort(s, "Поиск на Com%1d. Ждите!");
    WindowStatusSink sink(s.form);
    if (!s.port.open(s.k.portNumber, s.k.speedIndex, sink)) {
        if (const auto holder = portHolderLine(s.port.openFailure())) s.form.appendLog(*holder);
        // The button is released, since no connection was made.
        s.form.setDown(control::ConnectCom, false);
        return false;
    }
    if (checkDeviceVersion(s)) {
        showConnected(s);
        // openPort is set only after the firmware check passes.
        s.k.openPort = s.k.portNumber;
        return true;
    }
    showDisconnected(s);
    // The port is closed directly here: openPort is not yet set, so closeHeldPort inside
    // showDisconnected skips it.
    s.port.close();
    return false;
}

bool checkDeviceVersion(WindowSession& s) {
    s.form.setPanelText(3, "Ждите!!!");
    s.form.repaintStatusBar();
    FirmwareVersion version;
    if (instrumentLink(s).readFirmware(version) != 0) {
        // A read that failed after a stop request is reported as stopped rather than as no
        // instrument.
        if (s.form.stopRequested()) {
            reportStatus(s.form, kConnectStopped);
            return false;
        }
        reportStatus(s.form, "Прибор не подключен");
        s.form.appendLog(kCheckTheLine);
        return false;
    }
    const FirmwareAcceptance acceptance = firmwareAcceptance(version);
    // The acceptance has three outcomes here: no instrument, firmware too old, or accepted.
    if (acceptance == FirmwareAcceptance::noInstrument) {
        reportWithPort(s, "Прибор на Com%1d не обнаружен");
        return false;
    }
    if (acceptance == FirmwareAcceptance::tooOld) {
        s.form.setPanelText(0, "v." + firmwareText(version));  // the instrument on the line now, not an earlier one
        reportStatus(s.form, "Версия прибора " + firmwareText(version) + " устарела");
        reportStatus(s.form, "Прибор не подключен");
        return false;
    }
    s.form.setPanelText(0, "v." + firmwareText(version));
    s.form.repaintStatusBar();
    reportWithPort(s, "Прибор подключен Com%1d.");
    return true;
}

void showConnected(WindowSession& s) {
    // Both the connected and the configurable flags are set together, and showDisconnected clears
    // the same pair.
    s.k.setLinkFlags(kLinkConnected | kLinkConfigurable);
    s.form.setText(control::ConnectCom, "Отключить");
    s.form.setVisible(control::Config, true);
    s.form.setVisible(control::TitulControl, true);
    setLinkControlsEnabled(s, false);
    s.form.setText(control::Adr_E, std::to_string(s.k.slaveAddress));
    s.form.setVisible(control::MeasureL, true);
}

void showDisconnected(WindowSession& s) {
    // The measurement poll is stopped before the port is closed.
    stopMeasurementPoll(s);
    s.form.setVisible(control::MeasureL, false);
    s.k.clearLinkFlags(kLinkConnected | kLinkConfigurable);
    closeHeldPort(s);
    s.form.setDown(control::ConnectCom, false);
    s.form.setText(control::ConnectCom, "Подключить");
    s.form.setVisible(control::Config, false);
    s.form.setVisible(control::TitulControl, false);
    setLinkControlsEnabled(s, true);
}

}  // namespace k54
