#pragma once
// Drives the engine from a script, one command a line, and reports each
// finished line as "ok LINE" on stdout. Coordinates are logical content points.
//
//   wait MS                  run frames for MS milliseconds (manual clock: steps of 1000/60 ms)
//   tap X Y                  a finger down and up at one point
//   tap-text TEXT            tap the centre of the topmost visible node showing TEXT
//   touch began|moved|ended X Y
//   drag X1 Y1 X2 Y2 MS      down at the first point, moves over MS ms, up at the second
//   key back                 the back key, pressed and released
//   type TEXT                text input to the focused text field
//   suspend | resume
//   dump FILE | shot FILE    the display tree as JSON / the screen as PNG
//                            (dump: per node type, name, text, x y w h after
//                            transforms, alpha and visible with ancestors counted:
//                            false as well when clipping groups above cut the
//                            node away entirely)
//   quit
//
// Blank lines and lines starting with '#' do nothing. A bad line stops the
// run: "script:LINE: message" on stderr and exit code 2.
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"

namespace wz::engine {

class Engine;

// Script lines from a file (read at once) or standard input (as they arrive).
class ScriptSource {
public:
    virtual ~ScriptSource();
    // "-" is standard input.
    static wz::Result<std::unique_ptr<ScriptSource>> open(const std::string& path);
    static std::unique_ptr<ScriptSource> from_text(const std::string& text);

    // The next line if one is there; nullopt with *ended when there are no more.
    virtual std::optional<std::string> poll(bool* ended) = 0;
    // Blocks until a line comes or the input ends.
    virtual std::optional<std::string> wait() = 0;
};

class Automation {
public:
    static constexpr int kBadScript = 2;

    Automation(Engine& engine, std::unique_ptr<ScriptSource> source);

    // Runs to the end of the script or to "quit": 0, or kBadScript after a bad line.
    int run();
    // One line; an error names what is wrong with it.
    wz::Status execute(const std::string& line);

private:
    std::optional<std::string> next_line();
    void frames_for(double ms);

    Engine& engine_;
    std::unique_ptr<ScriptSource> source_;
};

}  // namespace wz::engine
