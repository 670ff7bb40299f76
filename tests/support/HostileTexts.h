#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QtTest>

// Texts an operator, a barcode scanner or the clipboard can put into a box, chosen to
// break statements built from text, patterns, code pages and widths; and the ways of
// putting them there through the real widgets.
namespace hostile {

// Typed: one key event per character, as a keyboard or an input method sends it (a
// character outside the basic plane comes as one event carrying both halves).
inline void typeKeys(QWidget* box, const QString& text) {
    for (qsizetype at = 0; at < text.size(); ++at) {
        QString character(text.at(at));
        if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
            character += text.at(++at);
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

// Typed into a box after its own text was selected, as an operator overwrites it.
inline void typeOver(QWidget* box, const QString& text) {
    box->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->selectAll();
    typeKeys(box, text);
}

// Pasted over the box's text, as Ctrl+V does (no key filter sees the characters).
inline void pasteOver(QWidget* box, const QString& text) {
    box->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->selectAll();
        line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->selectAll();
        plain->insertPlainText(text);
    }
}

// The text a box shows.
inline QString textOf(const QWidget* box) {
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    return QString();
}

// A text that cannot fit any column of the account set.
inline QString longText() {
    QString text;
    text.reserve(10000);
    while (text.size() < 10000)
        text += QStringLiteral("长文本abc");
    return text.left(10000);
}

// Texts that are data and nothing else: each must be kept as written.
struct Sample {
    const char* name;
    QString text;
};
inline QList<Sample> dataTexts() {
    return {
        {"single quote", QStringLiteral("O'Neil")},
        {"single quotes closing a literal", QStringLiteral("x' or '1'='1")},
        {"double quotes", QStringLiteral("\"VIP\"客户")},
        {"double quote closing a literal", QStringLiteral("\"; delete from bm_sp; --")},
        {"percent", QStringLiteral("50%")},
        {"underscore", QStringLiteral("a_b")},
        {"backslash", QStringLiteral("C:\\新建\\")},
        {"emoji", QStringLiteral("笑😀脸")},
        {"euro sign", QStringLiteral("€100")},
        {"rare character", QStringLiteral("𠀀鑫")},
        {"blanks at the ends", QStringLiteral("  张 三  ")},
    };
}

// Characters a keyboard never types: they come only through the clipboard.
inline QList<Sample> pastedTexts() {
    return {
        {"tab", QStringLiteral("a\tb")},
        {"control character", QStringLiteral("a\u0001b")},
        {"zero width joiner", QStringLiteral("👨\u200D👩")},
    };
}

} // namespace hostile
