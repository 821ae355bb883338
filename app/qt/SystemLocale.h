#pragma once
// What the window takes from the operator's locale: only the decimal separator it shows numbers with.
// Files, backups and the checks on them never depend on it.

namespace k54 {

// ',' where the system's locale writes a decimal comma, '.' otherwise.
char systemDecimalSeparator();

}  // namespace k54
