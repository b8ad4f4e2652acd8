/*
 * Saves a component as UTF-8 text and loads it back, with read errors put to the user or to an
 * installed answerer. The file variants wrap the stream variants, which do the conversion through
 * WriteComponentText and through ParseComponentText with TComponentReader. During a load a guard
 * holds the component's own name fixed and raises a depth count shared by all loadable components,
 * which SetName consults to resolve name clashes. The answerer, the lexer error reporter and that
 * count are process-wide and have no locking.
 */
#include "engine/text/textform/loadablecomponent.h"

#include "platform/core/savefile.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A static inside a function is built on first use, so an answerer can be installed even while
// other files' statics are still being initialized.
TReadErrorAnswerer &Answerer()
{
    static TReadErrorAnswerer answerer;
    return answerer;
}

TLexerErrorReporter &LexerReporter()
{
    static TLexerErrorReporter reporter;
    return reporter;
}

// Nested loads (a library's lexers) keep the flag up until the outermost load ends.
int LoadingDepth = 0;

// Marks a load for exactly as long as its scope lasts, also when reading throws. It keeps a
// reference to the component's flag, so the component must outlive it.
class TLoadingGuard
{
public:
    explicit TLoadingGuard(bool &SkipNewName) : FSkip(SkipNewName)
    {
        FSkip = true;
        ++LoadingDepth;
    }
    ~TLoadingGuard()
    {
        FSkip = false;
        --LoadingDepth;
    }
    TLoadingGuard(const TLoadingGuard &) = delete;
    TLoadingGuard &operator=(const TLoadingGuard &) = delete;

private:
    bool &FSkip;
};

TReadErrorAnswer MessageBoxAnswer(const QString &Question)
{
    // Widgets need a QApplication. Without one nobody can be asked, and the answer is No.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return raNo;
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), Question);
    QPushButton *yes = box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    QPushButton *all = box.addButton(QStringLiteral("All"), QMessageBox::YesRole);
    box.setDefaultButton(yes);
    // Escape or closing the box counts as No, so dismissing the question never ignores an error.
    box.setEscapeButton(no);
    box.exec();
    if (box.clickedButton() == yes)
        return raYes;
    if (box.clickedButton() == all)
        return raAll;
    return raNo;
}

} // namespace

void SetReadErrorAnswerer(TReadErrorAnswerer A)
{
    Answerer() = std::move(A);
}

TReadErrorAnswer AskReadError(const QString &Question)
{
    return Answerer() ? Answerer()(Question) : MessageBoxAnswer(Question);
}

bool ComponentsLoading()
{
    return LoadingDepth > 0;
}

TLoadableComponent::TLoadableComponent(TComponent *AOwner) : TComponent(AOwner) {}

TLoadableComponent::~TLoadableComponent() = default;

void TLoadableComponent::SetName(const QString &NewName)
{
    // The name stored in the text must not replace the one this component already has, so it is
    // dropped without an error.
    if (FSkipNewName)
        return;
    if (ComponentsLoading() && Owner() && !NewName.isEmpty()) {
        TComponent *holder = Owner()->FindComponent(NewName);
        if (holder && holder != this) {
            // For a class TLexer the base is "Lexer", and the loop tries "Lexer1", "Lexer2" and so
            // on until the owner has no such component. Finding this component itself under the
            // name is no clash.
            const QString base = ClassName().mid(1);
            for (int n = 1;; ++n) {
                const QString candidate = base + QString::number(n);
                if (!Owner()->FindComponent(candidate)) {
                    TComponent::SetName(candidate);
                    return;
                }
            }
        }
    }
    TComponent::SetName(NewName);
}

void TLoadableComponent::OnReadError(TComponentReader *, const QString &Message, bool &Handled)
{
    // Once All has been answered, later errors of the same load pass without a question.
    if (FIgnoreAll) {
        Handled = true;
        return;
    }
    switch (AskReadError(Message + QStringLiteral("\nIgnore this error?"))) {
    case raYes:
        Handled = true;
        break;
    case raAll:
        FIgnoreAll = true;
        Handled = true;
        break;
    case raNo:
        Handled = false;
        break;
    }
}

void TLoadableComponent::SaveToFile(const QString &FileName)
{
    QString error;
    const bool saved = SaveFileSafely(
        FileName,
        [this](QIODevice &file) {
            SaveToStream(file);
            return true;
        },
        &error);
    if (!saved)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
    // Reached only after a successful save, so a failed one leaves the previous file name in
    // place.
    FFileName = FileName;
}

void TLoadableComponent::SaveToStream(QIODevice &Stream)
{
    FSaving = true;
    // Clears the flag on every way out, including an exception from the writer or the short-write
    // check below.
    struct TReset
    {
        bool &Flag;
        ~TReset() { Flag = false; }
    } reset {FSaving};
    const QByteArray bytes = WriteComponentText(this).toUtf8();
    if (Stream.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Stream write error"));
}

void TLoadableComponent::LoadFromFile(const QString &FileName)
{
    // Set before the file is opened, so FileName() already gives the new name during the load and
    // keeps it if opening fails.
    FFileName = FileName;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    LoadFromStream(file);
}

void TLoadableComponent::LoadFromResourceName(const QString &ResName)
{
    // QFile opens ":/" resource paths like ordinary files, so no separate reading code is needed.
    LoadFromFile(ResName);
}

void TLoadableComponent::LoadFromStream(QIODevice &Stream)
{
    TLoadingGuard guard(FSkipNewName);
    // An All given in an earlier load must not silence this one.
    FIgnoreAll = false;
    QByteArray bytes;
    for (;;) {
        const QByteArray chunk = Stream.read(1 << 20);
        if (chunk.isEmpty())
            break;
        // Checked before appending, so the buffer never grows past the limit. With chunks of at
        // most 1 MiB, exactly 256 MiB passes and one byte more throws.
        if (bytes.size() + chunk.size() > MaxComponentTextSize)
            throw EReadError(QStringLiteral("Text form too large"));
        bytes += chunk;
    }
    // The whole text is parsed before the reader starts on this component, so a syntax error
    // throws before any property is set.
    const TTextObject node = ParseComponentText(DecodeComponentText(bytes));
    TComponentReader reader;
    // Routes the reader's errors to the virtual OnReadError, so a subclass can decide differently.
    // An error left unhandled there returns false.
    reader.SetOnError([this, &reader](const QString &Message) {
        bool handled = false;
        OnReadError(&reader, Message, handled);
        return handled;
    });
    reader.ReadComponent(node, this);
}

QString LexerLoadingErrorText(const QString &LexerName, const QString &ErrorMessage)
{
    return QStringLiteral("Error occurs during loading lexer \"%1\". Error:\n%2")
        .arg(LexerName, ErrorMessage);
}

void SetLexerErrorReporter(TLexerErrorReporter Reporter)
{
    LexerReporter() = std::move(Reporter);
}

void ShowLexerLoadingError(const QString &LexerName, const QString &ErrorMessage)
{
    const QString caption = QStringLiteral("Lexer loading error");
    const QString text = LexerLoadingErrorText(LexerName, ErrorMessage);
    if (LexerReporter()) {
        LexerReporter()(caption, text);
        return;
    }
    // With neither a reporter nor a QApplication the error is dropped silently.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, caption, text);
}
