#pragma once
// An ordered list of strings with the name=value and delimited-text rules the
// program relies on (connection parameters, field-name lists).
#include <string>
#include <vector>

class TStringList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::string& operator[](int i) const { return FItems.at(static_cast<size_t>(i)); }
    void Add(std::string s) { FItems.push_back(std::move(s)); }
    void Delete(int i) { FItems.erase(FItems.begin() + i); }
    void Clear() { FItems.clear(); }

    // Comparison used by IndexOf and IndexOfName: without regard to letter case by default.
    bool CaseSensitive = false;
    int IndexOf(const std::string& s) const;

    // name=value entries: reading a missing name gives ""; writing replaces the
    // entry in place, appends a missing one, and removes it when the value is empty.
    int IndexOfName(const std::string& name) const;
    std::string Values(const std::string& name) const;
    void SetValues(const std::string& name, const std::string& value);

    // Items joined by Delimiter; an item holding a blank, a control character,
    // a double quote or the delimiter is written in double quotes, inner quotes doubled.
    char Delimiter = ',';
    std::string DelimitedText() const;
    // Splits at Delimiter and at control characters and blanks; a piece that
    // begins with a double quote runs to its closing quote; two delimiters in a
    // row, or one at the end, give an empty item.
    void SetDelimitedText(const std::string& text);

private:
    bool Same(const std::string& a, const std::string& b) const;
    std::vector<std::string> FItems;
};
