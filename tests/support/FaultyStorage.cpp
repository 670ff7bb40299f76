/*
 * Installs a SQLite storage layer as the process default that wraps the previous default one and
 * can be told to fail. Each opened file is a FaultyFile header followed in the same allocation by
 * the real layer's file object, and every method forwards to that object. Writes, truncations,
 * syncs, deletes and locks above shared first pass through fails(), which counts them and, once
 * armed, fails from the Nth on. All FaultyStorage objects and all open files share the single
 * file-scope state. The constructor resets it and installs the layer; the destructor restores the
 * real layer as default. xOpen also applies the read-only refusals.
 */
#include "support/FaultyStorage.h"

#include <sqlite3.h>

#include <cstring>

namespace {

// Shared by the layer's callbacks, which receive no pointer back to a FaultyStorage.
struct State {
    sqlite3_vfs* real = nullptr;
    int countdown = 0;  // 0: disarmed
    // Counted even while disarmed, so operations() also tells how many operations an action makes.
    int operations = 0;
    // Sticky: once set, every counted operation fails until arm() or disarm().
    bool struck = false;
    // SQLITE_FULL selects disk-full behaviour in failureFor and xLock; any other value means an
    // I/O error.
    int failure = SQLITE_IOERR_WRITE;
    FaultyStorage::Refusal refusal = FaultyStorage::Refusal::None;
};
State state;

// The open file of the layer: the real file follows it in memory (szOsFile of the layer
// is the real one's plus this header).
struct FaultyFile {
    // base must come first: SQLite passes the address of base, and realOf casts that address to
    // FaultyFile*.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<FaultyFile*>(file)->real;
}

// Counts an operation that changes the file or its locks; true when it must fail.
bool fails() {
    ++state.operations;
    if (state.struck)
        return true;
    if (state.countdown == 0)
        return false;
    if (--state.countdown > 0)
        return false;
    state.struck = true;
    return true;
}

// On a full disk every operation reports SQLITE_FULL; otherwise each reports its own I/O error
// code.
int failureFor(int ioError) {
    return state.failure == SQLITE_FULL ? SQLITE_FULL : ioError;
}

int xClose(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    // pMethods is null when the real open failed, and then there is nothing to close.
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}
int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (fails())
        return failureFor(SQLITE_IOERR_WRITE);
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}
int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (fails())
        return failureFor(SQLITE_IOERR_TRUNCATE);
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
// Fails as an fsync I/O error for both fault kinds, since failureFor is not used here.
int xSync(sqlite3_file* file, int flags) {
    if (fails())
        return SQLITE_IOERR_FSYNC;
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}
int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int xLock(sqlite3_file* file, int level) {
    // A full disk takes locks as ever: only what needs room fails.
    if (level > SQLITE_LOCK_SHARED && state.failure != SQLITE_FULL && fails())
        return SQLITE_IOERR_LOCK;
    return realOf(file)->pMethods->xLock(realOf(file), level);
}
// Unlocking and the read-only methods below are passed through uncounted, so a failed transaction
// can still read and release its locks.
int xUnlock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}
int xCheckReservedLock(sqlite3_file* file, int* out) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}
int xFileControl(sqlite3_file* file, int op, void* arg) {
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}
int xSectorSize(sqlite3_file* file) {
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}
int xDeviceCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

// Version 1 methods only: no shared memory or memory mapping, which the rollback
// journal does not need, so every page goes through xRead and xWrite.
const sqlite3_io_methods kMethods = {
    1,         xClose,    xRead,         xWrite,          xTruncate, xSync, xFileSize, xLock, xUnlock,
    xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
    nullptr,   nullptr,   nullptr,       nullptr,         nullptr,   nullptr,
};

// SQLite allocated szOsFile bytes, the header plus the real size, so the real object starts right
// after the header. It is zeroed before the real xOpen sees it.
int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    std::memset(faulty->real, 0, size_t(state.real->szOsFile));
    faulty->base.pMethods = nullptr;
    // As the real layer does when the file may not be written: it opens read-only.
    if (state.refusal == FaultyStorage::Refusal::ReadOnlyFile && (flags & SQLITE_OPEN_MAIN_DB))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    // A folder that takes no new files: the journal cannot be made.
    if (state.refusal == FaultyStorage::Refusal::ReadOnlyFolder
        && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL)))
        return SQLITE_CANTOPEN;
    // The real layer opens with the flags as the refusals may have rewritten them.
    const int rc = state.real->xOpen(state.real, name, faulty->real, flags, outFlags);
    // Mirrors the real object's pMethods: SQLite calls xClose only when there is a real file to
    // close, whatever rc says.
    faulty->base.pMethods = faulty->real->pMethods ? &kMethods : nullptr;
    return rc;
}
// Counted too, so the deletion of a journal at commit can be the operation that fails.
int xDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
    if (fails())
        return SQLITE_IOERR_DELETE;
    return state.real->xDelete(state.real, name, syncDirectory);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return state.real->xAccess(state.real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return state.real->xFullPathname(state.real, name, size, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) {
    return state.real->xDlOpen(state.real, name);
}
void xDlError(sqlite3_vfs*, int size, char* out) {
    state.real->xDlError(state.real, size, out);
}
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return state.real->xDlSym(state.real, handle, symbol);
}
void xDlClose(sqlite3_vfs*, void* handle) {
    state.real->xDlClose(state.real, handle);
}
int xRandomness(sqlite3_vfs*, int size, char* out) {
    return state.real->xRandomness(state.real, size, out);
}
int xSleep(sqlite3_vfs*, int microseconds) {
    return state.real->xSleep(state.real, microseconds);
}
int xCurrentTime(sqlite3_vfs*, double* now) {
    return state.real->xCurrentTime(state.real, now);
}
int xGetLastError(sqlite3_vfs*, int size, char* out) {
    // The real layer may lack this method; 0 is returned then.
    return state.real->xGetLastError ? state.real->xGetLastError(state.real, size, out) : 0;
}

// Filled in by the constructor. iVersion 1 means SQLite reads only the version-1 members.
sqlite3_vfs faultyVfs = {};

} // namespace

FaultyStorage::FaultyStorage() {
    // Initializing first makes sqlite3_vfs_find usable; nullptr finds the current default layer to
    // wrap.
    sqlite3_initialize();
    state = State{};
    state.real = sqlite3_vfs_find(nullptr);
    faultyVfs.iVersion = 1;
    // Makes SQLite allocate room for the header plus the real file object that xOpen places behind
    // it.
    faultyVfs.szOsFile = int(sizeof(FaultyFile)) + state.real->szOsFile;
    faultyVfs.mxPathname = state.real->mxPathname;
    faultyVfs.zName = "faulty";
    faultyVfs.xOpen = xOpen;
    faultyVfs.xDelete = xDelete;
    faultyVfs.xAccess = xAccess;
    faultyVfs.xFullPathname = xFullPathname;
    faultyVfs.xDlOpen = xDlOpen;
    faultyVfs.xDlError = xDlError;
    faultyVfs.xDlSym = xDlSym;
    faultyVfs.xDlClose = xDlClose;
    faultyVfs.xRandomness = xRandomness;
    faultyVfs.xSleep = xSleep;
    faultyVfs.xCurrentTime = xCurrentTime;
    faultyVfs.xGetLastError = xGetLastError;
    // The 1 makes this layer the default, so connections opened afterwards without a layer name
    // use it.
    sqlite3_vfs_register(&faultyVfs, 1);
}

FaultyStorage::~FaultyStorage() {
    sqlite3_vfs_unregister(&faultyVfs);
    // Registering the real layer again with 1 makes it the default once more.
    sqlite3_vfs_register(state.real, 1);
}

// Restarts the count and the fault, so struck() and operations() refer to this arming only.
void FaultyStorage::arm(int nth, Fault fault) {
    state.countdown = nth;
    state.operations = 0;
    state.struck = false;
    state.failure = fault == Fault::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
}

// Takes effect only on files opened later, since only xOpen reads the refusal.
void FaultyStorage::refuse(Refusal refusal) {
    state.refusal = refusal;
}

// Leaves the operation count, the fault kind and any refusal as they were; refuse(Refusal::None)
// clears a refusal.
void FaultyStorage::disarm() {
    state.countdown = 0;
    state.struck = false;
}

bool FaultyStorage::struck() const {
    return state.struck;
}

int FaultyStorage::operations() const {
    return state.operations;
}
