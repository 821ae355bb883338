/*
 * Takes the service password from the Psw_E field, asks the operator to confirm, and writes it to
 * register row::Psw through the instrument link, logging each outcome. The number goes into
 * s.k.password before anything is sent, so the write always uses that field. The reset path works
 * the same way with the value 0. Every path that ends in a write, a refusal or a bad number sets
 * the field back to "0000", even after showing the written password for a moment.
 */
#include "config/operations/Password.h"

#include "base/TextFormat.h"
#include "config/operations/ValueEntry.h"
#include "form/ControlNames.h"

namespace k54 {
namespace {

constexpr ControlName kField = control::Psw_E;

std::string fourDigits(uint16_t password) {
    // Pads to four digits with leading zeros: 42 becomes "0042" and 0 becomes "0000".
    return formatText("%04d", password);
}

// Takes the field's number into password; a field without one is refused in the log.
bool takeFieldPassword(WindowSession& s) {
    // When the text holds no number, s.k.password keeps its previous value, so a later write
    // cannot send a half-typed entry.
    const auto number = passwordFromText(s.form.text(kField));
    if (!number) {
        s.form.appendLog(kBadNumber);
        return false;
    }
    s.k.password = *number;
    return true;
}

}  // namespace

void clearPasswordField(WindowSession& s) {
    s.form.setText(kField, "0000");
}

// Takes the number without writing it and clears the field in either case; a bad number only adds
// kBadNumber to the log.
void capturePassword(WindowSession& s) {
    takeFieldPassword(s);
    clearPasswordField(s);
}

bool passwordKeyPress(WindowSession& s, int key) {
    // Digits and Backspace return true; Enter and every other key return false, and those other
    // keys also beep.
    if ((key >= '0' && key <= '9') || key == kKeyBackspace) return true;
    // Enter writes only when the field holds a number; otherwise the field goes back to "0000" and
    // nothing is sent.
    if (key == kKeyEnter) {
        if (takeFieldPassword(s))
            confirmAndWritePassword(s);
        else
            clearPasswordField(s);
        return false;
    }
    s.form.beep();
    return false;
}

void submitPassword(WindowSession& s) {
    // Shows and writes the password already held in s.k, not the text currently typed in the
    // field.
    s.form.setText(kField, fourDigits(s.k.password));
    confirmAndWritePassword(s);
}

void confirmAndWritePassword(WindowSession& s) {
    if (s.form.askYesNo("Записать пароль?", "Подтверждение")) {
        // A result of 0 from writePassword means the instrument took the value; any other code is
        // logged as a write error.
        if (writePassword(s) == 0) {
            // The written password is shown only until clearPasswordField below sets the field
            // back to "0000".
            s.form.setText(kField, fourDigits(s.k.password));
            s.form.appendLog("Установлен сервисный пароль" + fourDigits(s.k.password));
        } else {
            s.form.appendLog("Ошибка записи пароля");
        }
    } else {
        s.form.appendLog("Пароль не изменен!");
    }
    clearPasswordField(s);
}

void confirmAndResetPassword(WindowSession& s) {
    if (!s.form.askYesNo("Сбросить пароль?", "Подтверждение")) return;
    clearPasswordField(s);
    // The held password is set to 0 before the write, so it reads 0 even when the log then reports
    // a write error.
    s.k.password = 0;
    s.form.appendLog(writePassword(s) == 0 ? "Пароль обнулен" : "Ошибка записи пароля");
}

uint8_t writePassword(WindowSession& s) {
    // Returns writeParameter's result code unchanged; callers here treat 0 as success.
    return instrumentLink(s).writeParameter(row::Psw, s.k.password);
}

}  // namespace k54
