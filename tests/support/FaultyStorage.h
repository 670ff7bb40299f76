#pragma once

#include <QString>

// A storage layer for tests that fails on command: while installed, every SQLite file
// the process opens goes through it, and the Nth write, sync, truncate or lock (counted
// from arm()) fails with an I/O error or a full disk, as a power cut or a full disk
// would; a full disk fails writes, syncs and truncations, never a lock. Each later
// operation fails too, until disarm(): a disk that broke stays broken for the rest of
// the operation.
//
// It also refuses what file permissions would refuse, for a process that permissions do
// not bind (root): the database files open read-only, or no new file (the journal) can
// be made beside them.
class FaultyStorage {
public:
    enum class Fault { IoError, DiskFull };
    enum class Refusal { None, ReadOnlyFile, ReadOnlyFolder };

    FaultyStorage();   // installs the layer as the default
    ~FaultyStorage();  // puts the real one back
    FaultyStorage(const FaultyStorage&) = delete;
    FaultyStorage& operator=(const FaultyStorage&) = delete;

    // Fails the nth operation from now (1 = the next one) and every one after it.
    void arm(int nth, Fault fault = Fault::IoError);
    void disarm();
    // Refuses from now on as the permissions would; Refusal::None ends it.
    void refuse(Refusal refusal);
    // Whether an armed fault has been raised since arm().
    bool struck() const;
    // The write, sync, truncate and lock operations since arm() (or since installing).
    int operations() const;
};
