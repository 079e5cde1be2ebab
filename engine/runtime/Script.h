#pragma once
// Headless scripts: one command a line, `#` starts a comment, times in seconds, points in the
// 1024×768 design canvas (see ScriptRunner for how they become touches).
//
//   wait S                 advance S seconds
//   tap X Y                finger 0 down, one step, up
//   down X Y [F]           finger F (default 0) down; move / up the same way
//   drag X1 Y1 X2 Y2 S     down, evenly spaced moves over S seconds (one a step), up
//   back                   the back key
//   background | foreground
//   host NAME [ARG]        a host callback into the game
//   dump                   the running scene into the trace
//   screenshot FILE        a PNG of the current frame
//   quit                   end the run here
//
// A bad line is reported with its number and the reason, and nothing runs.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct ScriptCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Drag, Back, Background, Foreground, Host, Dump, Screenshot, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0;
    float x = 0, y = 0, x2 = 0, y2 = 0;
    int finger = 0;
    std::string name, arg;  // host NAME ARG, screenshot FILE
};

struct ScriptError {
    int line = 0;
    std::string reason;
};

struct Script {
    std::vector<ScriptCommand> commands;

    // Parses the whole text; on the first bad line returns the error and no script.
    static std::variant<Script, ScriptError> parse(const std::string& text);
    static std::variant<Script, ScriptError> load(const std::string& path);
};

}  // namespace engine
