/*
 * Keeps an instrument's holding registers inside a libmodbus mapping, so each set is what the next
 * Modbus reply reads. The constructor fills the registers with the factory image and the firmware
 * version, and slot is the one bounds check behind get and set.
 */
#include "sim/RegisterBank.h"

#include <algorithm>
#include <new>
#include <span>
#include <stdexcept>
#include <string>

#include "config/params/ParamTable.h"
#include "serial/K54com.h"
#include "sim/LiveMeasurement.h"

namespace k54::sim {

// Holds 100 holding registers and no coils or input registers; a null mapping is reported as
// std::bad_alloc.
RegisterBank::RegisterBank(FirmwareVersion version) : mapping_(modbus_mapping_new(0, 0, kRegisterCount, 0)) {
    if (!mapping_) throw std::bad_alloc();
    const auto factoryImage = registerImage(kParamTemplate, true);
    // Writes go through set, so an image longer than the bank throws std::out_of_range.
    for (std::size_t reg = 0; reg < factoryImage.size(); ++reg) set(static_cast<int>(reg), factoryImage.at(reg));
    setVersion(version);
}

// Returns a reference into the mapping's own array, which is why this const method can still be
// written through.
uint16_t& RegisterBank::slot(int reg) const {
    const std::span<uint16_t> registers(mapping_->tab_registers, static_cast<std::size_t>(mapping_->nb_registers));
    if (reg < 0 || static_cast<std::size_t>(reg) >= registers.size()) {
        throw std::out_of_range("no holding register " + std::to_string(reg));
    }
    return registers[static_cast<std::size_t>(reg)];
}

uint16_t RegisterBank::get(int reg) const {
    return slot(reg);
}

void RegisterBank::set(int reg, uint16_t value) {
    slot(reg) = value;
}

void RegisterBank::setVersion(FirmwareVersion version) {
    set(kVersionHighRegister, version.high);
    set(kVersionLowRegister, version.low);
}

void RegisterBank::setAddress(int address) {
    set(kAddressRegister, static_cast<uint16_t>(address));
}

void RegisterBank::setSpeed(int baud) {
    // Stores the speed's index in kBaudRates, not the speed itself.
    const auto found = std::ranges::find(kBaudRates, static_cast<uint32_t>(baud));
    if (found == kBaudRates.end()) return;
    set(kSpeedRegister, static_cast<uint16_t>(found - kBaudRates.begin()));
}

void RegisterBank::refreshMeasurement(std::chrono::duration<double> elapsed) {
    // Once the measurement is held, registers 60 - 61 keep whatever was set there.
    if (measurementHeld_) return;
    // The input type is read back on each call, so a new value in register 0 changes the
    // measurement from then on.
    const int32_t inputType = decodeNarrow(get(kInputTypeRegister));
    const auto words = encodeWide(liveMeasurement(inputType, elapsed));
    set(kMeasurementHighRegister, words[0]);
    set(kMeasurementLowRegister, words[1]);
}

}  // namespace k54::sim
