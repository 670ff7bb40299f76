/*
 * Implements the main frame. The constructor runs the login step first and builds the window only
 * when it succeeds. That build covers the menu from the static command tables, the title strip,
 * the side buttons that share the menu actions, the MDI work area and the status-bar clock. Each
 * action goes through runCommand, which checks admin rights and then calls one of the frame's own
 * handlers or opens a child window. Child windows are made by registered factories and kept one
 * per command code. Backup, restore and compact go through AccountSetFiles; restore and compact
 * first close every working window and the company query. On closing, each child is asked, a
 * backup is offered, and the weekday backup is written even when the answer is Cancel.
 */
#include "shell/MainWindow.h"

#include "core/AppInfo.h"
#include "core/DataModule.h"
#include "core/Rights.h"
#include "shell/LoginWindow.h"
#include "shell/PasswordWindow.h"
#include "shell/WindowSupport.h"
#include "text/DateText.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace shell {
namespace {

const QString kDeveloperLine = QStringLiteral("研发单位：禾岚软件工作室   联系QQ：800012345");
const QString kInitialCompanyName = QStringLiteral("超市管理系统");
// The status-bar clock refreshes once a second.
constexpr int kClockIntervalMs = 1000;
constexpr int kLogoSize = 48;

struct MenuDef {
    const char* name;
    const char* caption;
};

struct CommandDef {
    const char* menu;
    const char* code;
    const char* caption;
    bool separatorAfter;
    bool opensChildWindow;
    // Entries written with five values get false here and are open to every operator.
    bool adminOnly = false;  // keeps the account set, the staff or the company
};

const MenuDef kMenus[] = {{"xt", "系统维护"}, {"JC", "基础资料"}, {"YW", "业务管理"}, {"BZ", "帮助"}};

// The table order is the menu order. Commands that open a child window start disabled until
// registerChildWindow supplies their factory.
const CommandDef kCommands[] = {
    {"xt", "XT_CSH", "初始化", false, false, true},
    {"xt", "N3", "软件升级", false, false},
    {"xt", "XT_ZTSJ", "账套升级", true, false, true},
    {"xt", "XT_ZTBF", "账套备份", false, false},
    {"xt", "XT_ZTHF", "账套恢复", false, false, true},
    {"xt", "XT_YSXF", "压缩修复", false, false, true},
    {"xt", "XT_RZ", "操作日志", true, true, true},
    {"xt", "XT_MM", "修改密码", false, false},
    {"xt", "XT_PB", "屏幕保护", false, false},
    {"JC", "JC_GSXX", "公司信息", false, true, true},
    {"JC", "JC_YG", "员工资料", true, true, true},
    {"JC", "JC_SPLB", "商品类别", false, true},
    {"JC", "JC_SP", "商品资料", false, true},
    {"YW", "CZGH", "出租、归还", true, true},
    {"YW", "XSDCX", "单据查询", false, true},
    {"YW", "MXCX", "单据明细", false, true},
    {"YW", "CZTB", "出租汇总图表", false, true},
    {"YW", "YYTX", "预约提醒", false, true},
    {"YW", "DQTX", "到期提醒", false, true},
    {"YW", "DQCX", "档期查询", true, true},
    {"YW", "CWCX", "账务查询", false, true},
    {"BZ", "BZ_TC", "退出", false, false},
};

struct ButtonDef {
    const char* name;
    const char* command;
};

// Each side button reuses the action of the command it names.
const ButtonDef kButtons[] = {{"BitBtn1", "CZGH"},    {"BitBtn2", "XSDCX"}, {"BitBtn3", "YYTX"},
                              {"BitBtn4", "DQTX"},    {"BitBtn5", "XT_ZTBF"}, {"BitBtn6", "XT_PB"},
                              {"BitBtn7", "BZ_TC"}};

// The child window around a working window. It tells the frame when it has closed, so
// that the next command makes a fresh window even before this one is deleted, and it
// closes with the window when the window closes itself (its own exit button).
class ChildFrame : public QMdiSubWindow {
public:
    // Set by openChildWindow to drop this frame from the frame map as soon as the close is
    // accepted.
    std::function<void()> closed;

    // Sends the window a close event without closing anything: its close query.
    bool windowMayClose() {
        // While the guard is set, eventFilter lets the close event through to the window instead
        // of treating it as the window closing itself.
        const ClosingGuard guard(closing_);
        // A new close event starts accepted; the window's close handler can ignore it to refuse.
        QCloseEvent query;
        QCoreApplication::sendEvent(widget(), &query);
        return query.isAccepted();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        {
            // The base close forwards the close to the window, so the guard is needed for the same
            // reason.
            const ClosingGuard guard(closing_);
            QMdiSubWindow::closeEvent(event);
        }
        // Only an accepted close drops the frame from the map; a refused one keeps it.
        if (event->isAccepted() && closed)
            closed();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A close event that reaches the window while the flag is clear came from the window's own
        // close call.
        if (watched == widget() && event->type() == QEvent::Close && !closing_) {
            // The window closes itself: it answers its close query, then the frame closes with it.
            {
                const ClosingGuard guard(closing_);
                // Re-sent with the flag set, so the filter passes it and the window answers its
                // own query.
                QCoreApplication::sendEvent(widget(), event);
            }
            if (event->isAccepted())
                close();
            // Always consumed here; the window closes only through the frame's close below.
            return true;
        }
        return QMdiSubWindow::eventFilter(watched, event);
    }

private:
    struct ClosingGuard {
        // The flag is reset when the scope ends, also when an exception leaves it.
        explicit ClosingGuard(bool& flag) : flag_(flag) { flag_ = true; }
        ~ClosingGuard() { flag_ = false; }
        bool& flag_;
    };
    bool closing_ = false;  // a close event to the window passes to the window itself
};

// A folder or program that does not open is not reported.
Tform1::DesktopActions systemDesktop() {
    // Both actions ignore whether the folder opened or the program started.
    return {
        [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); },
        [](const QString& program, const QStringList& arguments, const QString& workingDir) {
            QProcess::startDetached(program, arguments, workingDir);
        },
    };
}

const CommandDef* commandDef(const QString& code) {
    // Linear search over the table; an unknown code gives nullptr.
    for (const CommandDef& def : kCommands)
        if (code == QLatin1String(def.code))
            return &def;
    return nullptr;
}

bool mayRun(const CommandDef& def, const core::TDM_CS& dm) {
    return !def.adminOnly || dm.OperatorIsAdmin;
}

void plainMessage(QWidget* parent, const QString& text) {
    ui::notify(parent, text, core::kApplicationTitle);
}

} // namespace

Tform1::Tform1(core::TDM_CS& dataModule, QWidget* parent) : Tform1(dataModule, runLoginWindow, parent) {}

Tform1::Tform1(core::TDM_CS& dataModule, const LoginStep& login, QWidget* parent)
    : QMainWindow(parent),
      dm_(dataModule),
      files_(dataModule),
      clock_([] { return QDateTime::currentDateTime(); }),
      desktop_(systemDesktop()) {
    setObjectName(QStringLiteral("Tform1"));
    // When the login step returns false, nothing else is built and closeEvent accepts without
    // asking anything.
    loggedIn_ = login(dm_, this);
    if (!loggedIn_)
        return;
    setWindowTitle(core::kApplicationTitle);
    buildMenu();
    buildTitleStrip();
    buildButtons();
    buildClient();
    buildStatusBar();
    query_gsxx.setConnection(&dm_.ADOConnection1);
    showCompany();
    setWindowTitle(core::kApplicationTitle + core::kVersionText);
    setWindowState(Qt::WindowMaximized);
}

void Tform1::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QHash<QString, QMenu*> menus;
    for (const MenuDef& def : kMenus) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(def.caption));
        menu->setObjectName(QLatin1String(def.name));
        menus.insert(QLatin1String(def.name), menu);
    }
    for (const CommandDef& def : kCommands) {
        const QString code = QLatin1String(def.code);
        // Every command's menu name appears in kMenus, so the lookup always finds a menu.
        QAction* action = menus.value(QLatin1String(def.menu))->addAction(QString::fromUtf8(def.caption));
        action->setObjectName(code);
        // Admin-only commands are off for a non-admin, and child-window commands are off until a
        // factory is registered.
        action->setEnabled(!def.opensChildWindow && mayRun(def, dm_));
        connect(action, &QAction::triggered, this, [this, code] { runCommand(code); });
        commands_.insert(code, action);
        if (def.separatorAfter)
            menus.value(QLatin1String(def.menu))->addSeparator();
    }
    // Codes not in this map go to openChildWindow in runCommand.
    ownCommands_ = {
        {QStringLiteral("XT_CSH"), [this] { XT_CSHClick(); }},   {QStringLiteral("N3"), [this] { N3Click(); }},
        {QStringLiteral("XT_ZTSJ"), [this] { XT_ZTSJClick(); }}, {QStringLiteral("XT_ZTBF"), [this] { XT_ZTBFClick(); }},
        {QStringLiteral("XT_ZTHF"), [this] { XT_ZTHFClick(); }}, {QStringLiteral("XT_YSXF"), [this] { XT_YSXFClick(); }},
        {QStringLiteral("XT_MM"), [this] { XT_MMClick(); }},     {QStringLiteral("XT_PB"), [this] { XT_PBClick(); }},
        {QStringLiteral("BZ_TC"), [this] { BZ_TCClick(); }},
    };
}

void Tform1::buildTitleStrip() {
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Label1 = new QLabel(kInitialCompanyName, Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont font = Label1->font();
    // Double the default point size, in bold.
    font.setPointSizeF(font.pointSizeF() * 2);
    font.setBold(true);
    Label1->setFont(font);
    Image1 = new QToolButton(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("打开软件安装目录"));
    Image1->setToolTip(Image1->accessibleName());
    Image1->setAutoRaise(true);
    Image1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Image1->setIconSize(QSize(kLogoSize, kLogoSize));
    connect(Image1, &QToolButton::clicked, this, &Tform1::Image1Click);
    auto* layout = new QHBoxLayout(Panel2);
    layout->addWidget(Label1, 1);
    layout->addWidget(Image1);
}

void Tform1::buildButtons() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QVBoxLayout(Panel1);
    for (const ButtonDef& def : kButtons) {
        auto* button = new QToolButton(Panel1);
        button->setObjectName(QLatin1String(def.name));
        // Through the shared action, the button follows the command's text and enabled state.
        button->setDefaultAction(commands_.value(QLatin1String(def.command)));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(kLogoSize);
        layout->addWidget(button);
    }
    layout->addStretch();
}

void Tform1::buildClient() {
    MDIClient = new QMdiArea(this);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    // A child of the viewport, lowered and transparent to the mouse, so it sits behind the
    // sub-windows. eventFilter keeps it the size of the viewport.
    Image2 = new QLabel(MDIClient->viewport());
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setAccessibleName(QStringLiteral("背景图片"));
    Image2->setScaledContents(true);
    Image2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image2->lower();
    MDIClient->viewport()->installEventFilter(this);
    setBackgroundPicture(dm_.programPath(QStringLiteral("image.jpg")));

    auto* central = new QWidget(this);
    auto* layout = new QGridLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel2, 0, 0, 1, 2);
    layout->addWidget(Panel1, 1, 0);
    layout->addWidget(MDIClient, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    setCentralWidget(central);
}

void Tform1::buildStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusPanel1 = new QLabel(kDeveloperLine, StatusBar1);
    // Reads the operator name set by the login, once when the bar is built.
    StatusPanel2 = new QLabel(QStringLiteral("操作员：") + dm_.OperatorName, StatusBar1);
    StatusPanel3 = new QLabel(StatusBar1);
    int number = 1;
    for (QLabel* panel : {StatusPanel1, StatusPanel2, StatusPanel3}) {
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(number++));
        StatusBar1->addWidget(panel, 1);
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kClockIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &Tform1::Timer1Timer);
    Timer1->start();
    // Called once now, so the clock shows before the first tick.
    Timer1Timer();
}

// The picture named by BM_GSXX.LOG and the company name; when the picture does not load,
// the default picture stays and so does the initial name. Nothing is reported.
void Tform1::showCompany() {
    try {
        query_gsxx.setCommandText(QStringLiteral("select * from bm_gsxx"));
        query_gsxx.open();
        query_gsxx.first();
        // The LOG value is taken as relative to the program directory. The company name is applied
        // only when that picture loads.
        if (setBackgroundPicture(dm_.programPath(query_gsxx.field(QStringLiteral("LOG")).asString())))
            Label1->setText(query_gsxx.field(QStringLiteral("GSMC")).asString());
    } catch (const sql::Error&) {
        // an unreadable company row leaves the title strip and background as they are
    }
}

bool Tform1::eventFilter(QObject* watched, QEvent* event) {
    // Keeps the background picture covering the viewport on each resize.
    if (MDIClient && watched == MDIClient->viewport() && event->type() == QEvent::Resize)
        Image2->setGeometry(MDIClient->viewport()->rect());
    return QMainWindow::eventFilter(watched, event);
}

QSize Tform1::backgroundSize() const {
    return Image2->size();
}

bool Tform1::setBackgroundPicture(const QString& file) {
    QPixmap picture;
    if (!picture.load(file))
        return false;
    Image2->setPixmap(picture);
    return true;
}

void Tform1::setCompanyName(const QString& name) {
    Label1->setText(name);
}

void Tform1::setClock(Clock clock) {
    clock_ = std::move(clock);
    // Refreshes at once, so the new clock shows without waiting for the timer.
    Timer1Timer();
}

void Tform1::setDesktopActions(DesktopActions actions) {
    desktop_ = std::move(actions);
}

QDate Tform1::today() const {
    // The date comes from the replaceable clock, so the backup names follow it too.
    return clock_().date();
}

void Tform1::Timer1Timer() {
    const QDateTime now = clock_();
    StatusPanel3->setText(text::dateTimeText(now) + QLatin1Char(' ') + text::weekdayName(now.date()));
}

// ---------------------------------------------------------------- commands

QStringList Tform1::childWindowCommands() {
    QStringList codes;
    for (const CommandDef& def : kCommands)
        if (def.opensChildWindow)
            codes << QLatin1String(def.code);
    return codes;
}

QAction* Tform1::command(const QString& code) const {
    return commands_.value(code);
}

// For example, a clerk who reaches the restore command gets allowAdminTask and nothing runs. A
// code with no action returns silently.
void Tform1::runCommand(const QString& code) {
    const QAction* action = command(code);
    if (!action)
        return;
    // A clerk finds an admin's command off; a key or a window that reaches it is told why.
    const CommandDef* def = commandDef(code);
    if (def && !mayRun(*def, dm_)) {
        core::allowAdminTask(this, dm_, QString::fromUtf8(def->caption));
        return;
    }
    // A child-window command with no registered factory is still disabled and does nothing.
    if (!action->isEnabled())
        return;
    if (const auto own = ownCommands_.constFind(code); own != ownCommands_.constEnd())
        own.value()();
    else
        openChildWindow(code);
}

void Tform1::registerChildWindow(const QString& code, ChildWindowFactory factory) {
    // Checked only in debug builds.
    Q_ASSERT(childWindowCommands().contains(code));
    childFactories_.insert(code, std::move(factory));
    const CommandDef* def = commandDef(code);
    if (QAction* action = command(code))
        action->setEnabled(!def || mayRun(*def, dm_));
}

QWidget* Tform1::childWindow(const QString& code) const {
    const QPointer<QMdiSubWindow> frame = childWindows_.value(code);
    // The QPointer becomes null once the frame is deleted, so a closed window gives nullptr.
    return frame ? frame->widget() : nullptr;
}

QWidget* Tform1::openChildWindow(const QString& code) {
    QPointer<QMdiSubWindow> frame = childWindows_.value(code);
    if (!frame) {
        const auto factory = childFactories_.constFind(code);
        if (factory == childFactories_.constEnd())
            return nullptr;
        auto* child = new ChildFrame;
        // The frame is deleted when closed; the closed callback removes it from the map before
        // that, so the next command builds a fresh window.
        child->setAttribute(Qt::WA_DeleteOnClose);
        QWidget* window = factory.value()(*this);
        // The size the window asked for when it was made, else the one its content needs.
        const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
        child->setWidget(window);
        child->closed = [this, code] { childWindows_.remove(code); };
        MDIClient->addSubWindow(child);
        // For example, a window wanting 600x400 with a border of 4 and a title of 24 needs
        // 608x428. In an 800x400 viewport it is cut to 608x400.
        child->resize((wanted + frameAround(child)).boundedTo(MDIClient->viewport()->size()));
        childWindows_.insert(code, child);
        frame = child;
    }
    frame->show();
    keepInWorkArea(frame);
    frame->widget()->show();
    MDIClient->setActiveSubWindow(frame);
    frame->raise();
    return frame->widget();
}

// What the frame of a working window adds around the window: its borders and title bar.
QSize Tform1::frameAround(const QMdiSubWindow* frame) {
    const QStyle* style = frame->style();
    QStyleOptionTitleBar title;
    title.initFrom(frame);
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
    // The width gains a border on each side; the height gains the title bar plus one border.
    return {2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, &title, frame) + border};
}

// A window placed beyond the work area's right or bottom edge (the area places new
// windows one below the other) moves back inside it.
void Tform1::keepInWorkArea(QMdiSubWindow* frame) {
    const QSize area = MDIClient->viewport()->size();
    QPoint topLeft = frame->pos();
    // For example, a 300-wide frame at x 650 in an 800-wide area moves to 500. max(0, ...) keeps
    // the bounds ordered, as std::clamp requires, when the frame is wider than the area.
    topLeft.setX(std::clamp(topLeft.x(), 0, std::max(0, area.width() - frame->width())));
    topLeft.setY(std::clamp(topLeft.y(), 0, std::max(0, area.height() - frame->height())));
    frame->move(topLeft);
}

void Tform1::addToolWindow(const QString& className, QWidget* window) {
    // Reparented as a separate top-level window owned by the frame, and hidden until
    // showToolWindow.
    window->setParent(this, window->windowFlags() | Qt::Window);
    window->hide();
    // Registered in the data module by class name; showToolWindow does nothing for a name never
    // registered.
    dm_.registerWindow(className, window);
}

QWidget* Tform1::toolWindow(const QString& className) const {
    return dm_.registeredWindow(className);
}

void Tform1::showToolWindow(const QString& className) {
    if (QWidget* window = toolWindow(className)) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void Tform1::XT_CSHClick() {
    showToolWindow(QStringLiteral("TCSH"));
}

void Tform1::XT_ZTSJClick() {
    showToolWindow(QStringLiteral("Tup"));
}

void Tform1::XT_MMClick() {
    // Made on first use and then reused, so there is only one password window.
    if (!passwordWindow_)
        passwordWindow_ = new Tggmm(dm_, this);
    passwordWindow_->show();
    passwordWindow_->raise();
    passwordWindow_->activateWindow();
}

void Tform1::Image1Click() {
    desktop_.openFolder(dm_.programDir());
}

void Tform1::XT_PBClick() {
    desktop_.startProgram(QStringLiteral("xdg-screensaver"), {QStringLiteral("activate")}, dm_.programDir());
}

void Tform1::N3Click() {
    if (ui::ask(this, QStringLiteral("提示"), QStringLiteral("升级前需要先退出软件，是否现在退出？"), ui::Icon::Information,
                ui::Button::Yes | ui::Button::No, ui::Button::Yes)
        != ui::Button::Yes)
        return;
    // The frame's close request runs first, with its close query, before the updater is started.
    close();
    desktop_.startProgram(dm_.programPath(QStringLiteral("UPDate")), {}, dm_.programDir());
}

void Tform1::BZ_TCClick() {
    close();
}

// ---------------------------------------------------------------- backup, restore, compact

void Tform1::XT_ZTBFClick() {
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Save;
    request.parent = this;
    request.filter = QStringLiteral("保存为 (*.bak)|*.*");
    request.directory = backupFolderForDialog();
    // The dialog proposes the day as its file name.
    request.proposedName = proposedBackupName(today());
    const QString chosen = ui::dialogs().chooseFile(request);
    if (chosen.isEmpty())
        return;
    try {
        // The chosen name always gets ".bak" appended.
        files_.backupTo(requestedBackupPath(chosen));
        plainMessage(this, QStringLiteral("备份成功！"));
    } catch (const sql::Error&) {
        plainMessage(this, QStringLiteral("备份失败，请重试！"));
    }
}

void Tform1::XT_ZTHFClick() {
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Open;
    request.parent = this;
    request.filter = QStringLiteral("打开 (*.bak)|*.*");
    request.directory = backupFolderForDialog();
    const QString chosen = ui::dialogs().chooseFile(request);
    if (chosen.isEmpty())
        return;
    // A file that cannot be restored is refused before anything else happens.
    if (const std::optional<AccountSetFiles::Restore> refusal = files_.refusalOf(chosen)) {
        showRestoreResult(*refusal);
        return;
    }
    // Open windows hold rows of the account set being replaced: they close first, each
    // with its own question about unsaved work.
    if (!closeWorkingWindows()) {
        plainMessage(this, QStringLiteral("还有窗口没有关闭，帐套没有恢复！"));
        return;
    }
    // Closed so that the frame holds no rows of the account set being replaced.
    query_gsxx.close();
    // The current time from the clock names the safety copy of the previous account set.
    showRestoreResult(files_.restoreFrom(chosen, clock_()));
}

void Tform1::showRestoreResult(const AccountSetFiles::Restore& restore) {
    switch (restore.result) {
    case AccountSetFiles::RestoreResult::Restored:
        plainMessage(this, QStringLiteral("成功恢复数据！"));
        break;
    case AccountSetFiles::RestoreResult::CopyFailed:
        plainMessage(this, QStringLiteral("恢复失败，请重试!"));
        break;
    case AccountSetFiles::RestoreResult::NotAnAccountSet:
        plainMessage(this, QStringLiteral("恢复失败：所选文件不是帐套，当前帐套没有改变！"));
        break;
    case AccountSetFiles::RestoreResult::PutBack:
        plainMessage(this, QStringLiteral("恢复失败：恢复的帐套无法打开，已换回恢复前的帐套！\n原因：") + restore.detail);
        break;
    case AccountSetFiles::RestoreResult::Unopened:
        plainMessage(this, QStringLiteral("恢复失败：帐套无法打开，恢复前的帐套保存在 %1\n原因：%2")
                               .arg(QDir::toNativeSeparators(restore.safetyCopy), restore.detail));
        break;
    }
}

void Tform1::XT_YSXFClick() {
    if (ui::ask(this, QStringLiteral("提示"), QStringLiteral("您确信要压缩、修复帐套吗？"), ui::Icon::Question,
                ui::Button::Yes | ui::Button::No, ui::Button::No)
        != ui::Button::Yes)
        return;
    if (!closeWorkingWindows()) {
        plainMessage(this, QStringLiteral("还有窗口没有关闭，帐套没有压缩修复！"));
        return;
    }
    query_gsxx.close();
    // The failure is captured inside the busy block, so the cursor is back before the message
    // shows.
    QString failure;
    {
        ui::BusyCursor busy;
        try {
            files_.compact();
        } catch (const sql::Error& error) {
            failure = error.message();
        }
    }
    if (failure.isEmpty())
        ui::notify(this, QStringLiteral("帐套压缩修复成功！"));
    else
        ui::warn(this, QStringLiteral("帐套压缩修复失败，原因：") + failure, QStringLiteral("提示："));
}

// The Backup folder, made when it is missing, so that a backup saved where the dialog
// starts is where the restore looks.
// When it cannot be made, the dialog starts where the system puts it and the copy
// reports what fails.
QString Tform1::backupFolderForDialog() {
    // The result is ignored; backupFolder is returned either way.
    files_.makeBackupFolder();
    return files_.backupFolder();
}

bool Tform1::closeWorkingWindows() {
    // Stops at the first window that refuses; windows closed before it stay closed.
    for (QMdiSubWindow* frame : MDIClient->subWindowList())
        if (!frame->close())
            return false;
    return true;
}

// ---------------------------------------------------------------- closing

void Tform1::closeEvent(QCloseEvent* event) {
    // Without a login there is nothing to ask or back up.
    event->setAccepted(!loggedIn_ || FormCloseQuery());
}

bool Tform1::childWindowsAgreeToClose() {
    for (QMdiSubWindow* frame : MDIClient->subWindowList()) {
        // Only frames made by openChildWindow are asked, and asking closes nothing.
        auto* child = dynamic_cast<ChildFrame*>(frame);
        if (child && child->widget() && !child->windowMayClose())
            return false;
    }
    return true;
}

bool Tform1::FormCloseQuery() {
    if (!childWindowsAgreeToClose())
        return false;
    const ui::Button answer =
        ui::ask(this, QStringLiteral("提示"), QStringLiteral("退出时备份数据吗（是-备份；否-不备份；取消-不退出）？"),
                ui::Icon::Information, ui::Button::Yes | ui::Button::No | ui::Button::Cancel, ui::Button::Yes);
    // Yes also backs up to the company's folder. No skips that backup, and Cancel keeps the
    // program running, yet the weekday backup is written in all three cases.
    if (answer == ui::Button::Yes)
        backUpOnExit();
    backUpWeekday();
    return answer != ui::Button::Cancel;
}

// Reads BF afresh: the company window may have changed it since the frame was made.
void Tform1::backUpOnExit() {
    QString folder;
    try {
        // Closed and reopened to read BF afresh.
        query_gsxx.close();
        query_gsxx.open();
        query_gsxx.first();
        folder = query_gsxx.field(QStringLiteral("BF")).asString();
    } catch (const sql::Error&) {
        plainMessage(this, QStringLiteral("备份失败！"));
        return;
    }
    const ExitBackupTarget target = exitBackupTarget(folder, dm_.programDir(), today());
    // The fallback is reported first, and the backup still goes to the Backup folder.
    if (target.fellBack)
        plainMessage(this, QStringLiteral("备份路径错，自动备份到软件安装目录下面\"backup\""));
    try {
        files_.backupTo(target.path);
    } catch (const sql::Error&) {
        plainMessage(this, QStringLiteral("备份失败！"));
    }
}

void Tform1::backUpWeekday() {
    try {
        // Each weekday has one file, which is replaced by the next backup on the same weekday.
        files_.backupTo(weekdayBackupPath(dm_.programDir(), today()));
    } catch (const sql::Error&) {
        plainMessage(this, QStringLiteral("备份失败，请重试！"));
    }
}

} // namespace shell
