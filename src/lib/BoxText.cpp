// Message box texts (see BoxText.h).
#include "lib/BoxText.h"

#include <cstdio>

QString ForDisplay(QString text) {
    // CR LF is replaced first, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace('\r', '\n');
    return text;
}

QString ErrorBoxText(const std::exception& E) {
    QString Msg = QString::fromUtf8(E.what());
    // For example, "Falhou" becomes "Falhou.", while "Falhou." stays as it is.
    if (!Msg.isEmpty() && Msg.back() > '.') Msg += '.';
    return Msg;
}

void BoxToStdErr(const QString& text) {
    std::fputs(ForDisplay(text).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
