#pragma once
// Finds the target of the editor actions that have no fixed editor, and keeps every action's
// enabled state current. The target is the widget that has the keyboard focus (or the editor
// it sits in); the actions are asked again whenever the focus moves and on an idle timer, so
// a command that becomes possible (a selection made, text typed) enables its action soon.

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QTimer;
class QWidget;
class TecBaseAction;

class TActionRouter : public QObject
{
    Q_OBJECT

public:
    // The one router; created on first use, freed with the application object.
    static TActionRouter &Instance();

    // Every action registers itself when made and leaves when destroyed.
    void Register(TecBaseAction *Action);
    void Unregister(TecBaseAction *Action);

    // The control offered to the actions as target: the focused widget, or the editor control
    // among its parents when it sits inside one (an editor's viewport or a child of it).
    QWidget *FocusedControl() const;
    // Tests and embedders may name the focused widget themselves; an empty function goes back
    // to QApplication::focusWidget().
    void SetFocusSource(std::function<QWidget *()> Source);

    // Asks every registered action to update its state now.
    void UpdateActions();
    // Milliseconds between idle updates; 0 stops them.
    void SetIdleInterval(int Milliseconds);
    int IdleInterval() const;

private:
    TActionRouter();
    ~TActionRouter() override;

    std::vector<QPointer<TecBaseAction>> FActions;
    std::function<QWidget *()> FFocusSource;
    QTimer *FIdleTimer;
    bool FUpdating = false;
};
