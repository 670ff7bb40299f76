#pragma once

#include <QString>

// A storage layer for tests that fails on command: while installed, every SQLite file
// the process opens goes through it, and the Nth write, sync, truncate or lock (counted
// from arm()) fails with an I/O error or a full disk, as a power cut or a full disk
// would. Each later write fails too, until disarm(): a disk that broke stays broken for
// the rest of the operation.
class FaultyStorage {
public:
    enum class Fault { IoError, DiskFull };

    FaultyStorage();   // installs the layer as the default
    ~FaultyStorage();  // puts the real one back
    FaultyStorage(const FaultyStorage&) = delete;
    FaultyStorage& operator=(const FaultyStorage&) = delete;

    // Fails the nth operation from now (1 = the next one) and every one after it.
    void arm(int nth, Fault fault = Fault::IoError);
    void disarm();
    // Whether an armed fault has been raised since arm().
    bool struck() const;
    // The write, sync, truncate and lock operations since arm() (or since installing).
    int operations() const;
};
