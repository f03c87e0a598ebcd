#pragma once
// The log as the window shows it. During a run its lines wait and go into the
// view in one piece when the view catches up (its refresh, the run's end, a
// read of its lines): laying out every line of a long run as it came cost more
// than the copy itself. The view keeps the last lines only, under a first line
// that says how many came before and that the whole log is in its file, so a
// run that refuses every row of a large table keeps the window small.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QPlainTextEdit;

class TLogView {
public:
    // `arquivo` names the log file for the first line of a cut view (empty when there is none).
    TLogView(QPlainTextEdit* memo, int maxLines, std::function<QString()> arquivo);

    // While set, lines wait for Show.
    void SetHolding(bool holding);
    // One line, or several for a text with line breaks.
    void Add(const QString& line);
    // The waiting lines into the view; the oldest leave it past the limit.
    void Show();
    // Lines have left the view: it no longer holds the whole log.
    bool Cut() const { return FOmitidas > 0; }
    int64_t Omitted() const { return FOmitidas; }
    int MaxLines() const { return FMax; }

private:
    void Trim();
    QString Note() const;

    QPlainTextEdit* FMemo;
    int FMax;
    std::function<QString()> FArquivo;
    bool FHolding = false;
    QStringList FPendentes;
    QList<int64_t> FPendentesN;  // lines in each of FPendentes
    int64_t FPendentesLinhas = 0;
    int64_t FOmitidas = 0;
    bool FNotaNaVista = false;  // the view's first line is the note
};
