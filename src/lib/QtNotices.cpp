// Qt's notices kept off standard error (see QtNotices.h).
#include "lib/QtNotices.h"

#include <QString>
#include <cstring>

namespace QtNotices {
namespace {

QtMessageHandler next = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (IsQtNotice(context.category, type)) return;
    next(type, context, message);
}

}  // namespace

bool IsQtNotice(const char* category, QtMsgType type) {
    if (type == QtCriticalMsg || type == QtFatalMsg) return false;
    // A message without a category is the default one's.
    if (category == nullptr || std::strcmp(category, "default") == 0) return true;
    return std::strncmp(category, "qt.", 3) == 0;
}

void KeepOffStdErr() {
    // Qt returns its own handler when no other was in place: what passes is written as before.
    next = qInstallMessageHandler(Filter);
}

}  // namespace QtNotices
