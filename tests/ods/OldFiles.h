#pragma once
// Files written by the old engines (tests/data/old-files), unpacked into a
// temporary folder, and their ODS 12 twins restored by this system's gbak from
// the old engine's own backup: the reference for the page reader.
#include <string>

#include "TempDir.h"

namespace odstest {

// NAME.fdb unpacked into `dir` as `as` (default NAME.fdb); returns its path.
std::string Unpack(const testdb::TempDir& dir, const std::string& name, const std::string& as = "");
// The ODS 12 twin of NAME, restored from NAME.fbk.gz into `dir`; returns its path.
std::string RestoreTwin(const testdb::TempDir& dir, const std::string& name);
// A whole file's bytes and modification time, to show it was not written.
std::string Fingerprint(const std::string& file);

}  // namespace odstest
