// The window as a view of the run (see WindowRunView.h).
#include "conv/WindowRunView.h"

#include <QThread>

#include "conv/UfrmMain.h"
#include "lib/Dialogs.h"
#include "lib/LoginDialog.h"

TWindowRunView::TWindowRunView(TfrmMain& janela) : FJanela(janela) {}

// Reports made on the window's own thread are drawn at once, after every one still queued, so
// their order holds. From another thread the report is queued under the mutex, and a drain is
// posted only when FPostado was clear, so a burst of reports from the run costs one turn of the
// event loop.
void TWindowRunView::Queue(std::function<void()> report) {
    if (QThread::currentThread() == thread()) {
        Drain();
        report();
        return;
    }
    bool postar = false;
    {
        std::lock_guard<std::mutex> vez(FMutex);
        FFila.push_back(std::move(report));
        postar = !FPostado;
        FPostado = true;
    }
    if (postar) QMetaObject::invokeMethod(this, [this] { Drain(); }, Qt::QueuedConnection);
}

// Swapping the queue out under the lock lets the reports run without the mutex held, so drawing
// never blocks the run's Queue. Clearing FPostado in the same lock means a report queued after the
// swap posts a fresh drain instead of waiting behind this one.
void TWindowRunView::Drain() {
    std::vector<std::function<void()>> fila;
    {
        std::lock_guard<std::mutex> vez(FMutex);
        fila.swap(FFila);
        FPostado = false;
    }
    for (const auto& report : fila) report();
}

void TWindowRunView::OnWindow(const std::function<void()>& work) {
    // On the window's thread the work runs directly. A BlockingQueuedConnection to the object's
    // own thread would wait on itself forever.
    if (QThread::currentThread() == thread()) {
        Drain();
        work();
        return;
    }
    // Failures cross back to the run, which waits here for the answer.
    std::exception_ptr falha;
    // BlockingQueuedConnection holds the run's thread until the lambda returns, which is why it
    // may capture work and falha by reference. The drain inside keeps every queued report ahead of
    // the box.
    QMetaObject::invokeMethod(
        this,
        [&] {
            Drain();
            try {
                work();
            } catch (...) {
                falha = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (falha) std::rethrow_exception(falha);
}

void TWindowRunView::RunStarted(int tarefas) {
    Queue([this, tarefas] { FJanela.MostrarInicio(tarefas); });
}

void TWindowRunView::RunEnded() {
    Queue([this] { FJanela.MostrarFim(); });
}

void TWindowRunView::TaskStarted(const QString& caption, bool zerar) {
    Queue([this, caption, zerar] { FJanela.MostrarTarefa(caption, zerar); });
}

void TWindowRunView::RowsDone(int64_t feitas, int64_t total, bool texto) {
    Queue([this, feitas, total, texto] { FJanela.MostrarRegistros(feitas, total, texto); });
}

void TWindowRunView::LogLine(const QString& linha, TLineKind) {
    Queue([this, linha] { FJanela.Vista().Add(linha); });
}

void TWindowRunView::Counters(int32_t erros, int32_t avisos) {
    Queue([this, erros, avisos] { FJanela.MostrarContadores(erros, avisos); });
}

void TWindowRunView::Progress(const QString& titulo) {
    Queue([this, titulo] { FJanela.MostrarProgresso(titulo); });
}

void TWindowRunView::Summary(const QStringList&) {
    // The window shows the summary in its log, where its lines already went.
}

void TWindowRunView::Warn(const QString& texto) {
    OnWindow([&] { Dialogs::MessageDlgWarning(texto); });
}

void TWindowRunView::Fail(const std::exception& E) {
    OnWindow([&] { Dialogs::ShowException(E); });
}

bool TWindowRunView::AskLogin(const QString& pedido, QString& usuario, QString& senha) {
    bool dado = false;
    OnWindow([&] { dado = LoginDialog::Ask(&FJanela, pedido, usuario, senha); });
    return dado;
}

// True only when the view was not cut; only then are linhas replaced by the window's lines,
// otherwise they are left as the caller passed them.
bool TWindowRunView::WholeLog(QStringList& linhas) {
    bool inteiro = false;
    OnWindow([&] {
        FJanela.Vista().Show();
        inteiro = !FJanela.Vista().Cut();
        if (inteiro) linhas = FJanela.LogLines();
    });
    return inteiro;
}
