// The program's icon from the sizes compiled in as resources.
#include "lib/AppIcon.h"

#include <QDirIterator>

QIcon AppIcon() {
    QIcon icon;
    QDirIterator it(QStringLiteral(":/icons"), {QStringLiteral("convcalvorinde.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) icon.addFile(it.next());
    return icon;
}
