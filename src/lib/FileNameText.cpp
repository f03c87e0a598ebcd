// File names as the user gives them (see FileNameText.h).
#include "lib/FileNameText.h"

#include <QFileInfo>

void CheckFileName(const QString& name) {
    static const QString invalid = QStringLiteral("<>\"?*|");
    for (QChar c : name)
        if (invalid.contains(c)) throw EInvalidFileName(("Invalid file name - " + name).toStdString());
}

QString PlainFileName(QString name) {
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) name = name.mid(1, name.size() - 2);
    if (!name.isEmpty() && !name.endsWith('/') && QFileInfo(name).isDir()) name += '/';
    return name;
}

QString CompleteDestination(const QString& name) {
    // An existing folder reads with a delimiter at its end: it is no file name to
    // complete, or the conversion would land in a hidden "<folder>/.rv10db". Left
    // as it is, the run refuses it when the structure file cannot be copied there.
    if (name.endsWith('/')) return name;
    if (!name.mid(name.lastIndexOf('/') + 1).contains('.')) return name + ".rv10db";
    return name;
}
