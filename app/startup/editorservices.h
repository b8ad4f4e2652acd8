#pragma once
// The editor's dialogs and exporters live above the engine; start-up hands them to the engine's
// service hooks once, so the editor's commands (preview, go to line, key mapping, customize,
// copy as RTF or HTML) reach them.

void RegisterEditorServices();
