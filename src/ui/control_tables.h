// What the tables of ui/model/page_tables.h do to a dialog's controls. Pages
// and the main dialog call these with their own dialog id.
#pragma once

#include <windows.h>

class ResourceTextPool;

// Each ControlTextTable row of the dialog, in order: a string that is found
// and not empty becomes the control's text; else the control keeps its text.
void LoadControlTexts(HWND dialog, unsigned dialog_id, ResourceTextPool& texts);

// Each check box among the dialog's ControlTextTable rows gets the width of
// its text plus four average character widths, keeping its height, place
// and position in the window order.
void FitCheckBoxes(HWND dialog, unsigned dialog_id);

// Each CheckDefaultTable row of the dialog whose box differs from its
// default: the box takes its default and the dialog gets the box's click,
// so that the enable rule runs.
void CheckDefaults(HWND dialog, unsigned dialog_id);

// The enable rule for a click on `control_id`: every EnableRuleTable row of
// that check box enables its range of controls when the box is checked and
// disables it otherwise. False when no row names the control.
bool ApplyEnableRules(HWND dialog, unsigned control_id);
