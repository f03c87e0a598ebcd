#pragma once
// A statement run so that the older versions it leaves stay on the pages: a
// fixture of records with back versions, whatever the engine's collector does.
#include <string>

namespace odstest {

// Runs `sql` in one committed transaction, as SYSDBA, through an attachment that
// neither collects garbage nor hands any to the engine's collector. Throws with
// the engine's text on failure.
void ExecuteKeepingOlderVersions(const std::string& file, const std::string& sql);

}  // namespace odstest
