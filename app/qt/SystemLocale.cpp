/*
 * Maps the system locale's decimal point to ',' or '.', nothing else.
 */
#include "app/qt/SystemLocale.h"

#include <QLocale>

namespace k54 {

char systemDecimalSeparator() {
    return QLocale::system().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

}  // namespace k54
