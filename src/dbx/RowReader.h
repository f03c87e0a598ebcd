#pragma once
// Reads the rows of an open cursor on a thread of its own, a bounded number of
// rows ahead of the one consuming them, so that the engine's reading of one
// database overlaps the work done with each row (on two cores, the writing of
// another). Private to src/dbx.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "dbx/Engine.h"

namespace dbx {

class RowReader {
public:
    // Starts reading `rs`, whose rows are messages of `rowLength` bytes in the
    // layout it was opened with. `rs` stays the caller's and must stay open
    // until the reader is destroyed; nothing else may use it meanwhile.
    RowReader(Firebird::IResultSet* rs, unsigned rowLength);
    // Stops the reading (after the row being fetched, if any) and waits for it.
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // Copies the next row into `row`; false after the last. A failure of the
    // reading (a Firebird::FbException) is thrown here once the rows read
    // before it have been taken, and again by every later call.
    bool Next(uint8_t* row);

private:
    struct Chunk {
        std::vector<uint8_t> bytes;
        unsigned rows = 0;
    };
    void Read();

    Firebird::IResultSet* FRs;
    const unsigned FRowLength;
    const unsigned FChunkRows;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<Chunk> FReady;  // read, not yet taken
    bool FEnded = false;       // the reading is over: at the end, failed or stopped
    bool FStop = false;
    std::exception_ptr FFailure;
    Chunk FCurrent;            // being taken, by the consumer alone
    unsigned FTaken = 0;
    std::thread FThread;       // last: started once everything above is ready
};

}  // namespace dbx
