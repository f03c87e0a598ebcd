// Rows read ahead on a thread of their own (see RowReader.h).
#include "dbx/RowReader.h"

#include <algorithm>
#include <cstring>

namespace dbx {

namespace {
// Rows go across in chunks, so that the two threads meet once per chunk rather
// than once per row; a few chunks may wait, which bounds the memory held.
constexpr unsigned kChunkBytes = 64 * 1024;
constexpr unsigned kMaxChunkRows = 256;
constexpr size_t kChunksAhead = 4;
}  // namespace

RowReader::RowReader(Firebird::IResultSet* rs, unsigned rowLength)
    : FRs(rs),
      FRowLength(std::max(rowLength, 1u)),
      FChunkRows(std::clamp(kChunkBytes / FRowLength, 1u, kMaxChunkRows)),
      FThread([this] { Read(); }) {}

RowReader::~RowReader() {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void RowReader::Read() {
    Status st;
    for (bool more = true; more;) {
        Chunk chunk;
        std::exception_ptr failure;
        try {
            chunk.bytes.resize(static_cast<size_t>(FChunkRows) * FRowLength);
            while (chunk.rows < FChunkRows) {
                uint8_t* at = chunk.bytes.data() + static_cast<size_t>(chunk.rows) * FRowLength;
                if (FRs->fetchNext(&st, at) != Firebird::IStatus::RESULT_OK) {
                    more = false;
                    break;
                }
                ++chunk.rows;
            }
        } catch (...) {
            // The rows read before the failure still go across, then the failure.
            failure = std::current_exception();
            more = false;
        }
        std::unique_lock<std::mutex> lock(FMutex);
        FChanged.wait(lock, [this] { return FStop || FReady.size() < kChunksAhead; });
        if (FStop) break;
        if (chunk.rows) FReady.push_back(std::move(chunk));
        FFailure = failure;
        lock.unlock();
        FChanged.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FEnded = true;
    }
    FChanged.notify_all();
}

bool RowReader::Next(uint8_t* row) {
    if (FTaken == FCurrent.rows) {
        std::unique_lock<std::mutex> lock(FMutex);
        FChanged.wait(lock, [this] { return !FReady.empty() || FEnded; });
        if (FReady.empty()) {
            if (FFailure) std::rethrow_exception(FFailure);
            return false;
        }
        FCurrent = std::move(FReady.front());
        FReady.pop_front();
        FTaken = 0;
        lock.unlock();
        FChanged.notify_all();
    }
    std::memcpy(row, FCurrent.bytes.data() + static_cast<size_t>(FTaken) * FRowLength, FRowLength);
    ++FTaken;
    return true;
}

}  // namespace dbx
