/*
 * Builds message boxes through ui::makeMessageBox from a ui::MessageRequest and checks the
 * returned QMessageBox without showing it. One test checks that the box's size hint is wider than
 * the long caption set in bold; the other checks the Chinese texts of Yes, No and Cancel and that
 * the requested default button becomes the box's default.
 */
#include "ui/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// The real message box, built but never shown.
class TestMessageBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A short text under the program's long title: the box is wide enough for the title.
    void boxIsAsWideAsItsCaption() {
        ui::MessageRequest request;
        request.caption = QStringLiteral("禾岚婚纱、相机租借管理系统(普及版)");
        request.text = QStringLiteral("打印成功");
        const std::unique_ptr<QMessageBox> box = ui::makeMessageBox(request);
        // The caption is measured in a bold copy of the box's font, and the box's size hint must
        // be wider than that.
        QFont bold = box->font();
        bold.setBold(true);
        QVERIFY(box->sizeHint().width() > QFontMetrics(bold).horizontalAdvance(request.caption));
    }

    void buttonsAreChineseAndTheDefaultIsSet() {
        ui::MessageRequest request;
        request.caption = QStringLiteral("提示");
        request.text = QStringLiteral("当前还没有保存，是否现在保存？");
        request.buttons = ui::Button::Yes | ui::Button::No | ui::Button::Cancel;
        request.defaultButton = ui::Button::No;
        const std::unique_ptr<QMessageBox> box = ui::makeMessageBox(request);
        QStringList texts;
        for (QAbstractButton* button : box->buttons())
            texts << button->text();
        // Sorting keeps the check independent of the order in which the box lays out its buttons.
        texts.sort();
        QCOMPARE(texts, QStringList({"取消", "否(&N)", "是(&Y)"}));
        // The &N marks Alt+N as the button's mnemonic.
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("否(&N)"));
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"
