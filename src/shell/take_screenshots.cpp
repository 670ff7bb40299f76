// Takes the pictures of the user guide: take-screenshots <program folder> <picture folder>
//
// The program folder is a fresh copy of the laid-out program without data/data.mdb.
// A small shop is built there through the order logic (products, employees and orders
// around today), then every window the guide shows is opened as the operator opens it
// and the whole screen is saved as a PNG. scripts/screenshots.sh runs it under Xvfb.
#include "core/DataModule.h"
#include "masterdata/Pinyin.h"
#include "orders/AvailabilityWindow.h"
#include "orders/OrderGrid.h"
#include "orders/OrderNotice.h"
#include "orders/OrderWindow.h"
#include "orders/RentalOrder.h"
#include "reports/AccountsSummaryWindow.h"
#include "reports/QueryWindow.h"
#include "reports/SalesRankingWindow.h"
#include "shell/AccountSet.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramWindows.h"
#include "shell/Startup.h"
#include "sql/Connection.h"
#include "sql/Error.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

namespace {

// Progress goes to standard error, and the pictures go only to files.
QTextStream err(stderr);

// Lets the windows lay themselves out and paint.
void settle(int ms = 600) {
    // A local event loop that quits itself after ms milliseconds, so layout and paint events are
    // handled in between.
    QEventLoop loop;
    // The loop is the timer's context, so quit always reaches a loop that is still alive.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class Camera {
public:
    // folder_ is the picture folder, which run creates before any picture is taken.
    explicit Camera(QString folder) : folder_(std::move(folder)) {}

    void take(const QString& name) {
        // Each picture first waits 600 ms, so windows opened just before are painted.
        settle();
        const QString file = QDir(folder_).filePath(name + QStringLiteral(".png"));
        // Window id 0 grabs the whole screen, so boxes and tool windows are in the picture too.
        if (!QGuiApplication::primaryScreen()->grabWindow(0).save(file))
            throw sql::Error(QStringLiteral("cannot write %1").arg(file));
        err << "took " << file << "\n";
        // Flushed at once, so progress shows even if a later step stops the run.
        err.flush();
    }

private:
    QString folder_;
};

// Answers every box with its default button, and photographs the modal window a step
// is waiting for before closing it.
class Photographer : public ui::DialogService {
public:
    // The camera must outlive the photographer, which keeps only a reference.
    explicit Photographer(Camera& camera) : camera_(camera) {}

    // Holds one picture name for the next modal window, and runModal uses it only once.
    void expectModal(const QString& picture) { nextPicture_ = picture; }

    ui::Button message(const ui::MessageRequest& request) override {
        err << "box: " << request.text << "\n";
        // The text is logged, and the default button goes back to the caller as if chosen.
        return request.defaultButton;
    }
    // An empty path for every file request.
    QString chooseFile(const ui::FileRequest&) override { return {}; }
    int runModal(QDialog& dialog) override {
        dialog.show();
        // std::exchange clears the name, so a modal window without a new expectModal is shown and
        // rejected but not photographed.
        if (!nextPicture_.isEmpty())
            camera_.take(std::exchange(nextPicture_, QString()));
        // Every modal window ends rejected, so the step that opened it goes on without its result.
        dialog.reject();
        return QDialog::Rejected;
    }

private:
    Camera& camera_;
    QString nextPicture_;
};

struct Product {
    const char* code;
    const char* name;
    const char* unit;
    double rent;
    double deposit;
    double stock;
    const char* category;
};

// The rental goods of the sample shop: code, name, unit, rent, deposit, stock and category code.
const Product kProducts[] = {
    {"HS001", "白色拖尾婚纱", "套", 300, 1000, 1, "01"},  {"HS002", "鱼尾婚纱", "套", 260, 800, 2, "01"},
    {"HS003", "齐地婚纱", "套", 200, 600, 3, "01"},       {"LF001", "红色敬酒服", "套", 120, 300, 4, "02"},
    {"LF002", "中式秀禾服", "套", 180, 500, 2, "02"},     {"LF003", "伴娘礼服", "套", 60, 200, 8, "02"},
    {"XJ001", "佳能EOS R6相机", "台", 150, 5000, 2, "03"}, {"XJ002", "索尼A7M4相机", "台", 160, 5000, 1, "03"},
    {"JT001", "24-70mm变焦镜头", "支", 80, 3000, 2, "04"}, {"JT002", "85mm人像镜头", "支", 60, 2000, 2, "04"},
};

// One order of the shop: when each step happened, relative to today, and its money.
struct OrderPlan {
    const char* customer;
    const char* phone;
    // Every day is an offset from today, so -20 means twenty days before.
    int written;  // the day the order was written
    int pickUp;
    int back;
    QList<QPair<const char*, int>> lines;  // product code, quantity
    // A step that is nullopt is not taken; the text is the payment passed to that step.
    std::optional<std::pair<int, const char*>> reserved, rented, returned;  // day, payment
};

class ShopBuilder {
public:
    ShopBuilder(core::TDM_CS& dm, QDate today)
        : dm_(dm), today_(today), day_(today),
          order_({dm.ADOConnection1, [] { return QStringLiteral("sa"); }, unsaved_, [] { return true; },
                  [] { return core::LogOperator{QStringLiteral("001"), QStringLiteral("系统管理员")}; }},
                 [this] { return day_; }) {
        // Order notices go to the usual notice box, which the photographer answers with its
        // default button.
        order_.setNoticeHandler([](const orders::OrderNotice& notice) { orders::showOrderNotice(nullptr, notice); });
    }

    void build() {
        // Builds the shop in dependency order: company, categories, employees, products, and
        // finally the orders that refer to them.
        sql::Connection& db = dm_.ADOConnection1;
        db.execute(QStringLiteral("update BM_GSXX set GSMC='禾岚婚纱摄影', DZ='幸福路88号', DH='0755-12345678'"));
        // Category codes 01 to 04 are the ones kProducts refers to.
        for (const auto& [code, name] : {std::pair{"01", "婚纱"}, {"02", "礼服"}, {"03", "相机"}, {"04", "镜头"}})
            db.execute(QStringLiteral("insert into BM_SPLB(BM,MC) values (:bm,:mc)"),
                       {{"bm", QString::fromUtf8(code)}, {"mc", QString::fromUtf8(name)}});
        db.execute(QStringLiteral("insert into BM_YG(BM,MC,DLMC,DH) values ('002','王芳','wangfang','13900000002')"));
        db.execute(QStringLiteral("insert into BM_YG(BM,MC,DLMC,DH) values ('003','李娜','lina','13900000003')"));
        // The barcode counter starts at 1 and goes up per product: the first gets "6901234500001",
        // the tenth "6901234500010".
        int barcode = 1;
        for (const Product& p : kProducts) {
            const QString name = QString::fromUtf8(p.name);
            // The cost price is twice the deposit, and the incoming stock starts at 0.
            db.execute(QStringLiteral("insert into BM_SP(BM,MC,TXM,DW,CBJ,YJ,ZJ,KCSL,JCSL,JP,LB) "
                                      "values (:bm,:mc,:txm,:dw,:cbj,:yj,:zj,:kc,0,:jp,:lb)"),
                       {{"bm", QString::fromUtf8(p.code)}, {"mc", name},
                        {"txm", QStringLiteral("69012345%1").arg(barcode++, 5, 10, QLatin1Char('0'))},
                        {"dw", QString::fromUtf8(p.unit)}, {"cbj", p.deposit * 2}, {"yj", p.deposit},
                        {"zj", p.rent}, {"kc", p.stock}, {"jp", masterdata::PinyinInitials(dm_, name)},
                        {"lb", QString::fromUtf8(p.category)}});
        }
        // Orders are written in the order of plans(), so numbers() at index i belongs to plan i.
        for (const OrderPlan& plan : plans())
            numbers_.append(write(plan));
    }

    // The order numbers in the order of plans().
    const QStringList& numbers() const { return numbers_; }

    static QList<OrderPlan> plans() {
        // 王小姐 holds HS001 from day 2 to 4 and 李小姐 from day 3 to 5, and the stock of HS001 is 1, so
        // days 3 and 4 clash.
        return {
            {"陈小姐", "13800000001", -20, -15, -12, {{"HS002", 1}, {"LF001", 1}},
             std::pair{-20, "200"}, std::pair{-15, "1460"}, std::pair{-12, "-1000"}},
            {"周女士", "13800000007", -12, -10, -8, {{"LF003", 3}, {"HS003", 1}},
             std::pair{-12, "100"}, std::pair{-10, "1760"}, std::pair{-8, "-1200"}},
            {"刘先生", "13800000002", -5, -3, 0, {{"XJ001", 1}, {"JT001", 1}},
             std::pair{-5, "300"}, std::pair{-3, "8390"}, std::nullopt},
            {"赵女士", "13800000003", -8, -6, -2, {{"LF002", 1}},
             std::pair{-8, "200"}, std::pair{-6, "1020"}, std::nullopt},
            {"王小姐", "13800000004", -1, 2, 4, {{"HS001", 1}, {"LF001", 1}},
             std::pair{-1, "500"}, std::nullopt, std::nullopt},
            {"张先生", "13800000006", 0, 1, 3, {{"XJ002", 1}, {"JT002", 1}},
             std::pair{0, "300"}, std::nullopt, std::nullopt},
            {"李小姐", "13800000005", 0, 3, 5, {{"HS001", 1}, {"LF003", 2}},
             std::pair{0, "500"}, std::nullopt, std::nullopt},
        };
    }

private:
    orders::OrderForm form(const QString& number, const QString& customer) {
        // The line count is read when the form is made, after the lines of the order have been
        // posted.
        return {number, QStringLiteral("系统管理员"), customer, order_.Query_MX.recordCount()};
    }

    QString write(const OrderPlan& plan) {
        // The new number and the order's write date both come from the written day.
        day_ = today_.addDays(plan.written);
        // When no number can be made, the order is written under an empty number, and SaveCommand
        // decides whether it stores.
        const QString number = order_.NewOrderNumber().value_or(QString());
        const QString customer = QString::fromUtf8(plan.customer);
        order_.OpenOrder(number);
        order_.Query_ZB.edit();
        // The pick-up and return dates are set relative to today_, not to day_.
        order_.Query_ZB.field(QStringLiteral("KHMC")).setValue(customer);
        order_.Query_ZB.field(QStringLiteral("KHDH")).setValue(QString::fromUtf8(plan.phone));
        order_.Query_ZB.field(QStringLiteral("ZJRQ")).setValue(today_.addDays(plan.pickUp));
        order_.Query_ZB.field(QStringLiteral("GHRQ")).setValue(today_.addDays(plan.back));
        for (const auto& [code, quantity] : plan.lines) {
            // Each line starts from the product, and then its quantity is set and posted.
            order_.AddProductLine(QString::fromUtf8(code));
            order_.Query_MX.edit();
            order_.Query_MX.field(QStringLiteral("SL")).setValue(text::Decimal::fromInt(quantity));
            order_.Query_MX.post();
        }
        // Stops the whole run with exit code 1 when the order cannot be stored.
        if (!order_.SaveCommand(form(number, customer)))
            throw sql::Error(QStringLiteral("the order of %1 was not stored").arg(customer));
        const auto stage = [&](const auto& step, auto command) {
            // A step without a plan is skipped and leaves day_ where the last step put it.
            if (!step)
                return;
            // The step's day is set before the command runs, so the order logic dates the step
            // with it.
            day_ = today_.addDays(step->first);
            if (!command(form(number, customer), QString::fromUtf8(step->second)).done)
                throw sql::Error(QStringLiteral("a stage of %1's order was refused").arg(customer));
        };
        // The steps run in the order reservation, rental, return, as the order logic expects.
        stage(plan.reserved, [&](const auto& f, const QString& pay) { return order_.ConfirmReservation(f, pay); });
        stage(plan.rented, [&](const auto& f, const QString& pay) { return order_.ConfirmRental(f, pay); });
        stage(plan.returned, [&](const auto& f, const QString& pay) { return order_.ConfirmReturn(f, pay); });
        return number;
    }

    core::TDM_CS& dm_;
    const QDate today_;
    QDate day_;
    // Declared before order_, so it is initialised before order_ is built with a reference to it;
    // day_ before it likewise.
    bool unsaved_ = false;
    orders::RentalOrder order_;
    QStringList numbers_;
};

void pressEnter(QWidget* box) {
    // Return key event with no modifiers, sent as if typed into the box.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers at once, so the box has handled the key when this returns.
    QCoreApplication::sendEvent(box, &press);
}

void closeChild(QWidget* window) {
    // A window inside the MDI area is closed through its frame, so the frame goes too.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
    // Short wait so the next command starts from a repainted main window.
    settle(200);
}

template <typename Window>
Window* open(shell::Tform1& main, const char* command) {
    // Running the command opens or raises the window registered under that same name.
    main.runCommand(QString::fromLatin1(command));
    // qobject_cast gives null when the child under that name is not a Window.
    return qobject_cast<Window*>(main.childWindow(QString::fromLatin1(command)));
}

// A query window over a date range: a month back to today, summed up.
template <typename Window>
void photographQuery(shell::Tform1& main, Camera& camera, const char* command, const QString& picture) {
    auto* window = open<Window>(main, command);
    // Both dates come from QDate::currentDate(), the same today the shop was built around.
    window->DateTimePicker1->setDate(QDate::currentDate().addDays(-30));
    window->DateTimePicker2->setDate(QDate::currentDate());
    // The window's query button fills the window before the picture is taken.
    window->SpeedButton1->click();
    camera.take(picture);
    closeChild(window);
}

void photographOrders(shell::Tform1& main, Camera& camera, Photographer& photographer, const QStringList& numbers) {
    auto* order = open<orders::Txsd>(main, "CZGH");
    // Index 6 of numbers() is the seventh plan, 李小姐.
    order->openOrder(numbers.at(6));  // 李小姐: the dress 王小姐 holds on one of the same days
    order->DBGridEh1->selectRow(1);  // the conflict of the first line shows in red
    camera.take(QStringLiteral("order"));
    // Both boxes are unticked before the print buttons are clicked.
    order->CheckBox1->setChecked(false);
    order->CheckBox_XP->setChecked(false);
    // Each expectModal is set before its click, because runModal photographs the dialog during the
    // click.
    photographer.expectModal(QStringLiteral("print-preview"));
    order->SpeedButton6->click();
    settle(200);
    photographer.expectModal(QStringLiteral("print-formats"));
    order->SpeedButton4->click();
    settle(200);
    // Index 3 of numbers() is 赵女士, whose return day has passed.
    order->openOrder(numbers.at(3));  // 赵女士: rented, past the return date
    camera.take(QStringLiteral("order-overdue"));
    closeChild(order);
}

void photographAvailability(shell::Tform1& main, Camera& camera) {
    auto* window = open<orders::Tdqcx>(main, "DQCX");
    // Enter in the code box shows that product's calendar.
    window->Edit1->setText(QStringLiteral("HS001"));
    pressEnter(window->Edit1);
    settle(200);
    // Day 3 is the first day both HS001 orders overlap, as plans() sets them up.
    const QDate clash = QDate::currentDate().addDays(3);  // both brides want the dress
    for (int row = 0; row < window->Calendar->rowCount(); ++row)
        for (int column = 0; column < window->Calendar->columnCount(); ++column)
            if (QTableWidgetItem* cell = window->Calendar->item(row, column);
                cell && cell->data(Qt::UserRole).toDate() == clash)
                window->Calendar->setCurrentItem(cell);
    window->Calendar->clearSelection();  // the day's red shows
    camera.take(QStringLiteral("availability"));
    closeChild(window);
}

void photographWindows(shell::Tform1& main, Camera& camera, Photographer& photographer, const QStringList& numbers) {
    // The main window is shown only here, after the shop and the login picture.
    main.showMaximized();
    camera.take(QStringLiteral("main"));
    main.runCommand(QStringLiteral("XT_MM"));
    camera.take(QStringLiteral("password"));
    // Whatever window became active after "XT_MM" is closed, unless that window is the main window
    // itself.
    if (QWidget* password = QApplication::activeWindow(); password && password != &main)
        password->close();
    // Each of these windows is opened, photographed and closed before the next command.
    for (const auto& [command, picture] : {std::pair{"JC_GSXX", "company"}, {"JC_SPLB", "categories"},
                                           {"JC_YG", "employees"}, {"JC_SP", "products"}}) {
        main.runCommand(QString::fromLatin1(command));
        camera.take(QString::fromLatin1(picture));
        closeChild(main.childWindow(QString::fromLatin1(command)));
    }
    photographOrders(main, camera, photographer, numbers);
    for (const auto& [command, picture] : {std::pair{"YYTX", "reminders-reservation"}, {"DQTX", "reminders-due"}}) {
        // Both reminder lists open as reports::QueryWindow.
        auto* window = open<reports::QueryWindow>(main, command);
        window->SpeedButton1->click();
        camera.take(QString::fromLatin1(picture));
        closeChild(window);
    }
    photographAvailability(main, camera);
    photographQuery<reports::DateRangeQuery>(main, camera, "XSDCX", QStringLiteral("order-query"));
    photographQuery<reports::Tbblr>(main, camera, "CWCX", QStringLiteral("accounts"));
    photographQuery<reports::Tbbxsdmxtj>(main, camera, "CZTB", QStringLiteral("ranking"));
}

int run(QApplication& app, const QString& programDir, const QString& pictures) {
    // The account set is always data/data.mdb under the given program folder.
    const QString accountSet = QDir(programDir).filePath(QStringLiteral("data/data.mdb"));
    // An existing account set is never overwritten; the run ends with exit code 2.
    if (QFile::exists(accountSet)) {
        err << accountSet << " exists: give a fresh copy of the program folder without it\n";
        return 2;
    }
    // mkpath also creates missing parent folders.
    QDir().mkpath(pictures);
    shell::setUpApplication(app);
    // The fresh account set is created before the data module opens it.
    shell::createAccountSet(accountSet, true);
    Camera camera(pictures);
    Photographer photographer(camera);
    // The photographer takes over every box and modal window from here, so none of them waits for
    // an operator.
    ui::setDialogs(&photographer);
    core::TDM_CS dm(programDir);
    dm.openAccountSet();
    // Every order date is an offset from this day.
    ShopBuilder shop(dm, QDate::currentDate());
    shop.build();
    // Stands in for the interactive login: the login window is shown only for its picture, and the
    // operator is set to 001, an administrator.
    const auto login = [&camera](core::TDM_CS& dataModule, QWidget*) {
        shell::Tdl window(dataModule);
        window.show();
        camera.take(QStringLiteral("login"));
        dataModule.OperatorCode = QStringLiteral("001");
        dataModule.OperatorName = QStringLiteral("系统管理员");
        dataModule.OperatorIsAdmin = true;
        return true;
    };
    // Tform1 calls the login lambda while it is constructed, so the login picture is taken here.
    shell::Tform1 main(dm, login);
    shell::createLongLivedWindows(main);
    shell::registerWorkingWindows(main);
    photographWindows(main, camera, photographer, shop.numbers());
    // Cleared before photographer is destroyed at the end of run.
    ui::setDialogs(nullptr);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Exactly two arguments, or exit code 2 with the usage.
    if (argc != 3) {
        err << "usage: take-screenshots <program folder> <picture folder>\n";
        return 2;
    }
    try {
        return run(app, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const sql::Error& error) {
        err << error.message() << "\n";
        return 1;
    }
}
