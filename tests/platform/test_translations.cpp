/*
 * Installs the Chinese Qt translations on the running application and checks that they took effect
 * in three places: two standard message box buttons and one QFileDialog string.
 */
#include "ui/Translations.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// Qt's own dialogs speak Chinese whatever the system language.
class TestTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qtDialogsAreChinese() {
        QVERIFY(ui::installChineseQtTranslations(*qApp));
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The & markers are removed and only the leading characters are compared, so mnemonics and
        // any trailing text are ignored.
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')).left(2), QStringLiteral("取消"));
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')).left(1), QStringLiteral("是"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    }
};

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
