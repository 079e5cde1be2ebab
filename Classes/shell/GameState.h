#pragma once
// The variables the screens share while the app runs. None is saved: each process start begins
// from the values below (resetGameState() restores them, for a fresh launch in tests).

class SettingPanel;

extern int lastPos;            // the map stop (1–9) where the bus stands; the level the map opens
extern bool isBusFlip;         // the map's bus last drove towards lower stops (drawn flipped)
extern int LevelButon_Tap;     // 1 while a level is finishing: the panel's map, sound and share stay silent
extern int music;              // 1 music on, 0 off
extern int LanguageID;         // the language index handed to the host
extern float ScalePixels;      // the view scale the host asked for, in percent
extern int Character1_Done;    // progress of the pick-up drive's passengers
// Which dress-up panel is open (exactly one is 1 once a panel has been opened).
extern int Panle_Shirt, Panel_Pent, Panel_shoes, Panel_Cap, Panel_Gogglas;
extern SettingPanel* Setting1;  // the settings panel of the bus assembly
extern SettingPanel* setting;   // the settings panel of the drop-off ride

void resetGameState();
