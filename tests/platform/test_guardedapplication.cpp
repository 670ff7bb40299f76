#include "sql/Error.h"
#include "support/ScriptedDialogs.h"
#include "ui/GuardedApplication.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <new>
#include <stdexcept>

// GCC tells AddressSanitizer by __SANITIZE_ADDRESS__, Clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define WITH_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WITH_LEAK_CHECK 1
#endif
#endif
#ifdef WITH_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Qt's gui and widget libraries are built without exception support: an exception that
// unwinds through their frames skips the destructors there, and what those frames held
// (event points, copies of the edited text, guarded-pointer counts of the widgets shown)
// stays allocated. Those bytes are Qt's, not the program's; under LeakSanitizer a test
// that throws through Qt on purpose leaves what it allocates out of the leak check.
struct ThrowingThroughQt {
#ifdef WITH_LEAK_CHECK
    __lsan::ScopedDisabler leakCheckOff;
#endif
};

} // namespace

// The program's application object under the events an operator causes: whatever a
// handler lets escape is shown in a "提示" box and the program carries on.
class TestGuardedApplication : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An exception out of a slot that a key press runs: the box, and the next key works.
    void exceptionsFromAKeyPress_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("data layer") << 0 << QStringLiteral("UNIQUE constraint failed: BM_SP.BM");
        QTest::newRow("out of memory") << 1 << QStringLiteral("内存不足，这一步操作没有完成。");
        QTest::newRow("any other") << 2 << QStringLiteral("vector::_M_range_check");
        QTest::newRow("without text") << 3 << QStringLiteral("发生了未知错误，这一步操作没有完成。");
    }
    void exceptionsFromAKeyPress() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        [[maybe_unused]] const ThrowingThroughQt throwing;
        ScriptedDialogs dialogs;
        QLineEdit edit;
        bool thrown = false;
        connect(&edit, &QLineEdit::textChanged, &edit, [&] {
            if (thrown)
                return;
            thrown = true;
            switch (kind) {
            case 0: throw sql::Error(QStringLiteral("UNIQUE constraint failed: BM_SP.BM"));
            case 1: throw std::bad_alloc();
            case 2: throw std::out_of_range("vector::_M_range_check");
            default: throw std::runtime_error("");
            }
        });
        edit.show();
        QTest::keyClick(&edit, 'a');
        QVERIFY(thrown);
        QCOMPARE(dialogs.texts(), QStringList{text});
        QCOMPARE(dialogs.messages().first().caption, QStringLiteral("提示"));
        QCOMPARE(dialogs.messages().first().icon, ui::Icon::Warning);

        QTest::keyClick(&edit, 'b');
        QCOMPARE(edit.text(), QStringLiteral("ab"));
        QCOMPARE(dialogs.messages().size(), 1);
    }

    // The same for a double click on a grid, and for a slot a timer runs.
    void exceptionsFromAGridAndATimer() {
        [[maybe_unused]] const ThrowingThroughQt throwing;
        ScriptedDialogs dialogs;
        QStandardItemModel model(3, 2);
        QTableView grid;
        grid.setModel(&model);
        grid.show();
        connect(&grid, &QAbstractItemView::doubleClicked, &grid,
                [] { throw sql::Error(QStringLiteral("字段“商品编码”的值重复")); });
        const QPoint cell = grid.visualRect(model.index(1, 1)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("字段“商品编码”的值重复")});

        bool after = false;
        QTimer::singleShot(0, &grid, [] { throw std::runtime_error("定时任务失败"); });
        QTimer::singleShot(0, &grid, [&after] { after = true; });
        QTRY_VERIFY(after);
        QCOMPARE(dialogs.lastText(), QStringLiteral("定时任务失败"));
        QCOMPARE(dialogs.messages().size(), 2);
    }
};

int main(int argc, char** argv) {
    ui::GuardedApplication app(argc, argv);
    TestGuardedApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_guardedapplication.moc"
