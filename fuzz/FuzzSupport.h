#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What the fuzz entry functions share. Each fuzz/<target>.cpp defines
// LLVMFuzzerTestOneInput; the corpus replay test compiles the same files with that
// name changed to fuzz_<target>, so all of them link into one ordinary program.
namespace fuzz {

// A property the code promises that does not hold: said on stderr, then abort(), which
// both libFuzzer and the replay test report as a crash of this input.
[[noreturn]] inline void fail(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

#define FUZZ_CHECK(condition) ((condition) ? void(0) : ::fuzz::fail(__FILE__, __LINE__, #condition))

// The input as bytes (copied: libFuzzer's buffer is only lent for the call).
inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The code under test uses QObject and QFile, which want an application object. The
// replay test has its own; a fuzzer creates one once.
inline void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// A file of the given name, in a folder of this process, holding exactly these bytes;
// the code under test reads some inputs only from files.
inline QString scratchFile(const QString& name, const QByteArray& contents) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size()) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

// The bytes a file holds now; empty when it cannot be read.
inline QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace fuzz
