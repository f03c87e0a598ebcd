// The tables of the plan copied as many at once as the cores and the catalog
// allow: each on a lane of its own (an attachment to the destination, a reader
// of the origin, a thread), a table starting once every table it is bound to
// has committed, and its output told in the plan's order.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "base/BackgroundJob.h"
#include "run/ConvPlan.h"
#include "run/DestinationFailure.h"
#include "run/EParar.h"
#include "run/TableOrder.h"
#include "run/UdtmConv.h"
#include "run/Conversao.h"

using namespace dbx;

namespace {
// Two tables at once use both cores of the machines it runs on; more were not
// measured faster, and each costs an attachment and a reader.
constexpr size_t kMesasMax = 2;

// Whether a table's end ends the run: a stop, a failed destination, a fault
// of the platform. Any other failure is the table's own, told in its lines.
bool EncerraAConversao(const std::exception_ptr& fim) {
    if (!fim) return false;
    try {
        std::rethrow_exception(fim);
    } catch (const EParar&) {
        return true;
    } catch (const EFalhaDestino&) {
        return true;
    } catch (const Exception&) {
        return false;
    } catch (...) {
        return true;
    }
}
}  // namespace

void TConversao::CopiarPasso(size_t i, TOrigin& origem, TNSimpleDataSet* sd, TSQLConnection& destino) {
    const TPlanStep& step = kPlan[i];
    if (i != 0) Tarefa(QString::fromUtf8(step.caption), true);
    std::function<void()> find, fill;
    if (step.hook) {
        auto fields = std::make_shared<TPlanHookFields>();
        find = [fields, sd, hook = step.hook] { hook->find(*sd, *fields); };
        fill = [fields, hook = step.hook] { hook->fill(*fields); };
    }
    sd->Close();
    sd->DataSet()->CommandType = TSQLCommandType::ctTable;
    sd->DataSet()->CommandText = step.table;
    Copiar(origem, std::string("select * from ") + step.table, sd, {}, find, fill);
    if (step.generator) SetGenerator(step.table, destino);
}

void TConversao::CopiarMesas() {
    const size_t n = kPlan.size();
    // The first task is told before the origin is counted, as one after another.
    Tarefa(QString::fromUtf8(kPlan.front().caption), true);
    ContarOrigem();

    std::vector<std::string> nomes;
    for (const TPlanStep& step : kPlan) nomes.push_back(step.table);
    std::vector<std::vector<size_t>> espera;
    try {
        espera = TablesToWaitFor(dtmConv->sqlConnDestino, nomes);
    } catch (const Exception&) {
        // A catalog that cannot be read: every table waits for the one before it.
        espera.assign(n, {});
        for (size_t i = 1; i < n; ++i) espera[i] = {i - 1};
    }

    const size_t nucleos = std::max(1u, std::thread::hardware_concurrency());
    const size_t quantas = std::min({kMesasMax, nucleos, n});
    std::vector<std::unique_ptr<TTableLane>> pistas;
    std::vector<std::unique_ptr<base::TBackgroundJob>> trabalhos;
    for (size_t k = 0; k < quantas; ++k) {
        pistas.push_back(dtmConv->NovaPista());
        trabalhos.push_back(std::make_unique<base::TBackgroundJob>());
    }

    enum class TEstado { Esperando, Copiando, Feita };
    std::vector<TEstado> estado(n, TEstado::Esperando);
    std::vector<int64_t> linhas(n);
    for (size_t i = 0; i < n; ++i) linhas[i] = Conta.OriginRows(kPlan[i].table);
    std::vector<std::exception_ptr> fim(n);
    std::vector<bool> livre(quantas, true);
    std::mutex m;
    std::condition_variable mudou;
    bool encerrada = false;  // a table ended the run: no other starts

    FSaida.Begin(n);
    FMesasParar = false;
    {
        std::unique_lock<std::mutex> lk(m);
        for (;;) {
            bool iniciou = false;
            const auto pista = std::find(livre.begin(), livre.end(), true);
            if (!encerrada && pista != livre.end()) {
                // The first table not done is the one whose output goes out now:
                // it always has a lane, so that a table held behind it (its
                // output waiting) never leaves the run without one. Beside it,
                // the largest table that may start: the longest goes first.
                size_t primeira = 0;
                while (primeira < n && estado[primeira] == TEstado::Feita) ++primeira;
                const bool primeiraCopiando = primeira < n && estado[primeira] == TEstado::Copiando;
                size_t escolhida = n;
                for (size_t i = 0; i < n; ++i) {
                    if (estado[i] != TEstado::Esperando) continue;
                    if (!std::all_of(espera[i].begin(), espera[i].end(),
                                     [&](size_t j) { return estado[j] == TEstado::Feita; }))
                        continue;
                    if (!primeiraCopiando) {
                        escolhida = i;
                        break;
                    }
                    if (escolhida == n || linhas[i] > linhas[escolhida]) escolhida = i;
                }
                if (escolhida < n) {
                    const size_t i = escolhida;
                    const size_t k = size_t(pista - livre.begin());
                    livre[k] = false;
                    estado[i] = TEstado::Copiando;
                    iniciou = true;
                    // The lane's last job has told its end; it returns in a moment.
                    trabalhos[k]->Wait();
                    trabalhos[k]->Start([&, i, k] {
                        TTableLane& p = *pistas[k];
                        FSaida.Enter(i);
                        std::exception_ptr f;
                        try {
                            CopiarPasso(i, *p.origem, &p.sd, p.destino);
                        } catch (...) {
                            f = std::current_exception();
                        }
                        FSaida.Done();
                        std::lock_guard<std::mutex> fim_lk(m);
                        fim[i] = f;
                        estado[i] = TEstado::Feita;
                        livre[k] = true;
                        if (EncerraAConversao(f)) {
                            encerrada = true;
                            // The others stop at their next batch, their summary lines saying so.
                            FMesasParar = true;
                        }
                        mudou.notify_all();
                    });
                }
            }
            if (iniciou) continue;
            const bool copiando = std::count(estado.begin(), estado.end(), TEstado::Copiando) > 0;
            const bool esperando = std::count(estado.begin(), estado.end(), TEstado::Esperando) > 0;
            if (!copiando && (encerrada || !esperando)) break;
            mudou.wait(lk);
        }
    }
    for (auto& t : trabalhos) t->Wait();
    FSaida.End();

    // The lanes let the file go before anything else reads it; closing writes
    // what their attachments still hold, where the disk may fail too.
    std::exception_ptr fechar;
    for (auto& p : pistas) {
        try {
            p->sd.Close();
            p->origem->Disconnect();
            p->destino.Close();
        } catch (const Exception& E) {
            try {
                FalhaDoDestino(E);
            } catch (const EFalhaDestino&) {
                if (!fechar) fechar = std::current_exception();
            }
        }
    }
    pistas.clear();

    // The run ends as one table after another would have: with the first
    // table, in the plan's order, whose own end ended it (not one stopped
    // because another ended the run), a failed destination before all.
    std::exception_ptr primeiro, destino;
    for (size_t i = 0; i < n; ++i) {
        if (!EncerraAConversao(fim[i])) continue;
        try {
            std::rethrow_exception(fim[i]);
        } catch (const EFalhaDestino&) {
            if (!destino) destino = fim[i];
        } catch (const EParar& E) {
            if (!primeiro && E.Message() != kMsgOutraMesa) primeiro = fim[i];
        } catch (...) {
            if (!primeiro) primeiro = fim[i];
        }
    }
    FMesasParar = false;
    if (destino) std::rethrow_exception(destino);
    if (primeiro) std::rethrow_exception(primeiro);
    if (fechar) std::rethrow_exception(fechar);
}
