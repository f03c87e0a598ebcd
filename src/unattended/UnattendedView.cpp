// Boxes as text on standard error (see UnattendedView.h).
#include "unattended/UnattendedView.h"

#include "lib/BoxText.h"

void TUnattendedView::Warn(const QString& texto) { BoxToStdErr(texto); }

void TUnattendedView::Fail(const std::exception& E) { BoxToStdErr(ErrorBoxText(E)); }
