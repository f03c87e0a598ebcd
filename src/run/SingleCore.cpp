/*
 * Reads CONV_UM_NUCLEO; any value except "0" turns single-core on.
 */
#include "run/SingleCore.h"

#include <QByteArray>
#include <QtGlobal>

bool SingleCore() {
    const QByteArray v = qgetenv("CONV_UM_NUCLEO");
    return !v.isEmpty() && v != "0";
}
