/*
 * Gives the shared variables their storage and start values, and can put them back.
 */
#include "Classes/shell/GameState.h"

int lastPos = 1;
bool isBusFlip = false;
int LevelButon_Tap = 0;
int music = 1;
int LanguageID = 10;
float ScalePixels = 100.0f;
int Character1_Done = 0;
int Panle_Shirt = 0, Panel_Pent = 0, Panel_shoes = 0, Panel_Cap = 0, Panel_Gogglas = 0;
SettingPanel* Setting1 = nullptr;
SettingPanel* setting = nullptr;

// The values repeat the initialisers above and have to change with them. The panels are not
// deleted here, just forgotten.
void resetGameState() {
    lastPos = 1;
    isBusFlip = false;
    LevelButon_Tap = 0;
    music = 1;
    LanguageID = 10;
    ScalePixels = 100.0f;
    Character1_Done = 0;
    Panle_Shirt = Panel_Pent = Panel_shoes = Panel_Cap = Panel_Gogglas = 0;
    Setting1 = nullptr;
    setting = nullptr;
}
