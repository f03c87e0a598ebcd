// A row named by its key for the notes of the log (see RowKey.h).
#include "dbx/RowKey.h"

#include "base/ShortText.h"
#include "dbx/Engine.h"

namespace dbx {

namespace {
// A null reads as "null", and a byte value gives only its size. Other non-text values use their
// own text, while text becomes UTF-8 and is quoted short.
std::string KeyValueText(const TField& f) {
    if (f.IsNull()) return "null";
    const Variant v = f.AsVariant();
    if (v.Kind() == VarKind::Bytes) return "(" + std::to_string(v.StrValue().size()) + " bytes)";
    if (v.Kind() != VarKind::String) return v.ToString();
    std::string text = v.IsUtf8() ? v.StrValue() : ToUtf8(v.StrValue());
    // Fixed-length text is padded with spaces, so they are cut. An all-space value becomes empty,
    // since npos + 1 is 0.
    if (auto* sf = dynamic_cast<const TStringField*>(&f); sf && sf->FixedChar()) text.erase(text.find_last_not_of(' ') + 1);
    return base::QuoteShort(text);
}
}  // namespace

std::string RowKeyNote(const TDataSet& ds, const std::vector<std::string>& keyColumns) {
    std::vector<std::string> names, texts;
    for (const std::string& name : keyColumns) {
        const TField* f = ds.FindField(name);
        // A column the dataset lacks is skipped, which keeps names and texts paired.
        if (!f) continue;
        names.push_back(f->FieldName());
        texts.push_back(KeyValueText(*f));
    }
    return RowKeyNote(names, texts);
}

std::string RowKeyNote(const std::vector<std::string>& names, const std::vector<std::string>& valueTexts) {
    std::string note;
    // Pairs stop at the shorter list: names A, B with texts 1, 2 give "[A = 1, B = 2]".
    for (size_t i = 0; i < names.size() && i < valueTexts.size(); ++i)
        note += (note.empty() ? "[" : ", ") + names[i] + " = " + valueTexts[i];
    return note.empty() ? note : note + "]";
}

}  // namespace dbx
