// The string list: lookups, name=value entries and delimited text (see TStringList.h).
#include "base/TStringList.h"

#include "base/Text.h"

namespace {
bool NeedsQuotes(const std::string& s, char delimiter) {
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 1 && u <= 32) || c == '"' || c == delimiter) return true;
    }
    return false;
}
}  // namespace

bool TStringList::Same(const std::string& a, const std::string& b) const {
    if (CaseSensitive) return a == b;
    return base::SameText(a, b);
}

int TStringList::IndexOf(const std::string& s) const {
    for (int i = 0; i < Count(); ++i)
        if (Same(FItems[static_cast<size_t>(i)], s)) return i;
    return -1;
}

int TStringList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& item = FItems[static_cast<size_t>(i)];
        const size_t eq = item.find('=');
        if (eq != std::string::npos && Same(item.substr(0, eq), name)) return i;
    }
    return -1;
}

std::string TStringList::Values(const std::string& name) const {
    const int i = IndexOfName(name);
    if (i < 0) return "";
    const std::string& item = FItems[static_cast<size_t>(i)];
    return item.substr(item.find('=') + 1);
}

void TStringList::SetValues(const std::string& name, const std::string& value) {
    const int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
    } else if (i >= 0) {
        FItems[static_cast<size_t>(i)] = name + "=" + value;
    } else {
        Add(name + "=" + value);
    }
}

std::string TStringList::DelimitedText() const {
    std::string out;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (i) out += Delimiter;
        const std::string& s = FItems[i];
        if (!NeedsQuotes(s, Delimiter)) {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

void TStringList::SetDelimitedText(const std::string& text) {
    FItems.clear();
    auto isSep = [this](char c) {
        return c == Delimiter || (static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32);
    };
    size_t i = 0;
    const size_t n = text.size();
    if (n == 0) return;
    for (;;) {
        std::string item;
        if (i < n && text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && !isSep(text[i])) item += text[i++];
        }
        FItems.push_back(item);
        if (i >= n) break;
        // One separator ends the item; a separator at the very end leaves an empty one.
        ++i;
        if (i == n) {
            FItems.emplace_back();
            break;
        }
    }
}
