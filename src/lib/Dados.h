#pragma once
// The application's folders. Each folder ends in "/"; the pieces are joined as
// they are, so a ".." stays in the text.
#include <QString>

extern QString dirApp;      // folder of the running executable
extern QString dirDB_Estr;  // dirApp + "../DB/": the structure database
extern QString dirHelp;     // dirApp + "../Help/"
extern QString dirTemp;     // per-user: the log file
extern QString dirUsr;      // per-user
extern QString dirDB;       // per-user: where the user's databases are looked for
extern QString dirCfg;      // local application data
extern QString arqCfg;      // dirCfg + "calvorinde.ini" (never read or written)

// Computes the globals and creates dirTemp, dirUsr and dirCfg. Runs before the
// application object exists; a folder that cannot be created is not reported.
void InitializeDados();
