#pragma once
// A table named on the command line, read as the engine reads an identifier in
// SQL: unquoted it stands for its upper-case form; in double quotes it is
// exact, the quotes removed and a doubled quote inside standing for one.
#include <optional>
#include <string>
#include <string_view>

namespace lerbanco {

// The stored name `arg` stands for; nullopt for a quoted name without its
// closing quote, with text after it, or with nothing inside.
std::optional<std::string> StoredTableName(std::string_view arg);

}  // namespace lerbanco
