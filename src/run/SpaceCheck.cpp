// The destination's room for the new database (see SpaceCheck.h).
#include "run/SpaceCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <string>
#include <vector>

#include "base/WorkingFile.h"
#include "run/ConvPlan.h"
#include "dbx/SpaceEstimate.h"

QString Megabytes(uint64_t bytes) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

QString CheckDestinationSpace(const QString& structure, const QString& origin, const QString& destination) {
    std::vector<std::string> tables;
    // Every step of the plan is passed, so the estimate covers all tables the run copies.
    for (const TPlanStep& step : kPlan) tables.emplace_back(step.table);
    const std::optional<dbx::TSpaceEstimate> estimate = dbx::EstimateDestinationSize(
        QFile::encodeName(structure).toStdString(), QFile::encodeName(origin).toStdString(), tables);
    // When there is no estimate, no warning is given and the run goes on unchecked.
    if (!estimate) return QString();
    const QString folder = QFileInfo(destination).absolutePath();
    struct statvfs fs {};
    // A folder whose file system cannot be queried also produces no warning.
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0) return QString();
    // f_bavail counts blocks free to an unprivileged user, in units of f_frsize.
    uint64_t free = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
    // A working file a killed run left behind is replaced: its room is the run's.
    struct stat left {};
    if (::lstat(base::WorkingName(QFile::encodeName(destination).toStdString()).c_str(), &left) == 0 &&
        S_ISREG(left.st_mode))
        free += uint64_t(left.st_blocks) * 512u;
    // The estimate must fit within the free space; an estimate exactly equal to the free room
    // passes.
    if (estimate->Bytes() <= free) return QString();
    return QString::fromUtf8("Não há espaço suficiente no disco da pasta do arquivo de destino \"%1\": o banco de dados "
                             "novo precisa de pelo menos %2 MB, e o disco tem %3 MB livres. Libere espaço ou escolha "
                             "outra pasta.")
        .arg(QDir::toNativeSeparators(folder), Megabytes(estimate->Bytes()), Megabytes(free));
}
