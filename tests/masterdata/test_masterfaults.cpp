// The saves of the master data windows with the disk failing at each of their steps in
// turn: the file stays whole, the operator hears of the failure and never of a success,
// and what was typed is still in the window, stored by the next save.

#include "masterdata/CategoriesWindow.h"
#include "masterdata/CompanyWindow.h"
#include "masterdata/EmployeesWindow.h"
#include "masterdata/ProductsWindow.h"
#include "support/FaultyStorage.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/DBNavigator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

namespace {

const QStringList kSuccessTexts = {QStringLiteral("保存成功！"), QStringLiteral("保存成功！    ")};

// One attempt: a fresh account set with a window in which something was typed; save()
// presses the window's save button, stored() reads back what the save must store.
struct Attempt {
    std::function<void()> save;
    std::function<QString()> stored;
    QString expected;
    std::optional<ui::Button> answer = std::nullopt;  // to the question the save asks first
};
using MakeAttempt = std::function<Attempt(ProgramFixture&, std::vector<std::unique_ptr<QWidget>>&)>;

void verifyEveryStepMayFail(const MakeAttempt& make) {
    FaultyStorage storage;
    int failures = 0;
    for (int nth = 1;; ++nth) {
        QVERIFY2(nth < 200, "the save never completes");
        ProgramFixture program(true);
        ScriptedDialogs dialogs;
        std::vector<std::unique_ptr<QWidget>> windows;
        const Attempt attempt = make(program, windows);
        dialogs.clear();

        const auto save = [&] {
            if (attempt.answer)
                dialogs.answerNext(*attempt.answer);
            attempt.save();
        };
        storage.arm(nth, nth % 2 ? FaultyStorage::Fault::IoError : FaultyStorage::Fault::DiskFull);
        save();
        const bool struck = storage.struck();
        storage.disarm();
        if (!struck) {
            QCOMPARE(attempt.stored(), attempt.expected);
            break;
        }
        ++failures;
        const QString where = QStringLiteral("failing step %1").arg(nth);
        QVERIFY2(!dialogs.messages().isEmpty(), qPrintable(where));
        for (const QString& text : dialogs.texts())
            QVERIFY2(!kSuccessTexts.contains(text), qPrintable(where + ": " + text));
        // The operator hears what happened to which file, not the engine's words.
        QVERIFY2(dialogs.lastText().contains(program.dm().accountSetPath()), qPrintable(where + ": " + dialogs.lastText()));
        QCOMPARE(program.scalar("pragma integrity_check").toString(), QStringLiteral("ok"));

        // Nothing typed was lost: the next save stores it.
        save();
        QCOMPARE(attempt.stored(), attempt.expected);
    }
    QVERIFY(failures > 0);
}

template <class Window>
Window& open(ProgramFixture& program, std::vector<std::unique_ptr<QWidget>>& windows) {
    windows.push_back(std::make_unique<Window>(program.dm()));
    windows.back()->show();
    return static_cast<Window&>(*windows.back());
}

} // namespace

class MasterFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void categorySave() {
        verifyEveryStepMayFail([](ProgramFixture& program, auto& windows) {
            auto& window = open<masterdata::TBM_SPLB>(program, windows);
            window.Query_SPLB.append();
            window.Query_SPLB.field("BM").setValue(QStringLiteral("07"));
            window.Query_SPLB.field("MC").setValue(QStringLiteral("婚纱"));
            return Attempt{[&window] { window.SpeedButton1->click(); },
                           [&program] { return program.scalar("select mc from bm_splb where bm='07'").toString(); },
                           QStringLiteral("婚纱")};
        });
    }

    void productSave() {
        verifyEveryStepMayFail([](ProgramFixture& program, auto& windows) {
            program.execute("insert into bm_splb(bm,mc) values('01','婚纱')");
            auto& window = open<masterdata::TFormSP>(program, windows);
            window.TV_LB->setCurrentItem(window.TV_LB->findItems("01.", Qt::MatchStartsWith | Qt::MatchRecursive).first());
            window.Query_SP.append();
            window.Query_SP.field("BM").setValue(QStringLiteral("A001"));
            window.Query_SP.field("MC").setValue(QStringLiteral("白色婚纱"));
            return Attempt{[&window] { window.SpeedButton1->click(); },
                           [&program] { return program.scalar("select mc||'/'||lb from bm_sp where bm='A001'").toString(); },
                           QStringLiteral("白色婚纱/01")};
        });
    }

    void employeeSave() {
        verifyEveryStepMayFail([](ProgramFixture& program, auto& windows) {
            auto& window = open<masterdata::TBM_YG>(program, windows);
            window.Query_YG.append();
            window.Query_YG.field("BM").setValue(QStringLiteral("002"));
            window.Query_YG.field("MC").setValue(QStringLiteral("王芳"));
            window.Query_YG.field("DLMC").setValue(QStringLiteral("wf"));
            return Attempt{[&window] { window.SpeedButton1->click(); },
                           [&program] { return program.scalar("select mc||'/'||dlmc from bm_yg where bm='002'").toString(); },
                           QStringLiteral("王芳/wf")};
        });
    }

    // A product deleted from the list is deleted in the account set, or still in both.
    void productDelete() {
        verifyEveryStepMayFail([](ProgramFixture& program, auto& windows) {
            program.execute("insert into bm_splb(bm,mc) values('01','婚纱')");
            program.addProduct("P3", "鑫源礼服", 30, 300, 1, 0, "01");
            auto& window = open<masterdata::TFormSP>(program, windows);
            window.Query_SP.locate("BM", "P3");
            return Attempt{[&window] {
                               if (window.Query_SP.locate("BM", "P3"))
                                   window.DBNavigator1->click(ui::DBNavigator::Button::Delete);
                           },
                           [&program, &window] {
                               const bool listed = window.Query_SP.locate("BM", "P3");
                               const int stored = program.scalar("select count(*) from bm_sp where bm='P3'").toInt();
                               return QStringLiteral("%1/%2").arg(listed ? "listed" : "gone").arg(stored);
                           },
                           QStringLiteral("gone/0")};
        });
    }

    // The initials of every product are made again; a failure midway leaves each product
    // with its old or its new initials, and the next run makes them all.
    void pinyinRegeneration() {
        verifyEveryStepMayFail([](ProgramFixture& program, auto& windows) {
            program.execute("insert into bm_splb(bm,mc) values('01','婚纱')");
            program.addProduct("P1", "白色婚纱", 50, 200, 1);
            program.addProduct("P2", "红色礼服", 30, 100, 1);
            auto& window = open<masterdata::TFormSP>(program, windows);
            const auto chooseCategory = [&window] {
                window.TV_LB->setCurrentItem(nullptr);
                window.TV_LB->setCurrentItem(
                    window.TV_LB->findItems("01.", Qt::MatchStartsWith | Qt::MatchRecursive).first());
            };
            chooseCategory();
            // A list the failing disk would not let be read again is closed: chosen again.
            return Attempt{[&window, chooseCategory] {
                               if (!window.Query_SP.isOpen())
                                   chooseCategory();
                               window.SpeedButton2->click();
                           },
                           [&program] {
                               return program.scalar("select group_concat(ifnull(jp,'-'),'/') from "
                                                     "(select jp from bm_sp order by bm)").toString();
                           },
                           QStringLiteral("BSHS/HSLF"), ui::Button::Yes};
        });
    }

    void companySave() {
        verifyEveryStepMayFail([](ProgramFixture& program, auto& windows) {
            auto& window = open<masterdata::TBM_GSXX>(program, windows);
            window.GSMC->setText(QStringLiteral("荷兰婚纱摄影"));
            window.DH->setText(QStringLiteral("0571-8888"));
            return Attempt{[&window] { window.BitBtn1->click(); },
                           [&program] { return program.scalar("select gsmc||'/'||dh from bm_gsxx").toString(); },
                           QStringLiteral("荷兰婚纱摄影/0571-8888")};
        });
    }
};

QTEST_MAIN(MasterFaultsTest)
#include "test_masterfaults.moc"
