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
// `readOnlyWillDo`, a file the account may only read (an installed structure
// database, which the run copies) is checked by its header instead.
QString CheckDatabaseFile(const QString& role, const QString& file, bool readOnlyWillDo = false);

// An empty text when a new file can be created in the destination's folder;
// otherwise the warning naming the folder and the reason.
QString CheckDestinationFolder(const QString& file);
