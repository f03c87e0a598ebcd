#pragma once
// A one-line file-name field with a browse button at its right end that opens
// the file dialog. The rest of the program reads and writes it only through
// FileName; textChanged is its change event (typing, the dialog, FileName).
#include <QFileDialog>
#include <QLineEdit>

#include "lib/FileNameText.h"

class TFilenameEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TOpenOption {
        ofOverwritePrompt = 0x1,
        ofHideReadOnly = 0x2,
        ofPathMustExist = 0x4,
        ofFileMustExist = 0x8,
    };
    Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)

    explicit TFilenameEdit(QWidget* parent = nullptr);

    // The text less one pair of enclosing double quotes; an existing folder
    // gets a trailing "/".
    QString FileName() const;
    // Refuses <, >, ", ?, * and | with EInvalidFileName "Invalid file name - %s";
    // a name holding a blank is shown in double quotes.
    void SetFileName(const QString& value);

    QString InitialDir;
    // Pairs of description and patterns, all separated by "|".
    QString Filter;
    QString DefaultExt;
    TOpenOptions DialogOptions = ofHideReadOnly;

    // Sets up a dialog as the browse button does; public so that its settings
    // can be checked without opening it.
    void SetupDialog(QFileDialog& dialog) const;
    // The name filters for the dialog, built from Filter.
    QStringList NameFilters() const;
    // Opens the dialog; a chosen file becomes FileName.
    void DoClick();

private:
    QAction* FButton;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFilenameEdit::TOpenOptions)
