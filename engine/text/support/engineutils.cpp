/*
 * Counts nested wait cursors, pumps pending events for long loops and hosts a frame in a modal
 * OK/Cancel dialog. SafeProcessMessages lists its client while the events run and
 * UnregisterMessageClient takes it off, so a missing entry afterwards tells the pump that its
 * caller has gone. The count, the client list and the quit watcher are shared by the whole process
 * without locks, so these calls belong on the GUI thread. ShowFrameModal gets its dialog from
 * CreateFrameHost, and the dialog's done() lets the frame veto OK.
 */
#include "engine/text/support/engineutils.h"

#include "platform/core/collection.h"
#include "platform/gui/graphics.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

int WaitDepth = 0;

// The frame host: closing with OK first asks the frame's CloseQuery() when it has one, so a
// frame can refuse what it cannot take (a key mapping with a duplicate key stroke).
class TFrameHostDialog : public QDialog
{
public:
    TFrameHostDialog(QWidget *Parent, QWidget *Frame) : QDialog(Parent), FFrame(Frame) {}

    void done(int Result) override
    {
        // QDialog's accept() and reject() both end in done(), so this one override covers the
        // buttons, Enter and Esc. A rejected result skips the question: a frame cannot block
        // Cancel.
        if (Result == QDialog::Accepted && FFrame
            && FFrame->metaObject()->indexOfMethod("CloseQuery()") >= 0) {
            // Stays true when the invocation fails, for instance because CloseQuery() returns
            // another type than bool, so the dialog can still close.
            bool canClose = true;
            QMetaObject::invokeMethod(
                FFrame, "CloseQuery", Qt::DirectConnection, Q_RETURN_ARG(bool, canClose));
            if (!canClose)
                return;
        }
        QDialog::done(Result);
    }

private:
    // Becomes null if the frame is destroyed first; done() then closes without asking.
    QPointer<QWidget> FFrame;
};

std::vector<const void *> &LiveItems()
{
    // One entry per pump call under way, so nested calls with the same client list it more than
    // once.
    static std::vector<const void *> items;
    return items;
}

// Notices a quit request even while only pending events are processed.
class TQuitWatcher : public QObject
{
public:
    bool Quitting = false;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Quit)
            Quitting = true;
        // The base answer is false, so the quit event still reaches its receiver.
        return QObject::eventFilter(Watched, Event);
    }
};

TQuitWatcher *QuitWatcher()
{
    static QPointer<TQuitWatcher> watcher;
    // The application object owns the watcher; when it goes, the QPointer turns null and a later
    // application gets a new watcher.
    if (!watcher && QCoreApplication::instance()) {
        watcher = new TQuitWatcher;
        watcher->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, watcher,
            [] { QuitWatcher()->Quitting = true; });
    }
    return watcher;
}

constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

} // namespace

void BeginWaitCursor()
{
    // Only the step from 0 to 1 sets the cursor. Without a GUI application the depth is still
    // counted, which keeps Begin and End paired.
    if (WaitDepth == 0 && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++WaitDepth;
}

void EndWaitCursor()
{
    // An unmatched End must not take the depth below 0, or the next Begin would not see 0 and
    // would show no hourglass.
    if (WaitDepth <= 0)
        return;
    if (--WaitDepth == 0 && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

int WaitCursorDepth()
{
    return WaitDepth;
}

int SafeProcessMessages(const void *Item)
{
    auto &items = LiveItems();
    items.push_back(Item);
    // Fetched before the events run: a watcher installed afterwards would miss a quit handled in
    // this very call.
    TQuitWatcher *watcher = QuitWatcher();
    bool alive = false;
    try {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } catch (...) {
        auto it = std::find(items.rbegin(), items.rend(), Item);
        if (it != items.rend())
            items.erase(std::next(it).base());
        throw;
    }
    // Searching from the back removes this call's own entry and leaves those of outer calls. For
    // {A, B, A}, next(it).base() points at index 2, the last A, whereas it.base() would be one
    // past it.
    auto it = std::find(items.rbegin(), items.rend(), Item);
    if (it != items.rend()) {
        alive = true;
        items.erase(std::next(it).base());
    }
    // Tested before quitting, because a caller whose object is gone must not touch its members,
    // whatever else happened.
    if (!alive)
        return 2;
    if (QCoreApplication::closingDown() || (watcher && watcher->Quitting))
        return 1;
    return 0;
}

void UnregisterMessageClient(const void *Item)
{
    auto &items = LiveItems();
    // Drops each entry of Item, so with nested pumps the inner and the outer call both answer 2.
    items.erase(std::remove(items.begin(), items.end(), Item), items.end());
}

QWidget *CreateFrameHost(QWidget *Frame, const QString &Caption, int HelpContext)
{
    auto *form = new TFrameHostDialog(QApplication::activeWindow(), Frame);
    form->setWindowTitle(Caption);
    form->setProperty("HelpContext", HelpContext);
    form->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QSize frameSize = Frame->size();
    const int width = frameSize.width();
    // A 300x200 frame gives a 300x240 dialog with buttons at y 207 to 232, Cancel at x 217 and OK
    // at x 134.
    const int height = frameSize.height() + 40;
    form->setFixedSize(width, height);
    Frame->setParent(form);
    Frame->setGeometry(0, 0, width, frameSize.height());
    // setParent() hides a widget, so the frame has to be shown again.
    Frame->setVisible(true);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), form);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setGeometry(width - 8 - ButtonWidth, height - 33, ButtonWidth, ButtonHeight);
    QObject::connect(cancel, &QPushButton::clicked, form, &QDialog::reject);

    auto *ok = new QPushButton(QStringLiteral("OK"), form);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setGeometry(cancel->x() - 8 - ButtonWidth, height - 33, ButtonWidth, ButtonHeight);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, form, &QDialog::accept);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - QPoint(width / 2, height / 2));
    return form;
}

int ShowFrameModal(QWidget *Frame, const QString &Caption, int HelpContext, bool DetachFrame)
{
    std::unique_ptr<QDialog> form(
        static_cast<QDialog *>(CreateFrameHost(Frame, Caption, HelpContext)));
    const int result = form->exec() == QDialog::Accepted ? mrOk : mrCancel;
    // Must come before form is destroyed at the return, since a QWidget deletes its children. The
    // frame comes back hidden and without a parent, for the caller to delete.
    if (DetachFrame) {
        Frame->hide();
        Frame->setParent(nullptr);
    }
    return result;
}

void SetControlEnabledColored(QWidget *Control, bool Enabled)
{
    Control->setEnabled(Enabled);
    QPalette pal = Control->palette();
    const QColor color = ColorToQColor(Enabled ? clWindow : clBtnFace);
    // Set for each colour group, so the disabled state does not fall back to the style's own base
    // colour.
    pal.setColor(QPalette::Active, QPalette::Base, color);
    pal.setColor(QPalette::Inactive, QPalette::Base, color);
    pal.setColor(QPalette::Disabled, QPalette::Base, color);
    Control->setPalette(pal);
    if (!Enabled) {
        const QMetaObject *meta = Control->metaObject();
        // Only the first writable property is emptied. Enabling the control later does not bring
        // the text back.
        for (const char *name : {"text", "plainText", "currentText"}) {
            const int i = meta->indexOfProperty(name);
            if (i >= 0 && meta->property(i).isWritable()) {
                meta->property(i).write(Control, QString());
                break;
            }
        }
    }
}

QObject *GetCollectionOwner(TCollection *Collection)
{
    return Collection ? Collection->GetOwner() : nullptr;
}
