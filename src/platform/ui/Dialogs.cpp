/*
 * Routes every message box, file dialog and modal run through one DialogService: the one given to
 * setDialogs, or otherwise a static service that uses Qt dialogs. The inform, warn, fail and
 * notify helpers build a request and go through ask, so an installed service sees each of them.
 * makeMessageBox adds the requested buttons in the fixed order Yes, No, Ok, Cancel. It tags each
 * button with its Button value so the answer can be read back from the clicked button, and it
 * widens the box for its caption.
 */
#include "ui/Dialogs.h"

#include "ui/ScreenFit.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace ui {
namespace {

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    // Icon::None, and any value outside the enum, give a box with no icon.
    return QMessageBox::NoIcon;
}

struct ButtonText {
    Button button;
    QMessageBox::ButtonRole role;
    const char* text;
};

const ButtonText kButtons[] = {
    {Button::Yes, QMessageBox::YesRole, "是(&Y)"},
    {Button::No, QMessageBox::NoRole, "否(&N)"},
    {Button::Ok, QMessageBox::AcceptRole, "确定"},
    {Button::Cancel, QMessageBox::RejectRole, "取消"},
};

// Property under which each pushed button carries its Button value as an int.
const char* const kButtonProperty = "uiButton";

// The title bar shows the whole caption only when the box is that wide: a short text
// under the program's long title would cut the title.
void makeRoomForTheCaption(QMessageBox& box, const QString& caption) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // The spacer fills a new bottom row across every column, with zero height and a fixed vertical
    // policy, so it adds width only.
    grid->addItem(new QSpacerItem(captionWidth(&box, caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

class QtDialogService : public DialogService {
public:
    Button message(const MessageRequest& request) override {
        const std::unique_ptr<QMessageBox> box = makeMessageBox(request);
        box->exec();
        if (QAbstractButton* clicked = box->clickedButton())
            return Button(clicked->property(kButtonProperty).toInt());
        const QList<QAbstractButton*> buttons = box->buttons();
        return buttons.size() == 1 ? Button(buttons.first()->property(kButtonProperty).toInt()) : Button::Cancel;
    }

    QString chooseFile(const FileRequest& request) override {
        QFileDialog dialog(request.parent, request.caption, request.directory);
        switch (request.kind) {
        case FileRequest::Kind::Open:
        case FileRequest::Kind::Picture:
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileRequest::Kind::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        case FileRequest::Kind::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        }
        if (!request.filter.isEmpty())
            dialog.setNameFilter(qtNameFilters(request.filter));
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.proposedName.isEmpty())
            dialog.selectFile(request.proposedName);
        // Cancelling, or accepting with no file selected, gives an empty string.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    int runModal(QDialog& dialog) override { return dialog.exec(); }
};

QtDialogService& realService() {
    static QtDialogService service;
    return service;
}

// Null until setDialogs installs a service; setDialogs(nullptr) returns to the Qt service. The
// installed service is not owned here and must outlive its use.
DialogService* installed = nullptr;

} // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& request) {
    auto box = std::make_unique<QMessageBox>(qtIcon(request.icon), request.caption, request.text,
                                             QMessageBox::NoButton, request.parent);
    for (const ButtonText& b : kButtons) {
        if (!request.buttons.testFlag(b.button))
            continue;
        QPushButton* pushButton = box->addButton(QString::fromUtf8(b.text), b.role);
        pushButton->setProperty(kButtonProperty, int(b.button));
        // A default that is not among the requested buttons leaves the default choice to the box.
        if (b.button == request.defaultButton)
            box->setDefaultButton(pushButton);
    }
    makeRoomForTheCaption(*box, request.caption);
    return box;
}

DialogService& dialogs() {
    return installed ? *installed : realService();
}

void setDialogs(DialogService* service) {
    installed = service;
}

FileRequest saveFileRequest(QWidget* parent, const QString& caption, const QString& filter,
                            const QString& defaultSuffix, const QString& proposedName) {
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.parent = parent;
    request.caption = caption;
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    request.proposedName = proposedName;
    return request;
}

int runModal(QDialog& dialog) {
    return dialogs().runModal(dialog);
}

Button ask(QWidget* parent, const QString& caption, const QString& text, Icon icon, Buttons buttons,
           Button defaultButton) {
    // The braces fill MessageRequest in the order parent, caption, text, icon, buttons, default
    // button.
    return dialogs().message({parent, caption, text, icon, buttons, defaultButton});
}

void inform(QWidget* parent, const QString& text, const QString& caption) {
    ask(parent, caption, text, Icon::Information, Button::Ok, Button::Ok);
}

void warn(QWidget* parent, const QString& text, const QString& caption) {
    ask(parent, caption, text, Icon::Warning, Button::Ok, Button::Ok);
}

void fail(QWidget* parent, const QString& text, const QString& caption) {
    ask(parent, caption, text, Icon::Critical, Button::Ok, Button::Ok);
}

void notify(QWidget* parent, const QString& text, const QString& caption) {
    ask(parent, caption, text, Icon::None, Button::Ok, Button::Ok);
}

QString qtNameFilters(const QString& desktopFilter) {
    const QStringList parts = desktopFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts pair up as description then patterns, and an odd trailing part is dropped. Example:
    // "Text|*.txt;*.csv|All|*.*" gives "Text (*.txt *.csv);;All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace ui
