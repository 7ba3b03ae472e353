#pragma once
// Registers the code-tool screens of the catalogue with the work window's open operations.

// Makes "TfrmSTDChg" known to TfrmQuarnWork (OpenStdChg). Called once at program start.
void RegisterStdChgTaskForm();
