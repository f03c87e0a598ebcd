#pragma once
// With "-sair" standard error belongs to the program's own lines (the texts of
// the message boxes, the progress): a cron job's owner reads it. Qt's notices,
// such as "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ...", are
// kept off it by their category: Qt writes them in its "qt.*" categories and in
// the default one, where the program writes nothing (its own lines go straight
// to standard error). Any category of the program's own still passes, and so
// do Qt's critical and fatal messages, which tell of a failure.
#include <QtGlobal>

namespace QtNotices {

// Whether a message of this category and type is one of Qt's notices.
bool IsQtNotice(const char* category, QtMsgType type);

// Installs the filter in front of the handler in place; call it before the
// first Qt call, so that no notice slips through.
void KeepOffStdErr();

}  // namespace QtNotices
