#pragma once
// The program's own icon, every size drawn from desktop/convcalvorinde.svg,
// compiled into the program: the window and its boxes show it.
#include <QIcon>

QIcon AppIcon();
