#pragma once
// Why a database file cannot be opened, in words a user of the program
// understands (Portuguese), and the checks of the files a conversion needs
// before anything is created.
#include <QString>

#include "dbx/OpenCheck.h"

// The reason, as a clause: "o arquivo não existe".
QString OpenFailureText(const dbx::TOpenCheck& check);

// An empty text when the database opens; otherwise the whole warning, naming
// the file by its role ("de origem", "de estrutura") and the reason. With
// `headerOnly` the engine does not open the file: its header page is read.
// That is the check of the structure database, which the run only copies: it
// may be read-only (installed), and opening it would hold it against every
// other conversion running at the same time.
QString CheckDatabaseFile(const QString& role, const QString& file, bool headerOnly = false);

// The warning for the database `file` that `check` found unusable (a file
// here or a database on a server); empty when it opened.
QString DatabaseWarning(const QString& role, const QString& file, const dbx::TOpenCheck& check);

// An empty text when a new file can be created in the destination's folder;
// otherwise the warning naming the folder and the reason.
QString CheckDestinationFolder(const QString& file);
