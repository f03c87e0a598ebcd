// The generator reset: a table's key generator is set to its highest copied key,
// so that keys the engine draws later lie above every copied one.
#include "run/UdtmConv.h"
#include "run/Conversao.h"

using namespace dbx;

namespace {
// Keys are read as 64-bit integers: a BIGINT key above 2^31 sets its generator too.
void Ajustar(TConversao& run, const std::string& Gen_Id, const std::string& TableName, const std::string& KeyField,
             int64_t MinValue, TSQLQuery& qryMaxId, TSQLQuery& qrySetGen) {
    // Reads the table's highest key; if the query fails, the failure goes first to FalhaDoDestino
    // and is then told by MsgCheck, and the result stays MinValue.
    auto GetMaxId = [&](const std::string& Table, const std::string& Key) -> int64_t {
        int64_t Result = MinValue;
        try {
            TSQLQuery& q = qryMaxId;
            q.Close();
            q.SetSQL("select Max(" + Key + ") MaxId from " + Table);
            q.Open();
            Result = q.FieldByName("MaxId")->AsLargeInt();
            q.Close();
        } catch (const Exception& E) {
            run.FalhaDoDestino(E);
            run.MsgCheck(E, QString());
        }
        return Result;
    };
    auto SetGen = [&](const std::string& Gen, int64_t Id) {
        TSQLQuery& q = qrySetGen;
        // A failure of this statement is not caught in Ajustar: it goes to the caller of
        // SetGenerator.
        q.SetSQL("Set Generator " + Gen + " to " + std::to_string(Id));
        q.ExecSQL();
    };

    int64_t MaxId = GetMaxId(TableName, KeyField);
    // The generator never goes below MinValue: with MinValue 1 and a highest key of 0, it is set
    // to 1.
    if (MaxId <= MinValue) MaxId = MinValue;
    SetGen(Gen_Id, MaxId);
}
}  // namespace

void TConversao::SetGenerator(const std::string& TableName) { SetGenerator(TableName, dtmConv->sqlConnDestino); }

void TConversao::SetGenerator(const std::string& TableName, TSQLConnection& destino) {
    try {
        // Names follow the table's: for table Cliente, generator Gen_Cliente and key Cliente_Id,
        // with a floor of 1.
        const std::string GenId = "Gen_" + TableName;
        const std::string KeyField = TableName + "_Id";
        // On the connection of dtmConv's shared queries they are reused; any other connection gets
        // two queries of its own.
        if (&destino == dtmConv->qryMaxId.SQLConnection) {
            SetGenerator(GenId, TableName, KeyField, 1);
        } else {
            TSQLQuery maxId, setGen;
            maxId.SQLConnection = &destino;
            setGen.SQLConnection = &destino;
            Ajustar(*this, GenId, TableName, KeyField, 1, maxId, setGen);
        }
    } catch (const Exception& E) {
        FalhaDoDestino(E);
        MsgCheck(E, QString());
    }
}

void TConversao::SetGenerator(const std::string& Gen_Id, const std::string& TableName, const std::string& KeyField,
                            int64_t MinValue) {
    Ajustar(*this, Gen_Id, TableName, KeyField, MinValue, dtmConv->qryMaxId, dtmConv->qrySetGen);
}
