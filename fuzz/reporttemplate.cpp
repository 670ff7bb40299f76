// The report template reader: *.frf files are edited by hand and by the designer. A
// file that is no template is refused with report::PrintError; a template that was
// read is written and read again unchanged by the designer.

#include "FuzzSupport.h"

#include "report/PrintError.h"
#include "report/TemplateFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString fileName = QStringLiteral("fuzz.frf");
    report::Template read;
    try {
        read = report::parseTemplate(fuzz::bytes(data, size), fileName);
    } catch (const report::PrintError&) {
        return 0;
    }
    // Saved and opened again, the template is the same: its file does not change.
    const QByteArray saved = report::templateXml(read);
    report::Template reread;
    try {
        reread = report::parseTemplate(saved, fileName);
    } catch (const report::PrintError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        FUZZ_CHECK(!"a saved template reads back");
    }
    FUZZ_CHECK(report::templateXml(reread) == saved);
    return 0;
}
