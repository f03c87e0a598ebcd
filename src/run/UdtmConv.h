#pragma once
// The data module: owns every database object of the program. It holds no
// conversion logic; the run (run/Conversao.h) reaches it through dtmConv.
#include <memory>
#include <string>

#include "dbx/TOrigin.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"
#include "lib/NSimpleDS.h"

// What a table copied beside others needs of its own: an attachment to the
// destination with its buffered dataset, and a reader of the origin (on a
// server, through an attachment of its own).
struct TTableLane {
    dbx::TSQLConnection destino;
    TNSimpleDataSet sd;
    dbx::TSQLConnection origemConn;
    dbx::TSQLQuery qryOrigem;
    dbx::TSQLQuery qryOrigemMisc;
    std::unique_ptr<dbx::TOrigin> origem;
};

class TdtmConv {
public:
    TdtmConv();

    // In the order in which they are declared and created.
    dbx::TSQLConnection sqlConnOrigem;
    dbx::TSQLConnection sqlConnDestino;
    dbx::TSQLQuery qryMaxId;
    dbx::TSQLQuery qrySetGen;
    TNSimpleDataSet sdDestino;
    dbx::TSQLQuery qryDest;  // created with the module and never used
    dbx::TSQLQuery qryOrigem;
    dbx::TSQLQuery qryOrigem_Misc;

    // Where the rows come from: the pages of a file on this computer, or the
    // engine through sqlConnOrigem for a database on a server. Chosen by the
    // origin file named now.
    dbx::TOrigin& Origem();

    // A lane set up as this module's own objects are: the same settings, the
    // same origin, the same handler of refused rows.
    std::unique_ptr<TTableLane> NovaPista();

    void sqlConnOrigemBeforeConnect(dbx::TSQLConnection* Sender);
    void sqlConnDestinoBeforeConnect(dbx::TSQLConnection* Sender);
    void sdDestinoReconcileError(dbx::TSimpleDataSet* DataSet, dbx::EReconcileError& E,
                                 dbx::TUpdateKind UpdateKind, dbx::TReconcileAction& Action);

private:
    std::unique_ptr<dbx::TOrigin> FOrigem;
    std::string FOrigemArquivo;
};

extern TdtmConv* dtmConv;
