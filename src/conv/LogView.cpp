// The window's view of a long log (see LogView.h).
#include "conv/LogView.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {
int64_t LinesIn(const QString& text) { return 1 + text.count('\n'); }
}  // namespace

TLogView::TLogView(QPlainTextEdit* memo, int maxLines, std::function<QString()> arquivo)
    : FMemo(memo), FMax(maxLines), FArquivo(std::move(arquivo)) {
    // With undo on, the document keeps every line it ever took, trimmed or not,
    // for an undo nobody asks of a log: a long run's whole log in memory.
    FMemo->document()->setUndoRedoEnabled(false);
}

void TLogView::SetHolding(bool holding) {
    FHolding = holding;
    if (!holding) Show();
}

void TLogView::Add(const QString& line) {
    FPendentes.append(line);
    FPendentesN.append(LinesIn(line));
    FPendentesLinhas += FPendentesN.last();
    // Lines that could never stay in the view are not kept for it.
    while (FPendentes.size() > 1 && FPendentesLinhas - FPendentesN.first() >= FMax) {
        FPendentes.removeFirst();
        const int64_t n = FPendentesN.takeFirst();
        FPendentesLinhas -= n;
        FOmitidas += n;
    }
    if (!FHolding) Show();
}

void TLogView::Show() {
    if (FPendentes.isEmpty()) return;
    QTextCursor cursor(FMemo->document());
    cursor.movePosition(QTextCursor::End);
    // After text the user typed without a final break the new lines need one first.
    if (cursor.block().length() > 1)
        cursor.insertText('\n' + FPendentes.join('\n'));
    else
        cursor.insertText(FPendentes.join('\n') + '\n');
    FPendentes.clear();
    FPendentesN.clear();
    FPendentesLinhas = 0;
    Trim();
}

void TLogView::Trim() {
    QTextDocument* doc = FMemo->document();
    // The empty block after the last break is no line.
    const int nota = FNotaNaVista ? 1 : 0;
    const int linhas = doc->blockCount() - 1 - nota;
    if (!Cut() && linhas <= FMax) return;
    // The note and at most FMax - 1 lines of the log under it.
    const int remover = std::max(0, linhas - (FMax - 1));
    QTextCursor cursor(doc);
    cursor.setPosition(0);
    cursor.setPosition(doc->findBlockByNumber(nota + remover).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    FOmitidas += remover;
    cursor.setPosition(0);
    cursor.insertText(Note() + '\n');
    FNotaNaVista = true;
}

QString TLogView::Note() const {
    const QString arquivo = FArquivo ? FArquivo() : QString();
    const QString n = QString::number(FOmitidas);
    if (arquivo.isEmpty()) return QString::fromUtf8("(%1 linhas anteriores não são mostradas aqui.)").arg(n);
    return QString::fromUtf8("(%1 linhas anteriores não são mostradas aqui: o log inteiro está no arquivo \"%2\".)")
        .arg(n, arquivo);
}
