// The generator reset: a table's key generator is set to its highest copied key,
// so that keys the engine draws later lie above every copied one.
#include "run/UdtmConv.h"
#include "run/Conversao.h"

using namespace dbx;

void TConversao::SetGenerator(const std::string& TableName) {
    try {
        const std::string GenId = "Gen_" + TableName;
        const std::string KeyField = TableName + "_Id";
        SetGenerator(GenId, TableName, KeyField, 1);
    } catch (const Exception& E) {
        FalhaDoDestino(E);
        MsgCheck(E, QString());
    }
}

void TConversao::SetGenerator(const std::string& Gen_Id, const std::string& TableName, const std::string& KeyField,
                            int64_t MinValue) {
    // Keys are read as 64-bit integers: a BIGINT key above 2^31 sets its generator too.
    auto GetMaxId = [&](const std::string& Table, const std::string& Key) -> int64_t {
        int64_t Result = MinValue;
        try {
            TSQLQuery& q = dtmConv->qryMaxId;
            q.Close();
            q.SetSQL("select Max(" + Key + ") MaxId from " + Table);
            q.Open();
            Result = q.FieldByName("MaxId")->AsLargeInt();
            q.Close();
        } catch (const Exception& E) {
            FalhaDoDestino(E);
            MsgCheck(E, QString());
        }
        return Result;
    };
    auto SetGen = [](const std::string& Gen, int64_t Id) {
        TSQLQuery& q = dtmConv->qrySetGen;
        q.SetSQL("Set Generator " + Gen + " to " + std::to_string(Id));
        q.ExecSQL();
    };

    int64_t MaxId = GetMaxId(TableName, KeyField);
    if (MaxId <= MinValue) MaxId = MinValue;
    SetGen(Gen_Id, MaxId);
}
