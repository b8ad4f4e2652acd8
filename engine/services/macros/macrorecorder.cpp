/*
 * Records the commands of an editor as macros, plays them back, and keeps, loads and saves their
 * list. Commands enter through BeforeCommand, which acts on 570 to 573 itself and hands others to
 * Record while a recording is open and no play runs. Play sends a copy of the events to the memo
 * one by one and asks KeepPlaying after each whether to go on. Nested plays share the chain of
 * running macros, the Esc watch and the stop flag. A played command or pumped event may delete the
 * recorder, so a QPointer is tested before members are used again.
 */
#include "engine/services/macros/macrorecorder.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/input/commanddata.h"
#include "engine/services/macros/macrosdialogs.h"
#include "engine/text/support/engineutils.h"
#include "engine/text/textform/componentstream.h"
#include "platform/core/runtime.h"
#include "platform/core/savefile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <mutex>

// While a play runs, user input must not run commands in the middle of it: pending events are
// let through now and then (so the window repaints), but keys and mouse clicks are dropped,
// and Esc asks the play to stop.
class TEscapeWatch : public QObject
{
public:
    // Filtering at the application catches input for all its widgets, not just the memo. An
    // application object must exist here; TPlayScope checks that first.
    TEscapeWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~TEscapeWatch() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

    bool Pressed() const { return FPressed; }
    // The first call, then once per interval: a pump per command would repaint per command.
    bool Due()
    {
        // A clock that was never started is not valid, which makes the first call due. Later
        // intervals run from the last due call: calls at 0, 60 and 130 ms give true, false, true,
        // and the next is due from 230 ms.
        if (FClock.isValid() && FClock.elapsed() < 100)
            return false;
        FClock.start();
        return true;
    }

protected:
    // Returning true swallows the event before its receiver sees it; paint and timer events take
    // the default branch and pass.
    bool eventFilter(QObject *, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape)
                FPressed = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

private:
    // Stays set for the life of the watch; an outermost play starts with a fresh one.
    bool FPressed = false;
    QElapsedTimer FClock;
};

namespace {

// Teaches the form reader to load the binary property through LoadFromStream. The recorder's
// constructor calls this each time, and call_once keeps it to one registration per process. The
// cast in the handler relies on the registration being for this class.
void RegisterMacroFormData()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDefinedProperty(TecMacroRecorder::staticMetaObject, QStringLiteral("MarcosData"),
            [](QObject *Object, const TTextValue &Value) {
                if (Value.Kind != TTextValue::vkBinary)
                    throw EReadError(QStringLiteral("Invalid property value"));
                QBuffer buffer;
                // The data must be set before opening, as QBuffer ignores setData while open.
                buffer.setData(Value.Bytes);
                buffer.open(QIODevice::ReadOnly);
                static_cast<TecMacroRecorder *>(Object)->LoadFromStream(buffer);
            });
    });
}

[[noreturn]] void IndexError(int Index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// Keeps a macro in the chain of macros being played, and the Esc watch of an outermost play,
// for its lifetime; does nothing more once the recorder is gone.
class TPlayScope
{
public:
    TPlayScope(QPointer<TecMacroRecorder> Recorder, std::vector<const TMacroRecord *> &Chain,
        const TMacroRecord *Macro, std::unique_ptr<TEscapeWatch> &Watch, bool &StopRequested)
        : FRecorder(Recorder), FChain(Chain), FWatch(Watch)
    {
        // Scopes end in reverse order of their start, so the destructor's pop_back removes exactly
        // the macro pushed here.
        if (Macro)
            FChain.push_back(Macro);
        FPushed = Macro != nullptr;
        // The scope that finds no watch creates it and clears the stop flag. Inner scopes reuse
        // the watch and leave the flag alone, so a nested play cannot undo a stop already asked
        // for.
        if (!FWatch && QCoreApplication::instance()) {
            FWatch = std::make_unique<TEscapeWatch>();
            FOwnsWatch = true;
            StopRequested = false;
        }
    }
    ~TPlayScope()
    {
        if (!FRecorder)
            return; // its members went with it
        if (FPushed)
            FChain.pop_back();
        if (FOwnsWatch)
            FWatch.reset();
    }
    // A copy would pop the chain a second time.
    TPlayScope(const TPlayScope &) = delete;
    TPlayScope &operator=(const TPlayScope &) = delete;

private:
    QPointer<TecMacroRecorder> FRecorder;
    std::vector<const TMacroRecord *> &FChain;
    std::unique_ptr<TEscapeWatch> &FWatch;
    bool FPushed = false;
    bool FOwnsWatch = false;
};

// Callers must add in 64 bits before the call: INT_MAX + 5 then becomes INT_MAX instead of
// overflowing.
int ClampToInt(int64_t Value)
{
    return int(std::clamp<int64_t>(Value, INT_MIN, INT_MAX));
}

} // namespace

TecMacroRecorder::TecMacroRecorder(TComponent *AOwner) : TSyntMemoPlugin(AOwner)
{
    RegisterMacroFormData();
}

TecMacroRecorder::~TecMacroRecorder()
{
    // Must come before Cancel, whose Changed would otherwise call OnChange on a recorder being
    // destroyed.
    FDestroying = true;
    Cancel();
    UnregisterMessageClient(this);
    SetSyntMemo(nullptr);
}

void TecMacroRecorder::Changed()
{
    if (!FDestroying && OnChange)
        OnChange(this);
}

void TecMacroRecorder::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    // Switching in either direction drops an open recording without storing it; setting the
    // current value returns above and leaves it alone.
    Cancel();
    FActive = Value;
}

void TecMacroRecorder::SetAllowRecord(bool Value)
{
    // There is no test for an equal value here, so setting the same value also discards an open
    // recording.
    Cancel();
    FAllowRecord = Value;
}

// The list keeps ownership; the pointer is good until that macro is deleted or the list is
// replaced.
TMacroRecord *TecMacroRecorder::GetMacros(int Index) const
{
    if (Index < 0 || Index >= Count())
        IndexError(Index);
    return FMacroses[size_t(Index)].get();
}

// --- recording ----------------------------------------------------------------------------------

void TecMacroRecorder::Start()
{
    // A start during a recording keeps the events gathered so far.
    if (FRecorded || !FAllowRecord)
        return;
    FRecorded = std::make_unique<TMacroRecord>();
    Changed();
}

void TecMacroRecorder::Stop()
{
    if (!FRecorded)
        return;
    // The move leaves FRecorded null, which is the mark of not recording. OnChange therefore sees
    // the recording ended and the new macro at the end of the list.
    AddMacro(std::move(FRecorded));
    Changed();
}

void TecMacroRecorder::Cancel()
{
    if (!FRecorded)
        return;
    FRecorded.reset();
    Changed();
}

// Expects an open recording and an attached memo, both checked by BeforeCommand. It runs before
// the command does, so the caret is still where the command starts.
void TecMacroRecorder::Record(int Command, void *Data)
{
    TCustomSyntaxMemo *memo = SyntMemo();
    TMacroEvent event;
    event.Command = memo->CallerCommand(Command);
    switch (CommandDataKind(Command)) {
    case TCommandDataKind::Point:
        if (Data) {
            // Stored as an offset so that a replay works from wherever the caret is then: caret
            // (5, 3) and target (7, 3) give "2;0".
            const QPoint target = *static_cast<const QPoint *>(Data);
            const QPoint caret = memo->CaretPos();
            event.Data = QStringLiteral("%1;%2")
                             .arg(int64_t(target.x()) - caret.x())
                             .arg(int64_t(target.y()) - caret.y());
        }
        break;
    case TCommandDataKind::Char:
        if (Data)
            event.Data = QString(*static_cast<const QChar *>(Data));
        break;
    case TCommandDataKind::Text:
        // Reads up to the terminating zero, unlike the Char case, which takes a single character.
        if (Data)
            event.Data = QString(static_cast<const QChar *>(Data));
        break;
    case TCommandDataKind::None:
        break;
    case TCommandDataKind::Unknown:
        // What such data points to is not ours to read, nor could a replay rebuild it.
        if (Data)
            return;
        break;
    }
    FRecorded->Add(std::move(event));
}

// --- playing ------------------------------------------------------------------------------------

void TecMacroRecorder::RunEvent(const TMacroEvent &Event)
{
    TCustomSyntaxMemo *memo = SyntMemo();
    const int command = Event.Command;
    if (command == 564)
        return; // it would open a dialog
    switch (CommandDataKind(command)) {
    case TCommandDataKind::Point: {
        // The offset applies to the caret at this moment, moved by the events before it: "2;0" at
        // (10, 8) gives (12, 8). Without a semicolon the caret position itself is passed.
        QPoint p = memo->CaretPos();
        const qsizetype semi = Event.Data.indexOf(u';');
        if (semi >= 0) {
            const int dx = StrToInt(Event.Data.left(semi));
            const int dy = StrToInt(Event.Data.mid(semi + 1));
            p = QPoint(ClampToInt(int64_t(p.x()) + dx), ClampToInt(int64_t(p.y()) + dy));
        }
        memo->ExecCommand(command, &p);
        break;
    }
    case TCommandDataKind::Char:
    case TCommandDataKind::Text: {
        // Zero-terminated, also when empty.
        const QString data = Event.Data;
        // The buffer is shared with the event, as constData does not detach, so the command must
        // not write through this pointer.
        memo->ExecCommand(command, const_cast<QChar *>(data.constData()));
        break;
    }
    case TCommandDataKind::None:
    case TCommandDataKind::Unknown:
        memo->ExecCommand(command, nullptr);
        break;
    }
}

// Returns false when the play must end. Without a watch, as when there is no application object,
// events run without pumping.
bool TecMacroRecorder::KeepPlaying()
{
    if (FStopRequested)
        return false;
    if (!FEscape || !FEscape->Due())
        return true;
    const QPointer<TecMacroRecorder> self(this);
    const int pumped = SafeProcessMessages(this);
    // Pumping can delete the recorder, so this test must precede the next use of FEscape or the
    // flag.
    if (pumped == 2 || !self)
        return false;
    // The flag stays set until the next outermost play, so enclosing plays and the repeats of
    // PlayTimes stop as well.
    if (pumped == 1 || FEscape->Pressed())
        FStopRequested = true;
    return !FStopRequested;
}

// True means that the play began, even if Esc or a lost editor cut it short; an unknown index, an
// empty macro or a missing memo gives false.
bool TecMacroRecorder::Play(int Index)
{
    if (Index < 0 || Index >= Count())
        return false;
    const TMacroRecord *macro = FMacroses[size_t(Index)].get();
    // A macro already in the chain is refused, or A playing B playing A would recurse without end.
    if (macro->Count() == 0 || !SyntMemo()
        || std::find(FPlayChain.begin(), FPlayChain.end(), macro) != FPlayChain.end())
        return false;
    // A copy: a played command may change the list (a nested load, the manager).
    const std::vector<TMacroEvent> events = macro->EventList();
    const QPointer<TecMacroRecorder> self(this);
    const TPlayScope scope(self, FPlayChain, macro, FEscape, FStopRequested);
    for (const TMacroEvent &event : events) {
        if (!SyntMemo())
            break; // the editor went away
        RunEvent(event);
        // The order matters: KeepPlaying uses members, so the recorder must be known to exist
        // first.
        if (!self || !KeepPlaying())
            break;
    }
    return true;
}

// An empty name plays the end of the list, where Stop puts a new macro. Among equal names the
// first one wins.
bool TecMacroRecorder::Play(const QString &Name)
{
    if (FMacroses.empty())
        return false;
    if (Name.isEmpty())
        return Play(Count() - 1);
    for (int i = 0; i < Count(); ++i)
        if (FMacroses[size_t(i)]->Name() == Name)
            return Play(i);
    return false;
}

// Returns the number of runs begun, including an interrupted one: Esc during the third of ten
// gives 3.
int TecMacroRecorder::PlayTimes(int Index, int Times)
{
    Times = std::min(Times, MaxPlayTimes);
    int done = 0;
    if (Times <= 0)
        return done;
    const QPointer<TecMacroRecorder> self(this);
    // Passing no macro keeps the chain free, as Play would otherwise refuse the macro as already
    // running. This scope still owns the watch, so one Esc ends all the repeats.
    const TPlayScope scope(self, FPlayChain, nullptr, FEscape, FStopRequested);
    while (done < Times) {
        if (!Play(Index))
            break;
        ++done;
        if (!self || !KeepPlaying())
            break;
    }
    return done;
}

// --- the list -----------------------------------------------------------------------------------

void TecMacroRecorder::AddMacro(std::unique_ptr<TMacroRecord> Macro)
{
    if (!Macro)
        return;
    FMacroses.push_back(std::move(Macro));
    FModified = true;
}

void TecMacroRecorder::DeleteMacro(int Index)
{
    if (Index < 0 || Index >= Count())
        IndexError(Index);
    // Destroys the macro, so pointers to it from GetMacros dangle afterwards.
    FMacroses.erase(FMacroses.begin() + Index);
}

void TecMacroRecorder::MoveMacro(int CurIndex, int NewIndex)
{
    if (CurIndex < 0 || CurIndex >= Count())
        IndexError(CurIndex);
    if (NewIndex < 0 || NewIndex >= Count())
        IndexError(NewIndex);
    // Rotating moves the owning pointers, not the macros, so addresses held elsewhere stay valid.
    const auto first = FMacroses.begin();
    if (CurIndex < NewIndex)
        std::rotate(first + CurIndex, first + CurIndex + 1, first + NewIndex + 1);
    else if (CurIndex > NewIndex)
        std::rotate(first + NewIndex, first + CurIndex, first + CurIndex + 1);
}

void TecMacroRecorder::LoadFromStream(QIODevice &Stream)
{
    // Parsing into a local list first means that a malformed stream throws while the current list
    // is still whole. After the swap the old macros are freed on return.
    TMacroList macros = ReadMacroFile(Stream.readAll());
    FMacroses.swap(macros);
    FModified = false;
}

void TecMacroRecorder::SaveToSream(QIODevice &Stream) const
{
    const QByteArray bytes = WriteMacroFile(FMacroses);
    // A short write counts as a failure just like an error result of -1.
    if (Stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TecMacroRecorder::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    LoadFromStream(file);
}

void TecMacroRecorder::SaveToFile(const QString &FileName) const
{
    QString error;
    if (!SaveBytesSafely(FileName, WriteMacroFile(FMacroses), &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
}

QByteArray TecMacroRecorder::MarcosData() const
{
    // An empty list gives no bytes at all, not the four zero bytes of a written count.
    return FMacroses.empty() ? QByteArray() : WriteMacroFile(FMacroses);
}

void TecMacroRecorder::Assign(const QObject *Source)
{
    // The cast yields null for a null source as well as for another type, hence the "nil" in the
    // message.
    const auto *other = qobject_cast<const TecMacroRecorder *>(Source);
    if (!other)
        throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                                .arg(Source ? QString::fromLatin1(Source->metaObject()->className())
                                            : QStringLiteral("nil"),
                                    ClassName()));
    Cancel();
    if (other != this) {
        // The list holds unique pointers and cannot be copied, so a round trip through the file
        // format makes the deep copy.
        FMacroses = ReadMacroFile(WriteMacroFile(other->FMacroses));
        FModified = false;
    }
    SetActive(other->FActive);
}

bool TecMacroRecorder::Customize()
{
    return ShowMacrosEditor(this, true);
}

// --- the command hook ---------------------------------------------------------------------------

void TecMacroRecorder::BeforeCommand(int Command, void *Data, bool &Handled)
{
    if (!FActive || !SyntMemo())
        return;
    switch (Command) {
    case 570:
        Start();
        Handled = true;
        return;
    case 571:
        Stop();
        Handled = true;
        return;
    case 572:
        Cancel();
        Handled = true;
        return;
    case 573: {
        // No data means an empty name, which plays the last macro.
        const QString name = Data ? QString(static_cast<const QChar *>(Data)) : QString();
        // Inside a play the recording keeps only the outermost request.
        const bool fromOutside = FPlayChain.empty();
        const QPointer<TecMacroRecorder> self(this);
        Play(name);
        // Commands run by the play come back through this hook with a filled chain and are not
        // recorded. The single 573 with its name stands for them; recording both would run them
        // twice on replay. The play may also have ended the recording or deleted the recorder,
        // hence the other tests.
        if (self && fromOutside && FRecorded)
            FRecorded->Add({573, name});
        Handled = true;
        return;
    }
    default:
        if (FRecorded && FPlayChain.empty())
            Record(Command, Data);
        return;
    }
}

void TecMacroRecorder::AfterCommand(int, void *, bool &) {}

// Enabled keeps its incoming value for other commands, and for all of them while inactive or
// without a memo.
void TecMacroRecorder::IsCommandEnabled(int Command, void *, bool &Enabled)
{
    if (!FActive || !SyntMemo())
        return;
    switch (Command) {
    case 570:
        Enabled = !FRecorded && FAllowRecord;
        break;
    case 571:
        Enabled = FRecorded && FRecorded->Count() > 0;
        break;
    case 572:
        Enabled = FRecorded != nullptr;
        break;
    case 573:
        Enabled = !FMacroses.empty() && !FRecorded;
        break;
    default:
        break;
    }
}
