// A real window and data module over throwaway databases.
#include "ConvFixture.h"

#include <QApplication>
#include <QRegularExpression>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>

namespace fs = std::filesystem;

void ConvFixture::SetUp() {
    // Every message box is appended to boxes, whatever its type. A confirmation first runs
    // onConfirm, if one is set, and is then answered with answerYes. Any other type is answered
    // true.
    Dialogs::SetHook([this](Dialogs::TMsgDlgType type, const QString& text) {
        boxes.push_back({type, text});
        if (type == Dialogs::TMsgDlgType::Confirmation && onConfirm) onConfirm();
        return type == Dialogs::TMsgDlgType::Confirmation ? answerYes : true;
    });
    // ExitCode is reset so that a value left by an earlier test does not carry into this one.
    ExitCode = 0;
}

void ConvFixture::TearDown() {
    delete frmMain;
    frmMain = nullptr;
    delete dtmConv;
    dtmConv = nullptr;
    // The hook is removed only after the window and the data module are deleted, so a box raised
    // while they are destroyed is still recorded.
    Dialogs::SetHook(nullptr);
}

TfrmMain& ConvFixture::Window(const QStringList& params) {
    // Each call destroys the previous window and data module, so a reference returned by an
    // earlier call must not be used afterwards.
    delete frmMain;
    delete dtmConv;
    dtmConv = new TdtmConv();
    frmMain = new TfrmMain(params);
    return *frmMain;
}

QStringList ConvFixture::MaskedLog() const {
    // A date-and-time run is replaced wherever it appears in a line. The elapsed-time line is
    // replaced whole, and only when it matches from start to end.
    static const QRegularExpression stamp(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)");
    static const QRegularExpression elapsed(R"(^Tempo transcorrido: \d\d:\d\d:\d\d$)");
    QStringList out;
    for (QString line : frmMain->LogLines()) {
        line.replace(stamp, "DD/MM/YYYY hh:nn:ss");
        if (elapsed.match(line).hasMatch()) line = "Tempo transcorrido: hh:mm:ss";
        out << line;
    }
    return out;
}

namespace {
// Turns of the window's event loop, one queued call after another; the last sets `done`.
void TurnThenRelease(QObject* window, std::shared_ptr<std::promise<void>> done, int left) {
    QMetaObject::invokeMethod(
        window,
        [window, done, left] {
            // Each call queues the next one instead of running it, so with 3 the promise is set on
            // the third separate pass of the event loop.
            if (left <= 1)
                done->set_value();
            else
                TurnThenRelease(window, done, left - 1);
        },
        Qt::QueuedConnection);
}
}  // namespace

void ConvFixture::Lockstep(TfrmMain& w) {
    // The window is captured by reference, so it must outlive the run.
    w.Run().AposLote = [&w](int64_t) {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> turned = done->get_future();
        TurnThenRelease(&w, done, 3);
        // The run blocks here for at most 10 seconds and then goes on, whether or not the third
        // turn has come.
        turned.wait_for(std::chrono::seconds(10));
    };
}

void ConvFixture::Disconnect() {
    // Both the source and the destination connections are closed.
    dtmConv->sqlConnOrigem.Close();
    dtmConv->sqlConnDestino.Close();
}

std::string ConvFixture::CopyOfStructure() {
    const std::string to = dir.File("Calvorinde_Limpo.fdb");
    // With overwrite_existing, a second call replaces the earlier copy in the test's folder.
    fs::copy_file(CONV_STRUCTURE_FDB, to, fs::copy_options::overwrite_existing);
    return to;
}

std::string ConvFixture::CopyOfSample() {
    // The copy's name holds a space and an accented letter.
    const std::string to = dir.File("Exemplo Ravelmont à.fdb");
    fs::copy_file(CONV_SAMPLE_FDB, to, fs::copy_options::overwrite_existing);
    return to;
}
