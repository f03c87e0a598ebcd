#pragma once
// The data module: owns every database object of the program. It holds no
// conversion logic; the window's copier and run reach it through dtmConv.
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"
#include "lib/NSimpleDS.h"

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

    void sqlConnOrigemBeforeConnect(dbx::TSQLConnection* Sender);
    void sqlConnDestinoBeforeConnect(dbx::TSQLConnection* Sender);
    void sdDestinoReconcileError(dbx::TSimpleDataSet* DataSet, dbx::EReconcileError& E,
                                 dbx::TUpdateKind UpdateKind, dbx::TReconcileAction& Action);
};

extern TdtmConv* dtmConv;
