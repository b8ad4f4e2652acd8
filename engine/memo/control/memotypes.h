#pragma once
// The event types of the editor control, and the coordinate names it speaks in.
//
// Coordinates: a text offset is a 0-based index into the whole text (CR LF counts 2); a caret
// position is a QPoint of 0-based column (a tab counts 1) and 0-based line; a logical position
// expands tabs by the tab list; a visual line counts word-wrap sub-lines and skips folded lines;
// client pixels are relative to the viewport.

#include "engine/memo/keys/keymapping.h"
#include "platform/core/graphicvalues.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QMimeData;
class QObject;
class TBlockStaple;
class TBookmark;
class TCanvas;
class TCustomGutterObject;
class TLineInfo;
class TStyleEntries;
class TSyntaxFormat;
class TecTextMargin;
class TRange;
template <class R> class TRangeList;

using TTextOffset = int;
using TCaretPoint = QPoint;

using TNotifyEvent = std::function<void(QObject *Sender)>;
using TGetGutterImageEvent
    = std::function<void(QObject *Sender, int Line, std::vector<TCustomGutterObject *> &List)>;
using TLineHighLightEvent = std::function<void(
    QObject *Sender, int Line, bool &Selected, TColor &bgColor, TColor &frColor)>;
using TGutterClickEvent = std::function<void(QObject *Sender, int Line, Qt::MouseButton Buton,
    Qt::KeyboardModifiers Shift, const QPoint &XY)>;
using TGetGutterBandColorEvent
    = std::function<void(QObject *Sender, int NBand, int NLine, TColor &NColor)>;
using TGetTokenHintEvent = std::function<void(QObject *Sender, int TokenIndex, QString &HintText)>;
using TInsertCharEvent = std::function<void(QObject *Sender, QChar C, int APos)>;
using TGetLineNumberStrEvent = std::function<void(QObject *Sender, int Line, QString &NumberStr)>;
using TDrawTokenEvent
    = std::function<void(QObject *Sender, const QRect &Rect, const QPoint &TextPos, int CharCount)>;
using TLineDrawEvent = std::function<void(QObject *Sender, const QRect &Rect, int Line)>;
using TBookmarkEvent = std::function<void(QObject *Sender, TBookmark *Bookmark, bool &Accept)>;
using TAnimateEvent = std::function<void(QObject *Sender, const QPoint &Pt, int Size)>;
using TTextChangedEvent2 = std::function<void(QObject *Sender, int Pos, int Count, int LineChange)>;
using TGetStyleEntryEvent
    = std::function<void(QObject *Sender, int CurPos, TStyleEntries &StyleList, int &NextPos)>;
using TCanSyncEditEvent
    = std::function<void(QObject *Sender, TRangeList<TRange> &SyncList, bool &CanSynchronize)>;
using TOleDragEvent = std::function<void(QObject *Sender, const QMimeData *DataObject, int KeyState,
    const QPoint &Pt, int &Effect, bool &Handled)>;
using TOleGiveFeedbackEvent = std::function<void(QObject *Sender, int dwEffect, bool &Handled)>;
using TOleBeginDragEvent = std::function<void(QObject *Sender, QString &DragText, bool &OnlyCopy)>;
using TCheckCharEvent = std::function<void(QObject *Sender, ushort C, bool &IsWord)>;
using TGetLineStyleEvent = std::function<void(QObject *Sender, int Line, TSyntaxFormat *&Style)>;
using TGetRightMarginEvent
    = std::function<void(QObject *Sender, int Line, int &RMargin, TPen &RightMarginPen)>;
using TBeforeInsertEvent = std::function<void(QObject *Sender, int &Pos, QString &S, bool &Accept)>;
using TBeforeDeleteEvent = std::function<void(QObject *Sender, int &Pos, int &Count, bool &Accept)>;
using TBeforeDrawStapleEvent
    = std::function<void(QObject *Sender, TCanvas &Canvas, TBlockStaple *Staple, int Level)>;
using TCanInsertEvent = std::function<void(QObject *Sender, int Position, bool &AllowInsert)>;
using TCanDeleteEvent
    = std::function<void(QObject *Sender, int Position, int Count, bool &AllowDelete)>;
using TDragTextMarginEvent = std::function<void(QObject *Sender, TecTextMargin *Margin, int &Pos)>;
using TAfterCalcLineInfoEvent = std::function<void(QObject *Sender, TLineInfo &LineInfo, int Line)>;
