// Table names from the command line.
#include "lerbanco/TableName.h"

#include "base/Text.h"

namespace lerbanco {

std::optional<std::string> StoredTableName(std::string_view arg) {
    if (arg.empty() || arg.front() != '"') {
        // The engine stores identifiers without trailing blanks; so does this name.
        std::string name = base::UpperCase(arg);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (name.empty()) return std::nullopt;
        return name;
    }
    std::string name;
    size_t i = 1;
    for (;; ++i) {
        if (i >= arg.size()) return std::nullopt;
        if (arg[i] != '"') {
            name += arg[i];
            continue;
        }
        if (i + 1 < arg.size() && arg[i + 1] == '"') {
            name += '"';
            ++i;
            continue;
        }
        break;
    }
    if (i + 1 != arg.size()) return std::nullopt;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace lerbanco
