// The toolkit's own texts in Brazilian Portuguese (see PortugueseTexts.h).
#include "lib/PortugueseTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool LoadPortugueseTexts() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qtbase": the module whose texts the window shows (widgets, dialogs).
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QtTranslationsFolder())) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
