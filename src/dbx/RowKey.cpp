#include "dbx/RowKey.h"

#include "base/ShortText.h"
#include "dbx/Engine.h"

namespace dbx {

namespace {
std::string ValueText(const TField& f) {
    if (f.IsNull()) return "null";
    const Variant v = f.AsVariant();
    if (v.Kind() == VarKind::Bytes) return "(" + std::to_string(v.StrValue().size()) + " bytes)";
    if (v.Kind() != VarKind::String) return v.ToString();
    std::string text = v.IsUtf8() ? v.StrValue() : ToUtf8(v.StrValue());
    if (auto* sf = dynamic_cast<const TStringField*>(&f); sf && sf->FixedChar()) text.erase(text.find_last_not_of(' ') + 1);
    return base::QuoteShort(text);
}
}  // namespace

std::string RowKeyNote(const TDataSet& ds, const std::vector<std::string>& keyColumns) {
    std::string note;
    for (const std::string& name : keyColumns) {
        const TField* f = ds.FindField(name);
        if (!f) continue;
        note += (note.empty() ? "[" : ", ") + f->FieldName() + " = " + ValueText(*f);
    }
    return note.empty() ? note : note + "]";
}

}  // namespace dbx
