#pragma once
// Hands the exporters, the drag-out data and the formatted item renderer to the editor control
// through its service hooks.

void RegisterExportServices();
