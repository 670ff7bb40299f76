/*
 * Builds the main window's child windows and ties them back to it. registerWorkingWindows maps
 * each command name to a factory, and the frame calls that factory with itself.
 * createLongLivedWindows hands over the tool windows made once at start-up. Every factory gets the
 * frame's data module, and the company window and the order lists also get connections back to the
 * frame. An order list reaches the order window only through the frame, by running "CZGH" and then
 * looking up the child under that name, so that name must stay the one makeOrderWindow is
 * registered under.
 */
#include "shell/ProgramWindows.h"

#include "core/DataModule.h"
#include "masterdata/CategoriesWindow.h"
#include "masterdata/CompanyWindow.h"
#include "masterdata/EmployeesWindow.h"
#include "masterdata/PictureWindow.h"
#include "masterdata/ProductsWindow.h"
#include "masterdata/SqlToolWindow.h"
#include "orders/AvailabilityWindow.h"
#include "orders/OrderWindow.h"
#include "orders/PrintFormatsWindow.h"
#include "reports/AccountsSummaryWindow.h"
#include "reports/SalesRankingWindow.h"
#include "reports/OperationLogWindow.h"
#include "reports/OrderQueryWindows.h"
#include "reports/ReminderWindows.h"
#include "shell/InitialiseWindow.h"
#include "shell/MainWindow.h"
#include "shell/UpgradeWindow.h"

namespace shell {
namespace {

// A factory for a window that needs nothing but the data module and has no link back to the frame.
template <typename Window>
Tform1::ChildWindowFactory plainWindow() {
    // The lambda captures nothing, so it stays valid however long the frame keeps the factory.
    return [](Tform1& frame) -> QWidget* { return new Window(frame.dataModule()); };
}

// The company window hands its name and picture to the frame when it closes.
QWidget* companyWindow(Tform1& frame) {
    // Every call builds a new window, and its two connections go with it.
    auto* window = new masterdata::TBM_GSXX(frame.dataModule());
    // The frame is the receiver, so these connections end when the frame is destroyed.
    QObject::connect(window, &masterdata::TBM_GSXX::companyNameChanged, &frame, &Tform1::setCompanyName);
    // The lambda forwards only the file to setBackgroundPicture; the frame as context keeps the
    // captured reference from outliving it.
    QObject::connect(window, &masterdata::TBM_GSXX::backgroundPictureChanged, &frame,
                     [&frame](const QString& file) { frame.setBackgroundPicture(file); });
    return window;
}

// The order a list asks for opens in the order window.
void openOrderInOrderWindow(Tform1& frame, const QString& number) {
    // Running the command opens or brings up the order window first, so the lookup below finds it
    // under the same name.
    frame.runCommand(QStringLiteral("CZGH"));
    // qobject_cast gives null when no child is registered under "CZGH" or it is not a Txsd, and
    // then the request is dropped.
    if (auto* order = qobject_cast<orders::Txsd*>(frame.childWindow(QStringLiteral("CZGH"))))
        order->openOrder(number);
}

// A list of orders opens the order of a double-clicked row in the order window.
template <typename Window>
Tform1::ChildWindowFactory orderListWindow() {
    // Each order list gets its own window and its own connection, made when the frame calls the
    // factory.
    return [](Tform1& frame) -> QWidget* {
        auto* window = new Window(frame.dataModule());
        // Window must declare an orderRequested(QString) signal, or this instantiation does not
        // compile.
        QObject::connect(window, &Window::orderRequested, &frame,
                         [&frame](const QString& number) { openOrderInOrderWindow(frame, number); });
        return window;
    };
}

} // namespace

// Window creation goes through Txsd::create rather than new, with the picture link added
// afterwards.
orders::Txsd* makeOrderWindow(core::TDM_CS& dm) {
    orders::Txsd* window = orders::Txsd::create(dm);
    // The window is also the connection's context, so the link goes when the window does; dm is
    // captured by reference and must outlive it.
    QObject::connect(window, &orders::Txsd::pictureWindowRequested, window,
                     [&dm](const QString& code) { masterdata::TBM_TP::instance(dm).showFor(code); });
    return window;
}

// The tool windows are registered under their class names, and the main window shows each one on
// that command.
void createLongLivedWindows(Tform1& mainWindow) {
    core::TDM_CS& dm = mainWindow.dataModule();
    // The SQL tool and the picture window come from their instance() accessors, while Tup and TCSH
    // are built new here.
    mainWindow.addToolWindow(QStringLiteral("TSQL_YJ"), &masterdata::TSQL_YJ::instance(dm));
    mainWindow.addToolWindow(QStringLiteral("Tup"), new Tup(dm));
    mainWindow.addToolWindow(QStringLiteral("TCSH"), new TCSH(dm));
    mainWindow.addToolWindow(QStringLiteral("TBM_TP"), &masterdata::TBM_TP::instance(dm));
    dm.window<orders::TGG_DJ>();  // run by the design buttons of the order and query windows
}

// The factories are only stored here; the frame calls one when its command runs.
void registerWorkingWindows(Tform1& mainWindow) {
    // The order window's factory wraps makeOrderWindow, so a window opened from the menu also gets
    // the picture link.
    mainWindow.registerChildWindow(QStringLiteral("CZGH"), [](Tform1& frame) -> QWidget* {
        return makeOrderWindow(frame.dataModule());
    });
    mainWindow.registerChildWindow(QStringLiteral("JC_GSXX"), companyWindow);
    mainWindow.registerChildWindow(QStringLiteral("JC_YG"), plainWindow<masterdata::TBM_YG>());
    mainWindow.registerChildWindow(QStringLiteral("JC_SPLB"), plainWindow<masterdata::TBM_SPLB>());
    mainWindow.registerChildWindow(QStringLiteral("JC_SP"), plainWindow<masterdata::TFormSP>());
    mainWindow.registerChildWindow(QStringLiteral("CZTB"), plainWindow<reports::Tbbxsdmxtj>());
    mainWindow.registerChildWindow(QStringLiteral("CWCX"), plainWindow<reports::Tbblr>());
    // The query and reminder lists, as well as the log, open a double-clicked order in the "CZGH"
    // window.
    mainWindow.registerChildWindow(QStringLiteral("XSDCX"), orderListWindow<reports::Tbbxsd>());
    mainWindow.registerChildWindow(QStringLiteral("MXCX"), orderListWindow<reports::Tbbxsdmx>());
    mainWindow.registerChildWindow(QStringLiteral("YYTX"), orderListWindow<reports::Tbbxsdyy>());
    mainWindow.registerChildWindow(QStringLiteral("DQTX"), orderListWindow<reports::Tbbxsdbj>());
    mainWindow.registerChildWindow(QStringLiteral("DQCX"), orderListWindow<orders::Tdqcx>());
    mainWindow.registerChildWindow(QStringLiteral("XT_RZ"), orderListWindow<reports::TCZRZ>());
}

} // namespace shell
