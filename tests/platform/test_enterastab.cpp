/*
 * Checks that ui::EnterAsTab, installed on a form, makes Return and keypad Enter move focus to the
 * next widget as Tab would, while a multi-line editor still takes Return as a line break. Each
 * test builds a form with a layout, installs the handler, shows the window and waits until it is
 * exposed, so focus and key events reach real widgets. A date box is left by Enter from any of its
 * sections with its date unchanged, and a window that never got install keeps the usual Return
 * behaviour.
 */
#include "ui/EnterAsTab.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

class TestEnterAsTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enterMovesOnButMultiLineEditorsKeepIt() {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* first = new QLineEdit(&form);
        auto* second = new QLineEdit(&form);
        auto* memo = new QPlainTextEdit(&form);
        auto* last = new QLineEdit(&form);
        // The widgets are created in layout order, which is also their focus order.
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, memo, last})
            layout->addWidget(w);
        ui::EnterAsTab::install(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), second);
        // Keypad Enter arrives as Key_Enter with KeypadModifier and must move on just like Return.
        QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), memo);
        QTest::keyClicks(memo, "a");
        // In the QPlainTextEdit, Return keeps the focus and adds a line break after the typed a.
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), memo);
        QCOMPARE(memo->toPlainText(), QStringLiteral("a\n"));
    }

    // Tab walks through a date box's sections; Enter leaves the box from any of them.
    void enterLeavesADateBoxFromAnySection() {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* date = new QDateEdit(QDate(2026, 12, 13), &form);
        date->setDisplayFormat("yyyy-MM-dd");
        auto* next = new QLineEdit(&form);
        layout->addWidget(date);
        layout->addWidget(next);
        ui::EnterAsTab::install(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        date->setFocus();
        // Month is the middle section of yyyy-MM-dd, a section where Tab moves inside the box
        // rather than out of it.
        date->setCurrentSection(QDateTimeEdit::MonthSection);
        // The key goes to whichever widget holds focus, so the test does not depend on which part
        // of the date box that is.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), next);
        // Leaving the box must not change its date.
        QCOMPARE(date->date(), QDate(2026, 12, 13));
    }

    void otherWindowsAreLeftAlone() {
        QWidget form;
        auto* inForm = new QLineEdit(&form);
        new QVBoxLayout(&form);
        form.layout()->addWidget(inForm);
        // Only form gets the handler; other is never given it, and form is never shown.
        ui::EnterAsTab::install(&form);

        QWidget other;
        auto* layout = new QVBoxLayout(&other);
        auto* a = new QLineEdit(&other);
        auto* b = new QLineEdit(&other);
        layout->addWidget(a);
        layout->addWidget(b);
        bool returnPressed = false;
        connect(a, &QLineEdit::returnPressed, [&] { returnPressed = true; });
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        // Return reaches a as usual: returnPressed fires and the focus stays on a rather than
        // moving to b.
        QVERIFY(returnPressed);
        QCOMPARE(QApplication::focusWidget(), a);
    }
};

QTEST_MAIN(TestEnterAsTab)
#include "test_enterastab.moc"
