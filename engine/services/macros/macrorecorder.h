#pragma once
// The macro recorder: a plug-in of one editor control that records the numbered commands run
// in it into named macros, plays them back through the control's command execution, and reads
// and writes its list as a macro file. It sees every command through the command hook and
// answers the four macro commands: 570 start, 571 stop, 572 cancel recording, 573 play (data:
// the macro's name; none or empty: the last macro).
//
// Data is kept by what the command reads (CommandDataKind): a move to a position as the move
// relative to the caret ("dx;dy"), a character or a text as that text; a command that reads no
// data keeps none, and one whose data the control does not know is not recorded. Commands are
// kept under the number their caller asked for (CallerCommand), so a replay does what the
// recording did.

#include "engine/memo/control/plugins.h"
#include "engine/services/macros/macrofile.h"
#include "engine/text/support/servicehooks.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TEscapeWatch;

class TecMacroRecorder : public TSyntMemoPlugin, public IecCommandHook
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool AllowRecord READ AllowRecord WRITE SetAllowRecord)
    Q_PROPERTY(QString NomFichier READ NomFichier WRITE SetNomFichier)
    Q_CLASSINFO("Default.Active", "True")
    Q_CLASSINFO("Default.AllowRecord", "True")
    Q_CLASSINFO("Events", "OnChange")

public:
    // The most plays one request may ask for ("play x times").
    static constexpr int MaxPlayTimes = 10000;

    Q_INVOKABLE explicit TecMacroRecorder(TComponent *AOwner = nullptr);
    ~TecMacroRecorder() override;

    bool Active() const { return FActive; }
    // A change cancels the recording.
    void SetActive(bool Value);
    bool AllowRecord() const { return FAllowRecord; }
    // Any setting cancels the recording.
    void SetAllowRecord(bool Value);
    QString NomFichier() const { return fNomFichier; }
    void SetNomFichier(const QString &Value) { fNomFichier = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    std::function<void(QObject *Sender)> OnChange;

    int Count() const { return int(FMacroses.size()); }
    TMacroRecord *GetMacros(int Index) const;
    TMacroRecord *Macros(int Index) const { return GetMacros(Index); }
    bool Recording() const { return FRecorded != nullptr; }
    // The macro being recorded, or nil.
    const TMacroRecord *Recorded() const { return FRecorded.get(); }
    bool Plying() const { return !FPlayChain.empty(); }

    void Start();
    // Keeps the recording (also an empty one) as a new, unnamed macro.
    void Stop();
    void Cancel();

    // Plays one macro: false, doing nothing, when it has no event, the recorder serves no
    // editor, or the macro is already playing (also further out in a nested play).
    bool Play(int Index);
    // The first macro of that exact name; an empty name plays the last macro.
    bool Play(const QString &Name);
    // Plays a macro Times times (at most MaxPlayTimes); Esc stops it between commands. The
    // number of plays made.
    int PlayTimes(int Index, int Times);

    // The list takes the macro; Modified becomes True.
    void AddMacro(std::unique_ptr<TMacroRecord> Macro);
    void DeleteMacro(int Index);
    void MoveMacro(int CurIndex, int NewIndex);

    // The list is replaced only by a whole, valid stream ("Invalid stream format" otherwise,
    // with the macros left as they were); Modified becomes False.
    void LoadFromStream(QIODevice &Stream);
    void SaveToSream(QIODevice &Stream) const;
    // Raises EFOpenError when the file cannot be opened.
    void LoadFromFile(const QString &FileName);
    // Written safely: on failure (EFCreateError) the old file stays as it was.
    void SaveToFile(const QString &FileName) const;
    // The macro file's bytes of the list, as the stored form's "MarcosData" holds them; empty
    // when there is no macro (the property is not stored then).
    QByteArray MarcosData() const;

    // From another recorder: cancels the recording, copies the macros deeply (Modified ends
    // False) and Active; not the file name nor AllowRecord. Raises for any other source.
    void Assign(const QObject *Source);

    // The macro manager on this recorder, play allowed; true when closed with OK.
    bool Customize();

    // IecCommandHook
    void BeforeCommand(int Command, void *Data, bool &Handled) override;
    void AfterCommand(int Command, void *Data, bool &Handled) override;
    void IsCommandEnabled(int Command, void *Data, bool &Enabled) override;

private:
    void Changed();
    void Record(int Command, void *Data);
    void RunEvent(const TMacroEvent &Event);
    // Lets pending events run now and then during a play, watching for Esc; false when the
    // play must end (Esc, the application quitting, the recorder gone).
    bool KeepPlaying();

    TMacroList FMacroses;
    std::unique_ptr<TMacroRecord> FRecorded;
    bool FActive = true;
    // The macros being played, outermost first; compared, never read.
    std::vector<const TMacroRecord *> FPlayChain;
    bool FModified = false;
    bool FAllowRecord = true;
    QString fNomFichier;
    bool FDestroying = false;
    // Alive while a play runs from the outside (not from inside another play).
    std::unique_ptr<TEscapeWatch> FEscape;
    bool FStopRequested = false;
};
