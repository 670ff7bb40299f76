// GBK conversion and byte cuts: templates, statement files and the printer's bytes
// are GBK, and every fixed-width column of a listing or ticket is cut in GBK bytes.

#include "FuzzSupport.h"

#include "text/Gbk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);

    // GBK bytes in: each byte gives at most one character, each bad byte or pair one
    // U+FFFD, so the text never encodes to more bytes than were read.
    const QString decoded = text::fromGbk(input);
    FUZZ_CHECK(decoded.size() <= input.size());
    FUZZ_CHECK(text::toGbk(decoded).size() <= input.size());

    // A text in (as UTF-8, and as UTF-16 units that may be lone surrogates).
    const QString utf8Text = QString::fromUtf8(input);
    const QString utf16Text(reinterpret_cast<const QChar*>(input.constData()), input.size() / 2);
    const int maxBytes = size > 0 ? data[0] % 64 - 2 : 0;
    for (const QString& text : {utf8Text, utf16Text, decoded}) {
        const QByteArray gbk = text::toGbk(text);
        FUZZ_CHECK(text::gbkByteLength(text) == gbk.size());
        // The longest prefix that fits, never ending inside a surrogate pair.
        const QString cut = text::cutToGbkWidth(text, maxBytes);
        FUZZ_CHECK(text.startsWith(cut));
        FUZZ_CHECK(text::gbkByteLength(cut) <= std::max(maxBytes, 0));
        if (cut.size() < text.size()) {
            const qsizetype end = cut.size();
            FUZZ_CHECK(!(text[end].isLowSurrogate() && end > 0 && text[end - 1].isHighSurrogate()));
            const qsizetype next = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
            FUZZ_CHECK(text::gbkByteLength(text.left(end + next)) > maxBytes);
        }
    }
    return 0;
}
