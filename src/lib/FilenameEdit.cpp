// The file-name field with its browse button (see FilenameEdit.h).
#include "lib/FilenameEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

#include "lib/Dialogs.h"
#include "lib/FileNameText.h"

TFilenameEdit::TFilenameEdit(QWidget* parent) : QLineEdit(parent) {
    FButton = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    FButton->setToolTip(QStringLiteral("..."));
    connect(FButton, &QAction::triggered, this, [this] { Dialogs::Guarded([this] { DoClick(); }); });
}

QString TFilenameEdit::FileName() const { return PlainFileName(text()); }

void TFilenameEdit::SetFileName(const QString& value) {
    CheckFileName(value);
    const QString shown = value.contains(' ') ? '"' + value + '"' : value;
    // Keep the caret where the user was typing when a change handler rewrites the name.
    const int caret = cursorPosition();
    const bool typing = hasFocus();
    setText(shown);
    if (typing) setCursorPosition(std::min(caret, int(shown.size())));
}

QStringList TFilenameEdit::NameFilters() const {
    // Qt reads the patterns from the description's parentheses and splits them
    // at blanks only, so the patterns are written there with blanks between them.
    QStringList result;
    const QStringList parts = Filter.split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const int open = description.lastIndexOf('(');
        if (open >= 0 && description.endsWith(')')) description = description.left(open).trimmed();
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        result << description + " (" + patterns.join(' ') + ")";
    }
    return result;
}

void TFilenameEdit::SetupDialog(QFileDialog& dialog) const {
    // Qt's own dialog on every platform, so the options below mean the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(DialogOptions.testFlag(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !DialogOptions.testFlag(ofOverwritePrompt));
    dialog.setNameFilters(NameFilters());
    dialog.setDefaultSuffix(DefaultExt);
    const QString current = FileName();
    const QFileInfo info(current);
    if (!current.isEmpty() && info.dir().exists())
        dialog.selectFile(info.absoluteFilePath());
    else
        dialog.setDirectory(InitialDir);
}

void TFilenameEdit::DoClick() {
    QFileDialog dialog(this);
    SetupDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    SetFileName(dialog.selectedFiles().first());
}
