#pragma once
// Wash and paint's waiting steps, for the helping hand (widgets/HintTable.h). The level waits for
// the shower to be rubbed over the dusty bus, then for the towel to be rubbed over the drops.
// Decorating, the tools may be used in any order; the hand suggests the first not yet used, in
// the panel's order, as the level's own pulse does. Once a tool's chooser is open it waits for a
// choice (the hand taps the first option); once a pattern is chosen, for the brush to go over
// the bus; once all four have been used, for Done, which speaks nothing of its own.
// A touch that misses the tool does nothing in these stages (the tools' menus and the choosers
// take their own touches), so the helper answers it; a sticker on the bus is dragged about, so
// a touch on one is no wrong one. While a tool or the brush is held, the child is at work, and
// while the tools wait to come back after a choice the child waits too: nothing waits then.
#include "Classes/levels/Cleaning_View.h"
#include "Classes/widgets/HintTable.h"

namespace cleaning_view_hints {

// What the hand points at: the shower and the towel in their places, the bus they go over, a
// decorating tool (numbered as Cleaning_View::Tool), an open chooser's first option, the brush
// and Done.
enum Thing { kShower = 1, kTowel, kBus, kTool, kFirstOption, kBrush, kDone };

enum Step {
    kWash = 1,
    kDry,
    kColourTool,
    kPatternTool,
    kStickerTool,
    kTyreTool,
    kChooseColour,
    kChoosePattern,
    kChooseSticker,
    kChooseTyre,
    kPaint,
    kFinish,
};
// The steps of one tool, as Cleaning_View::Tool numbers them.
constexpr int toolStep(Cleaning_View::Tool t) { return int(kColourTool) + int(t); }
constexpr int chooserStep(Cleaning_View::Tool t) { return int(kChooseColour) + int(t); }

constexpr WrongTouch kIgnored = WrongTouch::Ignored, kAnswered = WrongTouch::Answered;
constexpr HintGesture kTap = HintGesture::Tap, kDrag = HintGesture::Drag;
using CV = Cleaning_View;

// The prompts the level speaks for each stage.
constexpr const char* kOpeningPrompt = "aw the bus looks so dirty can you clean it.mp3";
constexpr const char* kWipePrompt = "wipe it properly .mp3";
constexpr const char* kColourPrompt = "it's time to color the bus .mp3";
constexpr const char* kDesignPrompt = "let's make design on bus .mp3";
constexpr const char* kStickerPrompt = "choose your favorite sticker .mp3";
constexpr const char* kTyrePrompt = "it's time to change the tires.mp3";
constexpr const char* kFavouriteColourPrompt = "choose your favorite color .mp3";

// step            gesture  the thing to touch           where it goes  what the step says     a miss
inline constexpr HintStep kHints[] = {
    {kWash,           kDrag, {kShower, 1},                 {kBus, 1}, kOpeningPrompt,         kIgnored},
    {kDry,            kDrag, {kTowel, 1},                  {kBus, 1}, kWipePrompt,            kIgnored},
    {kColourTool,     kTap,  {kTool, CV::kColour},         {},        kColourPrompt,          kIgnored},
    {kPatternTool,    kTap,  {kTool, CV::kPattern},        {},        kDesignPrompt,          kIgnored},
    {kStickerTool,    kTap,  {kTool, CV::kSticker},        {},        kStickerPrompt,         kIgnored},
    {kTyreTool,       kTap,  {kTool, CV::kTyre},           {},        kTyrePrompt,            kIgnored},
    {kChooseColour,   kTap,  {kFirstOption, CV::kColour},  {},        kFavouriteColourPrompt, kAnswered},
    {kChoosePattern,  kTap,  {kFirstOption, CV::kPattern}, {},        kDesignPrompt,          kAnswered},
    {kChooseSticker,  kTap,  {kFirstOption, CV::kSticker}, {},        kStickerPrompt,         kAnswered},
    {kChooseTyre,     kTap,  {kFirstOption, CV::kTyre},    {},        kTyrePrompt,            kAnswered},
    {kPaint,          kDrag, {kBrush, 1},                  {kBus, 1}, kDesignPrompt,          kIgnored},
    {kFinish,         kTap,  {kDone, 1},                   {},        nullptr,                kIgnored},
};

}  // namespace cleaning_view_hints
