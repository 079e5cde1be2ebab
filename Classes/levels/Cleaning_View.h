#pragma once
// Level 5, wash and paint. The bus stands dusty in the middle of the screen; the player rubs the
// dust off with the shower, dries the drops with the towel, then decorates the bus with four
// tools from the top panel (a colour, a pattern brushed on through a cover, stickers and tyres),
// each choice made in a pop-up chooser. Done drives the bus off while four children clap, and the
// level marks "Level_6_Complete" on its way back to the map.
//
// Contract: no touch is handled before the opening prompt has played (3.5 s). The stages run in
// one direction only: washing (0), drying (1), decorating (2). Nodes are never removed while the
// scene lives — what leaves play is hidden or parked far away — so the pointers below stay valid
// for the scene's lifetime; the only nodes added later are stickers and particle bursts.
//
// Files: Cleaning_View.cpp (set-up, the opening, touches, the completion), Cleaning_View_Washing.cpp
// (shower and towel), Cleaning_View_Decorating.cpp (the choosers, colour, pattern, stickers, tyres);
// positions, pictures, sounds and timings in Cleaning_View_Layout.h.
#include <array>
#include <memory>

#include "Classes/widgets/GameLayer.h"
#include "Classes/widgets/HintTable.h"
#include "engine/core/Geometry.h"

namespace engine {
class Menu;
class MenuItemImage;
class ParticleSystemNode;
class RenderTexture;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace engine

class Cleaning_View : public LevelLayer, public HintedLevel {
public:
    // The four decorating tools, in the panel's order; each opens the chooser of the same index.
    enum Tool { kColour = 0, kPattern = 1, kSticker = 2, kTyre = 3 };
    static constexpr int kTools = 4;
    static constexpr int kOptions = 10;
    static constexpr int kFirstKindDrops = 20;
    static constexpr int kSecondKindDrops = 8;
    static constexpr int kPuddles = 4;
    static constexpr int kCheckpoints = 11;
    static constexpr int kChildren = 4;
    static constexpr int kFirstStickerTag = 9999;
    static constexpr int kDoneTag = 4444;
    // Chooser background tags are 101 + tool; option n of a tool is tagged 1000 + 10·tool + n.
    static constexpr int chooserTag(Tool t) { return 101 + t; }
    static constexpr int optionTag(Tool t, int n) { return 1000 + 10 * t + n; }
    // The lower-left corner (design point) of pattern checkpoint i, 0–10.
    static engine::Vec2 checkpointAt(int i);

    // Everything the level remembers between touches; zero or false at the start except where
    // initialised here.
    struct State {
        int stage = 0;  // 0 washing, 1 drying, 2 decorating
        bool color_chosen = false, pattern_chosen = false, sticker_placed = false, tyre_chosen = false;
        bool done_armed = false;
        std::array<bool, kTools> prompt_played{};
        int voice = 0;  // which line do_navigation speaks
        engine::Vec2 touch;      // the current touch, layer space
        engine::Vec2 bus_touch;  // the touch in the bus's own space, taken at touch-began
        // washing
        bool shower_held = false, shower_sound_on = false, wash_prompt_lock = false, wash_done = false;
        unsigned shower_effect = 0;
        engine::Vec2 rub_reference;
        // drying
        bool towel_held = false, wipe_prompt_lock = false, dry_done = false;
        int dried_count = 0;
        // decorating
        int color_number = 0, pattern_number = 0, sticker_number = 0, tyre_number = 0;
        int default_bus = 0;  // 1: the cover shows the plain bus while no colour is chosen
        int brush_held = 0;   // 0 free, 1 held, 3 pattern finished
        int brush_mode = 0;   // 0 off, 1 painting, 3 pattern finished
        std::array<int, kCheckpoints> checkpoint{};
        int paint_moves = 0;
        int sticker_tag = kFirstStickerTag;  // tag of the next sticker
        int selected_sticker = 0;
        bool tyre_voice_played = false;
    };

    static std::unique_ptr<engine::Scene> scene();
    bool init() override;

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // ---- the opening and the shared timed steps ----
    void view_start();
    void isclick();
    void Touch_enable();
    void settouch();
    void do_navigation();

    // ---- the tool panel and its choosers ----
    void color_paint(engine::Node* item);
    void brush(engine::Node* item);
    void sticker(engine::Node* item);
    void tyre(engine::Node* item);
    void popup_menu(engine::Node* item);

    // ---- washing and drying ----
    void shower_tapsound();
    void wipe_sound();
    void towel_sound();

    // ---- decorating ----
    void color(engine::Node* item);
    void Pattern(engine::Node* item);
    void rendertexture();
    void Sticker_use(engine::Node* item);
    void sticker_select();
    void tyre_use(engine::Node* item);

    // ---- the completion ----
    void animation();
    void tyre_animation();
    void animation_schedule();
    void level_page();

    // ---- looking at the level ----
    const State& state() const { return st; }
    engine::Sprite* bus() const { return bus_; }
    engine::Sprite* dust() const { return dust_; }
    engine::Sprite* firstKindDrop(int i) const { return drop1_[i]; }    // i in 0–19
    engine::Sprite* secondKindDrop(int i) const { return drop2_[i]; }   // i in 0–7
    engine::Sprite* puddle(int i) const { return puddle_[i]; }          // i in 0–3
    engine::Sprite* showerTool() const { return shower_tool_; }
    engine::Sprite* towelTool() const { return towel_tool_; }
    engine::Sprite* showerHead() const { return shower_head_; }
    engine::ParticleSystemNode* spray() const { return spray_; }
    engine::Sprite* sprayProbe() const { return spray_probe_; }
    engine::Sprite* towelInHand() const { return towel_hand_; }
    engine::Sprite* towelProbe() const { return towel_probe_; }
    engine::MenuItemImage* toolItem(Tool t) const { return tool_item_[t]; }
    engine::Menu* toolMenu(Tool t) const { return tool_menu_[t]; }
    engine::MenuItemImage* chooserBackground(Tool t) const { return chooser_[t].background; }
    engine::Sprite* chooserBox(Tool t) const { return chooser_[t].box; }
    engine::MenuItemImage* option(Tool t, int n) const { return chooser_[t].option[n - 1]; }  // n in 1–10
    engine::Sprite* colourOverlay() const { return colour_overlay_; }
    engine::Sprite* colouredWindows() const { return coloured_windows_; }
    engine::Sprite* patternOverlay() const { return pattern_overlay_; }
    engine::Sprite* plainTyre(int i) const { return plain_tyre_[i]; }  // 0 front, 1 back
    engine::Sprite* newTyre(int i) const { return new_tyre_[i]; }
    engine::Sprite* stampBrush() const { return stamp_brush_; }
    engine::Sprite* handBrush() const { return hand_brush_; }
    engine::RenderTexture* paintLayer() const { return paint_layer_; }
    engine::Sprite* doneButton() const { return done_; }
    engine::SkeletonNode* child(int i) const { return child_[i]; }  // boy, girl, girl, boy
    SettingPanel* settingsPanel() const { return panel_; }

    // ---- the helping hand (Cleaning_View_Hints.h) ----
    int waitingStep() const override;
    bool waitsOnItsMenu() const override;
    engine::Node* hintedNode(HintThing thing) const override;
    bool answersTouchAt(engine::Vec2 windowPoint) const override;

private:
    struct Chooser {
        engine::MenuItemImage* background = nullptr;
        engine::Sprite* box = nullptr;
        std::array<engine::MenuItemImage*, kOptions> option{};
    };

    // ---- set-up, in the order the screen is built ----
    void buildBackground();
    void buildChildren();
    void buildBus();
    void buildDustDropsAndPuddles();
    void buildTopPanel();
    void buildTools();
    void buildShowerAndTowel();
    void buildChoosers();
    void buildBusDecorations();
    void buildBrushes();
    void buildNewTyres();
    void buildDoneButton();
    void buildSprayProbe();
    void buildSettingsPanel();
    void buildPaintLayer();

    // ---- touches, one step per tool ----
    void readTouch(const engine::TouchSet& touches, bool began);
    void grabBrush();
    void grabShower();
    void grabTowel();
    void tapDone();
    void pickSticker();
    void dragSticker();
    void paintMove(const engine::TouchSet& touches);
    void dragShower();
    void dragTowel();
    void releaseSticker();
    void releaseShower();
    void releaseTowel();
    void releaseBrush();

    // ---- shared steps ----
    void openChooser(Tool t);
    int chooserOpen() const;  // the tool whose chooser is open, -1 when none
    void closeChooser(Tool t);
    void applyDoneRule();
    void washComplete();
    void dryingComplete();
    void patternFinished();
    void sendStickersAway();
    void placeSpray();
    void placeBrushes(engine::Vec2 windowPoint);
    void pulseBrushes();
    void setDecoratingMenus(bool on);
    bool allSecondKindDry() const;
    void showPanelButtons(bool shown);
    void addBurst(const char* file, engine::Vec2 at, float scale, float rotation, int z);
    void growBurst(const char* file, engine::Vec2 at, int z, bool afterAMoment);

    State st;

    // ---- nodes (children of this layer, unless said) ----
    engine::Sprite* background_ = nullptr;
    std::array<engine::SkeletonNode*, kChildren> child_{};
    engine::Sprite* bus_ = nullptr;
    std::array<engine::Sprite*, 2> plain_tyre_{};  // bus children
    engine::Sprite* dust_ = nullptr;
    std::array<engine::Sprite*, kFirstKindDrops> drop1_{};
    std::array<engine::Sprite*, kSecondKindDrops> drop2_{};
    std::array<engine::Sprite*, kPuddles> puddle_{};
    engine::Sprite* top_panel_ = nullptr;
    engine::Sprite* shower_tool_ = nullptr;
    engine::Sprite* towel_tool_ = nullptr;
    std::array<engine::MenuItemImage*, kTools> tool_item_{};
    std::array<engine::Menu*, kTools> tool_menu_{};
    engine::Sprite* shower_head_ = nullptr;
    engine::ParticleSystemNode* spray_ = nullptr;
    engine::Sprite* towel_hand_ = nullptr;
    engine::Sprite* towel_probe_ = nullptr;
    std::array<Chooser, kTools> chooser_{};
    engine::Sprite* colour_overlay_ = nullptr;    // bus child
    engine::Sprite* coloured_windows_ = nullptr;  // bus child
    engine::Sprite* pattern_overlay_ = nullptr;   // bus child
    engine::Sprite* stamp_brush_ = nullptr;
    engine::Sprite* hand_brush_ = nullptr;
    std::array<engine::Sprite*, 2> new_tyre_{};  // bus children
    engine::Sprite* done_ = nullptr;
    engine::Sprite* spray_probe_ = nullptr;
    SettingPanel* panel_ = nullptr;
    engine::RenderTexture* paint_layer_ = nullptr;
};
