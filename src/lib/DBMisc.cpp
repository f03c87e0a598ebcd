// The columns two datasets have in common, by name (see DBMisc.h).
#include "lib/DBMisc.h"

#include <algorithm>

// S is cleared first, so it holds only this call's result.
void GetSameFieldNames(const dbx::TDataSet& DataSet1, const dbx::TDataSet& DataSet2, TStringList& S) {
    S.Clear();
    for (int i = 0; i < DataSet1.FieldCount(); ++i) {
        const std::string& name = DataSet1.Fields(i)->FieldName();
        if (DataSet2.FindField(name)) S.Add(name);
    }
}

std::string GetSameFieldNames(const dbx::TDataSet& DataSet1, const dbx::TDataSet& DataSet2,
                              const std::vector<std::string>& IgnoreFieldNames) {
    TStringList common, ignored;
    ignored.Delimiter = ';';
    GetSameFieldNames(DataSet1, DataSet2, common);
    // Blanks are removed before splitting, so an element "A; B" removes A and B. Each name removes
    // the first match found by IndexOf.
    for (std::string element : IgnoreFieldNames) {
        element.erase(std::remove(element.begin(), element.end(), ' '), element.end());
        ignored.SetDelimitedText(element);
        for (int k = 0; k < ignored.Count(); ++k) {
            const int at = common.IndexOf(ignored[k]);
            if (at >= 0) common.Delete(at);
        }
    }
    common.Delimiter = ';';
    return common.DelimitedText();
}

void ResolveFields(const std::string& campos, const dbx::TDataSet& ds, std::vector<dbx::TField*>& out) {
    if (campos.empty()) return;
    size_t b = 0;
    for (;;) {
        // Each piece runs from b to the next ";" or to the end. A trailing ";" gives a last empty
        // piece, which is looked up by name like any other.
        const size_t e = campos.find(';', b);
        std::string piece = campos.substr(b, e == std::string::npos ? std::string::npos : e - b);
        const size_t f = piece.find_first_not_of(' ');
        // A piece of only blanks becomes "". Otherwise the blanks on both sides are cut, so " NOME
        // " becomes "NOME".
        piece = f == std::string::npos ? "" : piece.substr(f, piece.find_last_not_of(' ') - f + 1);
        out.push_back(ds.FieldByName(piece));
        if (e == std::string::npos) break;
        b = e + 1;
    }
}
