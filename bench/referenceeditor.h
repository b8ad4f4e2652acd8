#pragma once
// The reference editor component the editor control's benchmarks compare with, when installed.

#ifdef KORVEX_HAVE_QSCINTILLA
// Its headers use the Qt keywords this project builds without.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals
#endif
