#pragma once
// The journey's waiting steps, for the helping hand (widgets/HintTable.h). The activities follow
// each other, and so do the steps:
//   - the seat belts: while belts are still open the level waits for a passenger to be tapped
//     (any order; the hand shows the first one still open, A to D);
//   - each ticket cycle: once the conductor stands at the front, for the bag (it calls the
//     machine); once the machine has landed, for its button; once the printed ticket waits at
//     the drop point, for it to be dragged to the cycle's passenger (D, C, B, A);
//   - the snacks: once the plates are on the table, for a plate to be served (any order; the hand
//     carries the first one not yet served to the passenger who thinks of it: plate k is always
//     passenger k's);
//   - the gifts: once the girl has put the box down, for the box to be opened, then for each gift
//     in turn (teddy, giraffe, camera, radio) to be dragged to its passenger (A to D).
// Nothing waits while the conductor, the waitress or the girl walks, while the machine drops or
// prints, while a plate or a gift is under the finger, nor once the fourth gift starts the
// arrival. A touch that misses the thing to touch does nothing in this level (the machine's
// button takes its own touches, and a gift that is not the next one stays where it is), so the
// helper answers it; only while a ticket waits does a touch anywhere take it.
#include "Classes/levels/Phase_6.h"
#include "Classes/widgets/HintTable.h"

namespace phase_6_hints {

// What the hand points at, numbered as the level numbers them: passenger, plate, snack target,
// gift and gift target k (0-3, A to D; the gifts teddy to radio), ticket target k of ticket cycle
// k (D to A). The bag, the button, the loose ticket and the box front are one each (number 0).
enum Thing {
    kPassenger = 1,
    kBag,
    kMachineButton,
    kTicket,
    kTicketTarget,
    kPlate,
    kSnackTarget,
    kGiftBox,
    kGift,
    kGiftTarget,
};

// The steps: passenger k's belt still open and the first such, step k + 1; then the ones below.
constexpr int kBagStep = 5, kButtonStep = 6, kBoxStep = 15;
constexpr int ticketStep(int cycle) { return 7 + cycle; }
constexpr int plateStep(int k) { return 11 + k; }
constexpr int giftStep(int k) { return 16 + k; }

// The prompts the level speaks as each activity starts.
constexpr const char* kBeltPrompt = "tap on the passenegers to fasten the sit belt.mp3";
constexpr const char* kBagPrompt = "tap on the bag .mp3";
constexpr const char* kClickPrompt = "click the button .mp3";
constexpr const char* kGiveTicketPrompt = "give the tickets to the passengers .mp3";
constexpr const char* kServePrompt = "serve the foods to passengers .mp3";
constexpr const char* kBoxPrompt = "tap on the box .mp3";
constexpr const char* kDistributePrompt = "distribute the gifts to passengers .mp3";

constexpr WrongTouch kIgnored = WrongTouch::Ignored, kAnswered = WrongTouch::Answered;
constexpr HintGesture kTap = HintGesture::Tap, kDrag = HintGesture::Drag;

// step  gesture  the thing to touch  where it goes      what the step says  a miss
inline constexpr HintStep kHints[] = {
    {1,  kTap,  {kPassenger, 0},     {},                 kBeltPrompt,        kIgnored},
    {2,  kTap,  {kPassenger, 1},     {},                 kBeltPrompt,        kIgnored},
    {3,  kTap,  {kPassenger, 2},     {},                 kBeltPrompt,        kIgnored},
    {4,  kTap,  {kPassenger, 3},     {},                 kBeltPrompt,        kIgnored},
    {5,  kTap,  {kBag, 0},           {},                 kBagPrompt,         kIgnored},
    {6,  kTap,  {kMachineButton, 0}, {},                 kClickPrompt,       kIgnored},
    {7,  kDrag, {kTicket, 0},        {kTicketTarget, 0}, kGiveTicketPrompt,  kAnswered},
    {8,  kDrag, {kTicket, 0},        {kTicketTarget, 1}, kGiveTicketPrompt,  kAnswered},
    {9,  kDrag, {kTicket, 0},        {kTicketTarget, 2}, kGiveTicketPrompt,  kAnswered},
    {10, kDrag, {kTicket, 0},        {kTicketTarget, 3}, kGiveTicketPrompt,  kAnswered},
    {11, kDrag, {kPlate, 0},         {kSnackTarget, 0},  kServePrompt,       kIgnored},
    {12, kDrag, {kPlate, 1},         {kSnackTarget, 1},  kServePrompt,       kIgnored},
    {13, kDrag, {kPlate, 2},         {kSnackTarget, 2},  kServePrompt,       kIgnored},
    {14, kDrag, {kPlate, 3},         {kSnackTarget, 3},  kServePrompt,       kIgnored},
    {15, kTap,  {kGiftBox, 0},       {},                 kBoxPrompt,         kIgnored},
    {16, kDrag, {kGift, 0},          {kGiftTarget, 0},   kDistributePrompt,  kIgnored},
    {17, kDrag, {kGift, 1},          {kGiftTarget, 1},   kDistributePrompt,  kIgnored},
    {18, kDrag, {kGift, 2},          {kGiftTarget, 2},   kDistributePrompt,  kIgnored},
    {19, kDrag, {kGift, 3},          {kGiftTarget, 3},   kDistributePrompt,  kIgnored},
};

}  // namespace phase_6_hints
