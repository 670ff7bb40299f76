// Hostile texts typed and pasted into the login window: a name is looked up as data
// (a quote or a pattern character matches only itself), an operator whose login name
// and password are such texts logs in, and the next login window shows them again
// exactly as they were typed.

#include "core/DataModule.h"
#include "core/Settings.h"
#include "shell/LoginWindow.h"
#include "support/HostileTexts.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kUnknownName = QStringLiteral("\"登录名称\"不存在,请重新填写!");

void addRows(bool alsoPasted) {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paste");
    for (const hostile::Sample& sample : hostile::dataTexts())
        QTest::newRow(sample.name) << sample.text << false;
    if (!alsoPasted)
        return;
    for (const hostile::Sample& sample : hostile::pastedTexts())
        QTest::newRow(sample.name) << sample.text << true;
}

void put(QLineEdit* box, const QString& text, bool paste) {
    if (paste)
        hostile::pasteOver(box, text);
    else
        hostile::typeOver(box, text);
}

// The employee "009", whose login name and password are the text, logs in through the
// login window with the password remembered, without a message.
void logInAsEmployeeNamed(ProgramFixture& fixture, const QString& text, bool paste) {
    fixture.addEmployee(QStringLiteral("009"), QStringLiteral("测试员"), text, text);
    fixture.dm().OperatorCode.clear();
    ScriptedDialogs dialogs;
    shell::Tdl login(fixture.dm());
    login.show();
    login.CheckBox1->setChecked(true);
    put(login.Edit1, text, paste);
    put(login.Edit2, text, paste);
    QTest::mouseClick(login.BitBtn4, Qt::LeftButton);
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QCOMPARE(fixture.dm().OperatorCode, QStringLiteral("009"));
}

} // namespace

class TestHostileLogin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // No operator has the name: refused with the program's sentence, nobody logged in,
    // the name still in its box.
    void unknownNameIsRefused_data() {
        addRows(false);
        QTest::newRow("pattern of every name") << QStringLiteral("%") << false;
        QTest::newRow("pattern of two characters") << QStringLiteral("__") << false;
        QTest::newRow("literal broken open") << QStringLiteral("x' or '1'='1") << false;
        QTest::newRow("10,000 characters") << hostile::longText() << true;
    }
    void unknownNameIsRefused() {
        QFETCH(QString, text);
        QFETCH(bool, paste);
        ProgramFixture fixture;
        fixture.dm().OperatorCode.clear();
        ScriptedDialogs dialogs;
        shell::Tdl login(fixture.dm());
        login.show();
        put(login.Edit1, text, paste);
        hostile::typeOver(login.Edit2, QStringLiteral("592"));
        QTest::mouseClick(login.BitBtn4, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList{kUnknownName});
        QVERIFY(fixture.dm().OperatorCode.isEmpty());
        QCOMPARE(login.Edit1->text(), text);
        QCOMPARE(login.result(), 0);
    }

    // An operator whose login name and password are the text logs in; the next login
    // window offers the same name and the password remembered in the secret store.
    void nameAndPasswordRoundTrip_data() { addRows(true); }
    void nameAndPasswordRoundTrip() {
        QFETCH(QString, text);
        QFETCH(bool, paste);
        ProgramFixture fixture;
        logInAsEmployeeNamed(fixture, text, paste);
        if (QTest::currentTestFailed())
            return;
        const core::Settings fresh(fixture.programDir());  // as the next start reads Default.ini
        QCOMPARE(fresh.loginUser(), text);
        QCOMPARE(fixture.passwords().entries(), (QMap<QString, QString>{{text, text}}));
        shell::Tdl next(fixture.dm());
        QCOMPARE(next.Edit1->text(), text);
        QCOMPARE(next.Edit2->text(), text);
    }

    // A pasted line break logs in, but Default.ini cannot keep the name on its line: the
    // name remembered before stays, and no part of the text becomes a line of the file.
    void nameWithALineBreakIsNotRemembered() {
        const QString text = QStringLiteral("a\n[xsd]\nport=/tmp/x");
        ProgramFixture fixture;
        logInAsEmployeeNamed(fixture, text, true);
        if (QTest::currentTestFailed())
            return;
        const core::Settings fresh(fixture.programDir());
        QCOMPARE(fresh.loginUser(), QStringLiteral("sa"));
        QCOMPARE(fresh.ticketPort(), QStringLiteral("LPT1"));
        QCOMPARE(fresh.loginCount(), 1);
    }
};

QTEST_MAIN(TestHostileLogin)
#include "test_hostileinput.moc"
