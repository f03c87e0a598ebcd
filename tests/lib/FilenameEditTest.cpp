// The file-name edit: reading and setting names, refused characters, its dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

#include "TempDir.h"
#include "lib/FilenameEdit.h"

namespace {

// Text put in the field and the name FileName is expected to give for it.
struct ReadCase {
    const char* text;
    const char* fileName;
};

// Reading gives the whole text, less one pair of enclosing quotes: a blank
// never cuts the name.
const ReadCase kReadCases[] = {
    {"", ""},
    {"novo.rv10db", "novo.rv10db"},
    {"meus dados.fdb", "meus dados.fdb"},
    {"\"meus dados.fdb\"", "meus dados.fdb"},
    {"\"a\" \"b\"", "a\" \"b"},
    {"\"", "\""},
    {"\"\"", ""},
    {"/tmp/x y/z.gdb", "/tmp/x y/z.gdb"},
    {" lead", " lead"},
};

// One edit is reused, and each setText replaces the whole text.
TEST(FilenameEdit, FileNameReadsTheWholeText) {
    TFilenameEdit edit;
    for (const ReadCase& c : kReadCases) {
        edit.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(edit.FileName(), QString::fromUtf8(c.fileName)) << c.text;
    }
}

// An existing folder, given bare, with its slash, or in quotes, reads back with exactly one
// trailing "/".
TEST(FilenameEdit, AnExistingFolderGetsADelimiter) {
    testdb::TempDir dir;
    TFilenameEdit edit;
    edit.setText(dir.QPath());
    EXPECT_EQ(edit.FileName(), dir.QPath() + "/");
    edit.setText(dir.QPath() + "/");
    EXPECT_EQ(edit.FileName(), dir.QPath() + "/");
    edit.setText('"' + dir.QPath() + '"');
    EXPECT_EQ(edit.FileName(), dir.QPath() + "/");
}

// Only a name with a blank is shown in quotes; FileName strips them again, so every name reads
// back as it was set, and the empty name stays empty.
TEST(FilenameEdit, SettingQuotesANameWithABlankAndReadsBackTheSame) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"novo.rv10db", "novo.rv10db"},
        {"meus dados.fdb", "\"meus dados.fdb\""},
        {"/home/ana/Meus Documentos/x.fdb", "\"/home/ana/Meus Documentos/x.fdb\""},
        {"", ""},
        {"dir/sub/arq", "dir/sub/arq"},
    };
    TFilenameEdit edit;
    for (const auto& c : cases) {
        edit.SetFileName(QString::fromUtf8(c.name));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(edit.FileName(), QString::fromUtf8(c.name)) << c.name;
    }
}

// Each name holds a character that is refused. The exception carries its class name and the
// message "Invalid file name - " followed by the name as passed.
TEST(FilenameEdit, RefusesCharactersNoFileNameHolds) {
    TFilenameEdit edit;
    edit.SetFileName("antes.fdb");
    for (const char* name : {"-?", "a<b", "a>b", "a\"b", "*.fdb", "a|b"}) {
        try {
            edit.SetFileName(name);
            // Reached only when SetFileName did not throw.
            ADD_FAILURE() << name << " was taken";
        } catch (const EInvalidFileName& E) {
            EXPECT_STREQ(E.ClassName(), "EInvalidFileName");
            EXPECT_EQ(E.Message(), std::string("Invalid file name - ") + name);
        }
        EXPECT_EQ(edit.text(), "antes.fdb") << "a refused name leaves the field as it was";
    }
}

// Three changes are attempted but the text changes twice: "a.fdb", then the same again with no
// change, then "b".
TEST(FilenameEdit, EveryChangeOfTheTextIsSignalled) {
    TFilenameEdit edit;
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    edit.SetFileName("a.fdb");
    edit.SetFileName("a.fdb");
    edit.setText("b");
    EXPECT_EQ(changes.count(), 2) << "a name set twice changes the text once";
}

// The browse dialog as the window's fields set it up.
TEST(FilenameEdit, DialogTakesFilterSuffixFolderAndOptions) {
    testdb::TempDir dir;
    TFilenameEdit edit;
    // Pairs of description and pattern are separated by "|". The dialog receives only the
    // descriptions, with "; " inside them turned into blanks.
    edit.Filter = "Banco de Dados Firebird (*.rv10db; *.fdb; *.gdb)|*.rv10db; *.fdb; *.gdb|All files (*.*)|*.*";
    edit.DefaultExt = "rv10db";
    edit.InitialDir = dir.QPath() + "/";

    // With ofFileMustExist, the dialog opens an existing file.
    edit.DialogOptions = TFilenameEdit::ofHideReadOnly | TFilenameEdit::ofPathMustExist | TFilenameEdit::ofFileMustExist;
    {
        QFileDialog dialog;
        edit.SetupDialog(dialog);
        EXPECT_EQ(dialog.nameFilters(),
                  QStringList({"Banco de Dados Firebird (*.rv10db *.fdb *.gdb)", "All files (*.*)"}));
        EXPECT_EQ(dialog.defaultSuffix(), "rv10db");
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        // Canonical paths are compared, since InitialDir ends with "/" and the folder's path may
        // pass through links.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.QPath()).canonicalPath());
    }
    // Without ofFileMustExist, any name is accepted, and ofOverwritePrompt keeps the overwrite
    // confirmation on.
    edit.DialogOptions = TFilenameEdit::ofOverwritePrompt | TFilenameEdit::ofHideReadOnly | TFilenameEdit::ofPathMustExist;
    {
        QFileDialog dialog;
        edit.SetupDialog(dialog);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    }
}

// The folder of the file in the field comes before InitialDir.
TEST(FilenameEdit, DialogOpensWhereTheCurrentFileIs) {
    testdb::TempDir initial, other;
    TFilenameEdit edit;
    edit.InitialDir = initial.QPath() + "/";
    edit.SetFileName(other.QPath() + "/x.fdb");
    QFileDialog dialog;
    edit.SetupDialog(dialog);
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(other.QPath()).canonicalPath());
}

// Browsing for real: the button's action opens the dialog, a file is picked in
// it, and the field takes the name (quoted, since it holds a blank).
TEST(FilenameEdit, BrowsePicksAFileAndAddsTheDefaultSuffix) {
    testdb::TempDir dir;
    QFile existing(dir.QPath() + "/meus dados.fdb");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    // The first case picks an existing name with a blank and reads it back unquoted. The second
    // types "novo" and gets DefaultExt's ".rv10db" added.
    const struct {
        TFilenameEdit::TOpenOptions options;
        QString typed;
        QString expected;
    } cases[] = {
        {TFilenameEdit::ofFileMustExist, "meus dados.fdb", dir.QPath() + "/meus dados.fdb"},
        {TFilenameEdit::ofOverwritePrompt, "novo", dir.QPath() + "/novo.rv10db"},
    };
    for (const auto& c : cases) {
        TFilenameEdit edit;
        edit.Filter = "Banco de Dados Firebird (*.rv10db; *.fdb; *.gdb)|*.rv10db; *.fdb; *.gdb|All files (*.*)|*.*";
        edit.DefaultExt = "rv10db";
        edit.InitialDir = dir.QPath() + "/";
        edit.DialogOptions = c.options;
        bool seen = false;
        // Triggering the action blocks in the modal dialog, so the timer fires from inside the
        // dialog's event loop. An ASSERT failing here leaves only the lambda, which leaves seen
        // false, and the check after the trigger reports it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            dialog->selectFile(c.typed);
            static_cast<QDialog*>(dialog)->accept();
        });
        // The browse button is the edit's single action.
        ASSERT_EQ(edit.actions().size(), 1);
        edit.actions().first()->trigger();
        EXPECT_TRUE(seen);
        EXPECT_EQ(edit.FileName(), c.expected);
    }
}

}  // namespace
