#pragma once
// A file that a run writes as it goes (the log, the refused rows): it is made
// in the first of its places that takes it, under a name no other live run of
// the program holds (ConvCalvorinde.log, then ConvCalvorinde-2.log, ...), and
// moves on to the next place when a write fails there, carrying what it held
// and leaving nothing behind on the place that failed (a full disk keeps no
// partial file). A lock of this process marks the name as taken until the
// file is closed or the process ends.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TRunFile {
public:
    // A place that could not take the file: its name there and the reason (Portuguese).
    struct TFalha {
        QString arquivo;
        QString motivo;
        bool criando = false;  // it could not be made, as opposed to written
    };

    TRunFile() = default;
    ~TRunFile();
    TRunFile(const TRunFile&) = delete;
    TRunFile& operator=(const TRunFile&) = delete;

    // Forgets any file held before; `folders` best first.
    void Begin(const QStringList& folders, const QString& stem, const QString& suffix);
    // Makes the file in the first place that takes it; false when none does.
    bool Open();
    // Buffered; a write that fails moves the file on (see above).
    void Write(const QByteArray& bytes);
    // Everything buffered onto the disk; false when no place holds the file.
    bool Flush();
    // A file that is no longer at its name (its folder removed, another file
    // in its place) moves on, as after a failed write.
    void Check();
    // Replaces what the file holds.
    void Rewrite(const QByteArray& bytes);
    // Lets go of the file and its name; the file stays.
    void Close();
    // Removes the file and lets go of its name.
    void Remove();

    bool IsOpen() const { return FFd >= 0; }
    // No place could hold the file.
    bool Lost() const { return FLost; }
    // Where the file is now; empty before it was made.
    const QString& FileName() const { return FPath; }
    // The name taken, without its suffix and folder: "ConvCalvorinde-2".
    const QString& Taken() const { return FTaken; }
    // The places that failed since the last call, in order.
    std::vector<TFalha> TakeFailures();
    bool HasFailures() const { return !FFalhas.empty(); }

private:
    bool OpenFrom(int place, const QByteArray& carried);
    bool WriteAll(const char* p, qint64 n, qint64* done = nullptr);
    void MoveOn(int err);
    void MoveOn(const QString& motivo);

    QStringList FFolders;
    QString FStem, FSuffix;
    int FPlace = -1;
    int FFd = -1;
    QString FPath, FTaken;
    qint64 FWritten = 0;  // bytes the system took, from the file's start
    QByteArray FBuffer;
    bool FLost = false;
    std::vector<TFalha> FFalhas;
};
